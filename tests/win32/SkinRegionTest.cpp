// The bitmap region built with real GDI under Wine: its area and shape,
// read back with GetRegionData.
#include "skin/RegionFromBitmap.h"

#include <gtest/gtest.h>

#include <vector>

namespace {

// Pixels of exactly this colour are left out of the region.
const COLORREF kGreen = RGB(0, 255, 0);

// A 32-bit top-down DIB section the test paints pixel by pixel.
class TestBitmap {
public:
    // A negative height makes the DIB top-down, so row 0 is the top row and matches Set's y *
    // m_width + x indexing; 32-bit rows never need padding.
    TestBitmap(int width, int height, COLORREF fill) : m_width(width), m_height(height) {
        BITMAPINFO info = {};
        info.bmiHeader.biSize = sizeof(BITMAPINFOHEADER);
        info.bmiHeader.biWidth = width;
        info.bmiHeader.biHeight = -height;
        info.bmiHeader.biPlanes = 1;
        info.bmiHeader.biBitCount = 32;
        m_bitmap = CreateDIBSection(NULL, &info, DIB_RGB_COLORS, (void**)&m_bits, NULL, 0);
        for (int y = 0; y < height; ++y)
            for (int x = 0; x < width; ++x)
                Set(x, y, fill);
    }
    ~TestBitmap() { DeleteObject(m_bitmap); }
    void Set(int x, int y, COLORREF colour) {
        // A 32-bit DIB pixel holds red in bits 16 to 23 and blue in the low byte, the reverse of
        // COLORREF, so the channels are reordered; RGB(10, 20, 200) becomes 0x000A14C8.
        m_bits[y * m_width + x] =
            (GetRValue(colour) << 16) | (GetGValue(colour) << 8) | GetBValue(colour);
    }
    HBITMAP Get() const { return m_bitmap; }

private:
    int m_width, m_height;
    HBITMAP m_bitmap;
    DWORD* m_bits = nullptr;
};

// The region's rectangles; they do not overlap, so their areas add up.
std::vector<RECT> Rectangles(HRGN region) {
    // Called with size 0, GetRegionData returns the bytes needed; the second call fills a buffer
    // with a header followed by rdh.nCount rectangles.
    DWORD size = GetRegionData(region, 0, NULL);
    std::vector<char> data(size);
    RGNDATA* rgn = reinterpret_cast<RGNDATA*>(data.data());
    GetRegionData(region, size, rgn);
    const RECT* rects = reinterpret_cast<const RECT*>(rgn->Buffer);
    return std::vector<RECT>(rects, rects + rgn->rdh.nCount);
}

long Area(HRGN region) {
    long area = 0;
    for (const RECT& r : Rectangles(region))
        area += (r.right - r.left) * (r.bottom - r.top);
    return area;
}

// A skin like the launcher's: a grey panel with rounded corners in key green.
TEST(SkinRegion, RoundedCornersAreCutOut) {
    const int width = 410, height = 216, radius = 12;
    TestBitmap skin(width, height, RGB(204, 204, 204));
    long cut = 0;
    // A corner pixel is cut when its distance from (radius, radius) is more than radius: (0,0)
    // gives 144 + 144 = 288 > 144 and is cut, while (11,11) gives 1 + 1 and is kept.
    for (int y = 0; y < radius; ++y)
        for (int x = 0; x < radius; ++x) {
            int dx = radius - x, dy = radius - y;
            if (dx * dx + dy * dy > radius * radius) {
                skin.Set(x, y, kGreen);
                // This near-key pixel is still counted in `cut`, and (width-1, 0) is expected
                // outside the region, so a colour this close to the key is treated as key.
                skin.Set(width - 1 - x, y, RGB(17, 238, 17)); // inside the band
                skin.Set(x, height - 1 - y, kGreen);
                skin.Set(width - 1 - x, height - 1 - y, kGreen);
                cut += 4;
            }
        }
    // Both values of collectOpaque must give the same area, shape and bounds.
    for (bool collectOpaque : {false, true}) {
        HRGN region = CreateRegionFromBitmap(skin.Get(), kGreen, collectOpaque);
        ASSERT_TRUE(region != NULL);
        EXPECT_EQ(Area(region), width * height - cut) << collectOpaque;
        EXPECT_FALSE(PtInRegion(region, 0, 0));
        EXPECT_FALSE(PtInRegion(region, width - 1, 0));
        EXPECT_FALSE(PtInRegion(region, 0, height - 1));
        // (12,12) is the arcs' centre point, so it is never cut.
        EXPECT_TRUE(PtInRegion(region, radius, radius));
        EXPECT_TRUE(PtInRegion(region, width / 2, 0));
        RECT box;
        // The straight edges between the corners are kept, so the bounding box still spans the
        // whole bitmap.
        GetRgnBox(region, &box);
        EXPECT_EQ(box.left, 0);
        EXPECT_EQ(box.top, 0);
        EXPECT_EQ(box.right, width);
        EXPECT_EQ(box.bottom, height);
        DeleteObject(region);
    }
}

// Several batches of 3000 rectangles combine into the right region.
TEST(SkinRegion, StripesBeyondOneBatch) {
    TestBitmap stripes(101, 100, RGB(10, 20, 200));
    // With a width of 101 the even columns 0 to 100 give 51 key pixels per row; the 50 odd columns
    // remain, 5000 pixels in 5000 one-pixel runs, more than one batch of 3000.
    for (int y = 0; y < 100; ++y)
        for (int x = 0; x < 101; x += 2)
            stripes.Set(x, y, kGreen); // 5100 key runs
    HRGN region = CreateRegionFromBitmap(stripes.Get(), kGreen, false);
    ASSERT_TRUE(region != NULL);
    EXPECT_EQ(Area(region), 50 * 100);
    // Column 0 is key and column 1 is not.
    EXPECT_FALSE(PtInRegion(region, 0, 99));
    EXPECT_TRUE(PtInRegion(region, 1, 99));
    DeleteObject(region);
}

TEST(SkinRegion, AllKeyNoKeyAndNoBitmap) {
    // An all-key bitmap still gives a region, an empty one, while a NULL bitmap gives NULL.
    TestBitmap green(20, 10, kGreen);
    HRGN empty = CreateRegionFromBitmap(green.Get(), kGreen, false);
    ASSERT_TRUE(empty != NULL);
    EXPECT_EQ(Area(empty), 0);
    DeleteObject(empty);

    TestBitmap grey(20, 10, RGB(128, 128, 128));
    HRGN full = CreateRegionFromBitmap(grey.Get(), kGreen, false);
    ASSERT_TRUE(full != NULL);
    // 20 by 10 with no key pixel covers all 200 pixels.
    EXPECT_EQ(Area(full), 200);
    DeleteObject(full);

    EXPECT_TRUE(CreateRegionFromBitmap(NULL, kGreen, false) == NULL);
}

// The launcher's skins are 8-bit palette bitmaps: the builder reads them
// through its own 32-bit copy.
TEST(SkinRegion, PaletteBitmap) {
    // A header followed directly by a two-entry colour table, laid out as a BITMAPINFO with a
    // palette.
    struct {
        BITMAPINFOHEADER header;
        RGBQUAD colours[2];
    } info = {};
    info.header.biSize = sizeof(BITMAPINFOHEADER);
    info.header.biWidth = 16;
    info.header.biHeight = -8;
    info.header.biPlanes = 1;
    info.header.biBitCount = 8;
    info.header.biClrUsed = 2;
    info.colours[0] = {204, 204, 204, 0};
    info.colours[1] = {0, 255, 0, 0}; // blue, green, red: key green
    BYTE* bits = nullptr;
    HBITMAP bitmap = CreateDIBSection(NULL, reinterpret_cast<BITMAPINFO*>(&info), DIB_RGB_COLORS,
                                      (void**)&bits, NULL, 0);
    ASSERT_TRUE(bitmap != NULL);
    // Each 8-bit row is 16 bytes, already a multiple of four, so the bitmap is 16 * 8 bytes with
    // no padding; zero is palette entry 0, the grey.
    ZeroMemory(bits, 16 * 8);
    bits[0] = bits[1] = bits[16] = 1; // three key pixels in the top-left corner
    HRGN region = CreateRegionFromBitmap(bitmap, kGreen, false);
    ASSERT_TRUE(region != NULL);
    EXPECT_EQ(Area(region), 16 * 8 - 3);
    // With 16-byte rows, bits[1] is (1,0) and bits[16] is (0,1); (1,1) is bits[17], which stays
    // grey.
    EXPECT_FALSE(PtInRegion(region, 1, 0));
    EXPECT_TRUE(PtInRegion(region, 1, 1));
    DeleteObject(region);
    DeleteObject(bitmap);
}

} // namespace
