#ifndef BASE_XCALLOC_H
#define BASE_XCALLOC_H

#include <stddef.h>

// Zero-filling allocation that never returns null: when memory is exhausted
// it reports the request on standard error and ends the process with status 3.
// The archive reader gives it to zlib and the growable containers use it, so
// running out of memory during extraction is one well-defined stop.
void* XCalloc(size_t count, size_t size);

// Reallocation with the same stop; bytes past the old size are not cleared.
void* XRealloc(void* block, size_t size);

[[noreturn]] void StopOutOfMemory(size_t bytes);

#endif
