#include "archive/Adler32.h"

unsigned long Adler32(const unsigned char* data, size_t length) {
    // 5552 bytes is the most that the sums can take in 32 bits before they
    // must be reduced, even when every byte is 0xFF.
    const unsigned long kModulus = 65521;
    const size_t kMostBeforeReducing = 5552;
    unsigned long a = 1, b = 0;
    while (length) {
        size_t n = length < kMostBeforeReducing ? length : kMostBeforeReducing;
        length -= n;
        do {
            a += *data++;
            b += a;
        } while (--n);
        a %= kModulus;
        b %= kModulus;
    }
    return (b << 16) | a;
}
