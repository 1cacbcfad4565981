#include "skin/PackedArt.h"

#include "base/LittleEndian.h"

static const unsigned long kNegative = 0x80000000ul;

// The size of a 32-bit two's complement field, computed without signed
// arithmetic (0x80000000 has no positive counterpart).
static unsigned long Magnitude(unsigned long value) {
    return value & kNegative ? (~value + 1) & 0xFFFFFFFFul : value;
}

static const size_t kInfoHeaderSize = 40;
static const unsigned long kMostPixels = 4096;

size_t PackedDibBitsOffset(const unsigned char* dib) {
    unsigned long bits = ReadLittle16(dib + 14);
    unsigned long colours = ReadLittle32(dib + 32);
    if (colours == 0 && bits == 8)
        colours = 256;
    return kInfoHeaderSize + 4 * colours;
}

size_t PackedDibLength(const unsigned char* dib, size_t available) {
    if (available < kInfoHeaderSize || ReadLittle32(dib) != kInfoHeaderSize)
        return 0;
    // The width is positive; the height negative for rows stored top-down.
    unsigned long width = ReadLittle32(dib + 4);
    unsigned long height = Magnitude(ReadLittle32(dib + 8));
    unsigned long bits = ReadLittle16(dib + 14);
    bool depth = bits == 8 || bits == 24 || bits == 32;
    if (width < 1 || width > kMostPixels || height < 1 || height > kMostPixels ||
        ReadLittle16(dib + 12) != 1 || !depth || ReadLittle32(dib + 16) != 0 ||
        ReadLittle32(dib + 32) > 256)
        return 0;
    // At most 4096 * 32 bits a row and 4096 rows: well inside 32 bits.
    size_t stride = (((size_t)width * bits + 31) / 32) * 4;
    size_t length = PackedDibBitsOffset(dib) + stride * (size_t)height;
    return length <= available ? length : 0;
}

bool FindPackedBitmap(const unsigned char* art, size_t size, unsigned id, size_t& offset,
                      size_t& length) {
    size_t entry;
    for (size_t at = 0; (entry = PackedEntryLength(art, size, at)) != 0; at += entry) {
        if (ReadLittle16(art + at) == id) {
            offset = at + kPackedArtEntryHeader;
            length = entry - kPackedArtEntryHeader;
            return true;
        }
    }
    return false;
}
