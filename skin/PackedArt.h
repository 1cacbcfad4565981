#ifndef SKIN_PACKEDART_H
#define SKIN_PACKEDART_H

// The skin's bitmaps, kept compressed in one resource (an RCDATA resource of
// id IDR_PACKED_ART): an archive block, its uncompressed length in 4 bytes
// little-endian then one zlib stream, which holds one entry per bitmap:
//   bitmap id   2 bytes, little-endian
//   reserved    2 bytes, 0 (keeps each bitmap at a multiple of 4)
//   packed DIB  a BITMAPINFOHEADER, its colour table and its rows, exactly
//               as in a .bmp file after the file header
// The art of a setup compresses to an eighth of its bitmaps' size, and zlib
// is in the launcher anyway. This header is read by the resource compiler
// too, so it holds definitions only.

#define IDR_PACKED_ART 1

#ifndef RC_INVOKED
#include <stddef.h>

const size_t kPackedArtEntryHeader = 4;
// The most the art may hold once expanded.
const unsigned long kMostPackedArt = 16ul << 20;

// The length of the packed DIB at `dib` (header, colour table and rows), or
// 0 when the `available` bytes do not hold one the skin draws: a 40-byte
// header, 1 to 4096 pixels each way (bottom-up or top-down), one plane, 8,
// 24 or 32 bits a pixel without compression, a colour table of at most 256
// entries.
size_t PackedDibLength(const unsigned char* dib, size_t available);

// The length of a packed DIB's header and colour table: where its rows begin.
size_t PackedDibBitsOffset(const unsigned char* dib);

// The length of the whole entry (header and packed DIB) that starts `at`
// bytes into the expanded art of `size` bytes, or 0 when none starts there or
// it is malformed.
inline size_t PackedEntryLength(const unsigned char* art, size_t size, size_t at) {
    if (at >= size || size - at <= kPackedArtEntryHeader)
        return 0;
    size_t dib =
        PackedDibLength(art + at + kPackedArtEntryHeader, size - at - kPackedArtEntryHeader);
    return dib ? kPackedArtEntryHeader + dib : 0;
}

// Finds bitmap `id` in the expanded art (`size` bytes): where its packed DIB
// starts and how long it is. False when no well-formed entry before it, or
// it itself, has that id; any malformed entry ends the search.
bool FindPackedBitmap(const unsigned char* art, size_t size, unsigned id, size_t& offset,
                      size_t& length);
#endif

#endif
