/*
 * Computes CRC-32 bit by bit, folding the reflected polynomial in whenever the bit shifted out is
 * set.
 */
#include "archive/SmallCrc32.h"

unsigned long SmallCrc32(unsigned long crc, const unsigned char* bytes, size_t length) {
    if (!bytes)
        return 0;
    crc = ~crc & 0xFFFFFFFFUL;
    while (length--) {
        crc ^= *bytes++;
        for (int bit = 0; bit < 8; ++bit)
            crc = (crc >> 1) ^ (0xEDB88320UL & (0UL - (crc & 1)));
    }
    return ~crc & 0xFFFFFFFFUL;
}
