#ifndef SKIN_REGIONSCAN_H
#define SKIN_REGIONSCAN_H

#include "base/ByteArray.h"

#include <stddef.h>

// The portable half of building a window region from a bitmap: which pixels
// count as the key colour, and the scan of a 32-bit pixel buffer into
// one-pixel-high rectangles, collected in blocks laid out exactly as Win32's
// RGNDATA (a 32-byte header, then 16-byte RECTs) so that each block can go
// to ExtCreateRegion as it is.

// The inclusive range of each component that counts as the key colour.
struct KeyBand {
    unsigned char low[3]; // red, green, blue
    unsigned char high[3];
};

// `key` is a COLORREF: 0x00BBGGRR. Pure black and pure white take the 16
// values nearest them; any other key its components plus or minus 17.
KeyBand ToleranceBand(unsigned long key);
bool IsKeyColoured(const KeyBand& band, unsigned char red, unsigned char green, unsigned char blue);

// Collects rectangles into an RGNDATA-shaped block that grows 100 rectangles
// at a time, and hands the block to `flush` whenever it holds kBatchSize of
// them, and once more at Finish.
class RectangleBatcher {
public:
    static const unsigned kBatchSize = 3000;
    static const unsigned kGrowth = 100;
    static const size_t kHeaderSize = 32;
    static const size_t kRectSize = 16;

    // `block` points at the RGNDATA bytes, `size` is 32 + 16 x capacity.
    typedef void (*FlushFunction)(void* context, const unsigned char* block, size_t size);

    RectangleBatcher(FlushFunction flush, void* context);
    void Append(long left, long top, long right, long bottom);
    void Finish() { Flush(); }

    unsigned Count() const;
    unsigned Capacity() const { return m_nCapacity; }

private:
    void Flush();
    void ResetHeader();

    ByteArray m_block;
    unsigned m_nCapacity;
    FlushFunction m_pFlush;
    void* m_pContext;
};

// Scans a 32-bit pixel buffer (bytes blue, green, red, unused) of `width` x
// `height` pixels, rows `rowBytes` apart and stored bottom-up as in a DIB
// section, from the top row of the picture down. Appends one rectangle
// (x0, y, x, y + 1) for every run of key-coloured pixels, or of the other
// pixels when `collectOpaque` is true.
void ScanPixelRuns(const unsigned char* pixels, long width, long height, size_t rowBytes,
                   const KeyBand& band, bool collectOpaque, RectangleBatcher& batcher);

#endif
