#include "base/XCalloc.h"

#include <stdio.h>
#include <stdlib.h>

void StopOutOfMemory(size_t bytes) {
    fprintf(stderr, "zet_xcalloc: Can not allocate %ld bytes of memory.\n", (long)bytes);
    fflush(stderr);
    // Abnormal termination: no atexit handlers, no flushing of other streams,
    // the status the run-time library's abort path gives.
    _Exit(3);
}

void* XCalloc(size_t count, size_t size) {
    if (size != 0 && count > (size_t)-1 / size)
        StopOutOfMemory((size_t)-1);
    void* block = calloc(count ? count : 1, size ? size : 1);
    if (!block)
        StopOutOfMemory(count * size);
    return block;
}

void* XRealloc(void* block, size_t size) {
    void* grown = realloc(block, size ? size : 1);
    if (!grown)
        StopOutOfMemory(size);
    return grown;
}
