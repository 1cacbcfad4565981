// Stands in for zlib's crc32() in the launcher executable, so that the
// static link takes no table-driven CRC code from libz.a (see SmallCrc32.h).
// Linked into the launcher only.

#include "archive/SmallCrc32.h"

#include <zlib.h>

extern "C" uLong ZEXPORT crc32(uLong crc, const Bytef* buf, uInt len) {
    return SmallCrc32(crc, buf, len);
}
