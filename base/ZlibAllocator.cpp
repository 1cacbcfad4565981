// zlib's default allocator, defined by the launcher itself. zlib is linked
// statically, and its own zcalloc and zcfree would bring its zutil.o along,
// and with it a table of messages the launcher never shows: a few hundred
// bytes of every setup. The decompressor passes its own allocator anyway;
// these only satisfy the reference inflateBackInit_ keeps for callers that
// do not. They allocate as the rest of the launcher does.
// Linked into the launcher executable only.

#include "base/XCalloc.h"

#include <stdlib.h>

extern "C" void* zcalloc(void*, unsigned items, unsigned size) {
    return XCalloc(items, size);
}

extern "C" void zcfree(void*, void* address) {
    free(address);
}
