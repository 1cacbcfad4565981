#include "base/XCalloc.h"

#include <stdlib.h>
#include <string.h>
#ifdef _WIN32
#include <io.h>
#define write _write
#else
#include <unistd.h>
#endif

void StopOutOfMemory(size_t bytes) {
    // What fprintf(stderr, "...%ld...", (long)bytes) wrote, built by hand from
    // the end and written to descriptor 2: in MinGW's run-time library the
    // stream and printf's formatting are objects whose licence asks for its
    // notice with every binary, and the launcher carries only code that asks
    // nothing of whoever ships a setup.
    const char* const kMessage = "zet_xcalloc: Can not allocate  bytes of memory.\n";
    const size_t kNumberAt = 30, kLength = strlen(kMessage);
    char text[96]; // the message, a sign and the digits of any long
    char* end = text + sizeof text;
    char* p = end - (kLength - kNumberAt);
    memcpy(p, kMessage + kNumberAt, kLength - kNumberAt);
    long value = (long)bytes;
    unsigned long magnitude = value < 0 ? 0 - (unsigned long)value : (unsigned long)value;
    do {
        *--p = (char)('0' + magnitude % 10);
        magnitude /= 10;
    } while (magnitude);
    if (value < 0)
        *--p = '-';
    p -= kNumberAt;
    memcpy(p, kMessage, kNumberAt);
    int written = (int)write(2, p, (unsigned)(end - p));
    (void)written;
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
