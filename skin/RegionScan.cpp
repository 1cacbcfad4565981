/*
 * Turns a 32-bit bottom-up pixel buffer into rectangles for a Windows region. ToleranceBand gives
 * a key colour's range on each channel. ScanPixelRuns walks each row and passes every
 * one-pixel-high run to RectangleBatcher. The batcher keeps the runs in an RGNDATA block whose
 * header it writes field by field, and it hands each full batch to its flush callback.
 */
#include "skin/RegionScan.h"

#include "base/LittleEndian.h"

static const long kEmptyBoundLow = 0x7FFFFFFF;

// RGNDATAHEADER fields, as byte offsets.
static const size_t kSizeField = 0;
static const size_t kTypeField = 4;
static const size_t kCountField = 8;
static const size_t kRegionSizeField = 12;
static const size_t kBoundField = 16;
static const unsigned kRectanglesType = 1; // RDH_RECTANGLES

static long Load32(const unsigned char* p) {
    // The value goes through int so that a negative field keeps its sign wherever long is wider
    // than 32 bits.
    return (long)(int)ReadLittle32(p); // the fields are 32-bit signed LONGs
}

static void StoreRect(unsigned char* p, long left, long top, long right, long bottom) {
    WriteLittle32(p, (unsigned long)left);
    WriteLittle32(p + 4, (unsigned long)top);
    WriteLittle32(p + 8, (unsigned long)right);
    WriteLittle32(p + 12, (unsigned long)bottom);
}

KeyBand ToleranceBand(unsigned long key) {
    unsigned char components[3] = {(unsigned char)key, (unsigned char)(key >> 8),
                                   (unsigned char)(key >> 16)};
    KeyBand band;
    bool black = (key & 0xFFFFFF) == 0;
    bool white = (key & 0xFFFFFF) == 0xFFFFFF;
    for (int i = 0; i < 3; ++i) {
        // COLORREF holds red in the low byte, so index 0 is red. For RGB(200, 10, 250) the bands
        // are 183 to 217, 0 to 27 and 233 to 255 after clamping. Black and white keys use a
        // narrower band of 17 values instead.
        int low = components[i] - 17, high = components[i] + 17;
        if (black) {
            low = 0;
            high = 16;
        } else if (white) {
            low = 239;
            high = 255;
        }
        band.low[i] = (unsigned char)(low < 0 ? 0 : low);
        band.high[i] = (unsigned char)(high > 255 ? 255 : high);
    }
    return band;
}

bool IsKeyColoured(const KeyBand& band, unsigned char red, unsigned char green,
                   unsigned char blue) {
    return red >= band.low[0] && red <= band.high[0] && green >= band.low[1] &&
           green <= band.high[1] && blue >= band.low[2] && blue <= band.high[2];
}

RectangleBatcher::RectangleBatcher(FlushFunction flush, void* context)
    : m_nCapacity(kGrowth), m_pFlush(flush), m_pContext(context) {
    m_block.SetSize(kHeaderSize + kRectSize * m_nCapacity);
    WriteLittle32(m_block.Data() + kSizeField, kHeaderSize);
    WriteLittle32(m_block.Data() + kTypeField, kRectanglesType);
    WriteLittle32(m_block.Data() + kRegionSizeField, 0);
    ResetHeader();
}

void RectangleBatcher::ResetHeader() {
    unsigned char* header = m_block.Data();
    WriteLittle32(header + kCountField, 0);
    // The low corner starts at the largest LONG so the first rectangle's left and top replace it.
    // Right and bottom start at 0, which is enough for the non-negative coordinates ScanPixelRuns
    // produces.
    StoreRect(header + kBoundField, kEmptyBoundLow, kEmptyBoundLow, 0, 0);
}

unsigned RectangleBatcher::Count() const {
    return (unsigned)Load32(m_block.Data() + kCountField);
}

void RectangleBatcher::Append(long left, long top, long right, long bottom) {
    unsigned count = Count();
    // The block grows only when full, by kGrowth rectangles; Flush resets the count but keeps the
    // capacity.
    if (count == m_nCapacity) {
        m_nCapacity += kGrowth;
        m_block.SetSize(kHeaderSize + kRectSize * m_nCapacity); // new room is zero
    }
    unsigned char* header = m_block.Data();
    StoreRect(header + kHeaderSize + kRectSize * count, left, top, right, bottom);
    unsigned char* bound = header + kBoundField;
    StoreRect(bound, left < Load32(bound) ? left : Load32(bound),
              top < Load32(bound + 4) ? top : Load32(bound + 4),
              right > Load32(bound + 8) ? right : Load32(bound + 8),
              bottom > Load32(bound + 12) ? bottom : Load32(bound + 12));
    WriteLittle32(header + kCountField, count + 1);
    if (count + 1 == kBatchSize)
        Flush();
}

void RectangleBatcher::Flush() {
    // The whole block goes to the callback, slots past the count included; the header's count says
    // how many are used.
    m_pFlush(m_pContext, m_block.Data(), m_block.Size());
    ResetHeader();
}

void ScanPixelRuns(const unsigned char* pixels, long width, long height, size_t rowBytes,
                   const KeyBand& band, bool collectOpaque, RectangleBatcher& batcher) {
    for (long y = 0; y < height; ++y) {
        // Bottom-up: the top row of the picture is the last row in memory.
        const unsigned char* row = pixels + rowBytes * (size_t)(height - 1 - y);
        long x = 0;
        while (x < width) {
            long start = x;
            while (x < width) {
                const unsigned char* pixel = row + 4 * x;
                // Memory holds each pixel as blue, green, red, so pixel[2] is red.
                bool key = IsKeyColoured(band, pixel[2], pixel[1], pixel[0]);
                // The run ends at the first pixel of the kind not collected. For example, with
                // width 5, collectOpaque false and pixels key, key, other, key, other, the row
                // gives [0,2) and [3,4).
                if (key == collectOpaque)
                    break;
                ++x;
            }
            if (x > start)
                batcher.Append(start, y, x, y + 1);
            ++x; // the pixel that ended the run cannot start one of the same kind
        }
    }
}
