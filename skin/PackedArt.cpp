#include "skin/PackedArt.h"

static unsigned long Read16(const unsigned char* p) {
    return (unsigned long)p[0] | ((unsigned long)p[1] << 8);
}

static unsigned long Read32(const unsigned char* p) {
    return Read16(p) | (Read16(p + 2) << 16);
}

static const unsigned long kNegative = 0x80000000ul;

// The size of a 32-bit two's complement field, computed without signed
// arithmetic (0x80000000 has no positive counterpart).
static unsigned long Magnitude(unsigned long value) {
    return value & kNegative ? (~value + 1) & 0xFFFFFFFFul : value;
}

static const size_t kInfoHeaderSize = 40;
static const unsigned long kMostPixels = 4096;

size_t PackedDibBitsOffset(const unsigned char* dib) {
    unsigned long bits = Read16(dib + 14);
    unsigned long colours = Read32(dib + 32);
    if (colours == 0 && bits == 8)
        colours = 256;
    return kInfoHeaderSize + 4 * colours;
}

size_t PackedDibLength(const unsigned char* dib, size_t available) {
    if (available < kInfoHeaderSize || Read32(dib) != kInfoHeaderSize)
        return 0;
    // The width is positive; the height negative for rows stored top-down.
    unsigned long width = Read32(dib + 4);
    unsigned long height = Magnitude(Read32(dib + 8));
    unsigned long bits = Read16(dib + 14);
    bool depth = bits == 8 || bits == 24 || bits == 32;
    if (width < 1 || width > kMostPixels || height < 1 || height > kMostPixels ||
        Read16(dib + 12) != 1 || !depth || Read32(dib + 16) != 0 || Read32(dib + 32) > 256)
        return 0;
    // At most 4096 * 32 bits a row and 4096 rows: well inside 32 bits.
    size_t stride = (((size_t)width * bits + 31) / 32) * 4;
    size_t length = PackedDibBitsOffset(dib) + stride * (size_t)height;
    return length <= available ? length : 0;
}

bool FindPackedBitmap(const unsigned char* art, size_t size, unsigned id, size_t& offset,
                      size_t& length) {
    size_t at = 0;
    while (size - at > kPackedArtEntryHeader) {
        const unsigned char* entry = art + at;
        size_t dib =
            PackedDibLength(entry + kPackedArtEntryHeader, size - at - kPackedArtEntryHeader);
        if (dib == 0)
            return false;
        if (Read16(entry) == id) {
            offset = at + kPackedArtEntryHeader;
            length = dib;
            return true;
        }
        at += kPackedArtEntryHeader + dib;
    }
    return false;
}
