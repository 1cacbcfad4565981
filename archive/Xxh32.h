#ifndef ARCHIVE_XXH32_H
#define ARCHIVE_XXH32_H

#include <stddef.h>
#include <stdint.h>

// The XXH32 checksum (Yann Collet's xxHash, 32-bit variant), written here from
// its published algorithm: the seal needs it in the launcher, whose licence
// must ask nothing of whoever ships a setup, and the reference implementation
// asks for its notice with every binary. Fed in any pieces, it gives what
// XXH32 gives over the whole input.
class Xxh32 {
public:
    explicit Xxh32(uint32_t seed = 0) { Reset(seed); }

    void Reset(uint32_t seed);
    void Update(const unsigned char* data, size_t length);
    // The checksum of everything given since Reset; more may follow.
    uint32_t Digest() const;

private:
    static const unsigned kStripeSize = 16;

    uint32_t m_lanes[4];
    uint32_t m_seed;
    uint32_t m_length;  // modulo 2^32, as the algorithm adds it
    bool m_wholeStripe; // at least one stripe seen: the lanes count
    unsigned m_buffered;
    unsigned char m_buffer[kStripeSize];
};

#endif
