#ifndef ARCHIVE_ADLER32_H
#define ARCHIVE_ADLER32_H

#include <stddef.h>

// The Adler-32 checksum that ends every zlib stream, as zlib's adler32()
// computes it from the initial value 1. zlib's own is unrolled sixteen times
// and comes with its combine functions, some 1.9 KB of the launcher's image
// for a loop that runs at memory speed either way.
unsigned long Adler32(const unsigned char* data, size_t length);

#endif
