#ifndef ARCHIVE_SMALLCRC32_H
#define ARCHIVE_SMALLCRC32_H

#include <stddef.h>

// CRC-32 as zlib computes it (crc32()), bit by bit and without tables. The
// launcher's archive holds zlib streams, whose check is Adler-32; zlib's
// inflate reaches for CRC-32 only for gzip streams, which the launcher never
// reads. This version lets the launcher leave out zlib's 8 KB of CRC tables.
unsigned long SmallCrc32(unsigned long crc, const unsigned char* bytes, size_t length);

#endif
