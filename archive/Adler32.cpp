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
        // Eight bytes a round: the loop's own count and branch then cost
        // little beside the two sums, which every byte needs.
        for (; n >= 8; n -= 8, data += 8) {
            a += data[0], b += a, a += data[1], b += a, a += data[2], b += a;
            a += data[3], b += a, a += data[4], b += a, a += data[5], b += a;
            a += data[6], b += a, a += data[7], b += a;
        }
        for (; n; --n)
            a += *data++, b += a;
        a %= kModulus;
        b %= kModulus;
    }
    return (b << 16) | a;
}
