#include "archive/Xxh32.h"

#include <string.h>

static const uint32_t kPrime1 = 0x9E3779B1u;
static const uint32_t kPrime2 = 0x85EBCA77u;
static const uint32_t kPrime3 = 0xC2B2AE3Du;
static const uint32_t kPrime4 = 0x27D4EB2Fu;
static const uint32_t kPrime5 = 0x165667B1u;

static inline uint32_t RotateLeft(uint32_t value, unsigned bits) {
    return (value << bits) | (value >> (32 - bits));
}

static inline uint32_t ReadLane(const unsigned char* p) {
#if defined(__BYTE_ORDER__) && __BYTE_ORDER__ == __ORDER_LITTLE_ENDIAN__
    // One load, which the compiler inlines even when it builds for size.
    uint32_t lane;
    memcpy(&lane, p, sizeof lane);
    return lane;
#else
    return (uint32_t)p[0] | ((uint32_t)p[1] << 8) | ((uint32_t)p[2] << 16) | ((uint32_t)p[3] << 24);
#endif
}

static inline uint32_t Round(uint32_t lane, uint32_t input) {
    lane = RotateLeft(lane + input * kPrime2, 13) * kPrime1;
#if defined(__GNUC__) && !defined(__SSE4_1__)
    // Keeps the four lanes in scalar registers: without SSE4.1's 32-bit
    // multiply, GCC's vectorizer builds one from shifts and adds, and the
    // stripe loop becomes several times slower than scalar code.
    __asm__("" : "+r"(lane));
#endif
    return lane;
}

void Xxh32::Reset(uint32_t seed) {
    m_lanes[0] = seed + kPrime1 + kPrime2;
    m_lanes[1] = seed + kPrime2;
    m_lanes[2] = seed;
    m_lanes[3] = seed - kPrime1;
    m_seed = seed;
    m_length = 0;
    m_wholeStripe = false;
    m_buffered = 0;
}

// Runs `count` stripes from `data` through the lanes, which stay in registers
// for the loop; one copy of the loop serves both the buffer and the input.
static const unsigned char* AddStripes(uint32_t* lanes, const unsigned char* data, size_t count) {
    uint32_t v1 = lanes[0], v2 = lanes[1], v3 = lanes[2], v4 = lanes[3];
    for (; count; --count, data += 16) {
        v1 = Round(v1, ReadLane(data));
        v2 = Round(v2, ReadLane(data + 4));
        v3 = Round(v3, ReadLane(data + 8));
        v4 = Round(v4, ReadLane(data + 12));
    }
    lanes[0] = v1, lanes[1] = v2, lanes[2] = v3, lanes[3] = v4;
    return data;
}

void Xxh32::Update(const unsigned char* data, size_t length) {
    m_length += (uint32_t)length;
    if (m_buffered + length < kStripeSize) {
        memcpy(m_buffer + m_buffered, data, length);
        m_buffered += (unsigned)length;
        return;
    }
    m_wholeStripe = true;
    if (m_buffered) {
        unsigned take = kStripeSize - m_buffered;
        memcpy(m_buffer + m_buffered, data, take);
        data += take;
        length -= take;
        AddStripes(m_lanes, m_buffer, 1);
    }
    data = AddStripes(m_lanes, data, length / kStripeSize);
    m_buffered = (unsigned)(length % kStripeSize);
    memcpy(m_buffer, data, m_buffered);
}

uint32_t Xxh32::Digest() const {
    uint32_t hash;
    if (m_wholeStripe)
        hash = RotateLeft(m_lanes[0], 1) + RotateLeft(m_lanes[1], 7) + RotateLeft(m_lanes[2], 12) +
               RotateLeft(m_lanes[3], 18);
    else
        hash = m_seed + kPrime5;
    hash += m_length;

    // What did not fill a stripe: whole 32-bit words first, then single bytes.
    const unsigned char* p = m_buffer;
    unsigned left = m_buffered;
    for (; left >= 4; p += 4, left -= 4)
        hash = RotateLeft(hash + ReadLane(p) * kPrime3, 17) * kPrime4;
    for (; left; ++p, --left)
        hash = RotateLeft(hash + *p * kPrime5, 11) * kPrime1;

    // The avalanche: every input bit reaches every output bit.
    hash ^= hash >> 15;
    hash *= kPrime2;
    hash ^= hash >> 13;
    hash *= kPrime3;
    hash ^= hash >> 16;
    return hash;
}
