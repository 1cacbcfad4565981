// Checks the committed art in res/ as the launcher will use it: the window
// region cut from the background, the texts drawn over its panel, and the
// buttons laid over it.

#include "TestSupport.h"
#include "skin/RegionScan.h"
#include "tools/setuppack/PackedArtWriter.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

namespace {

// SETUP_RES_DIR is set by the build and names the res/ folder.
const std::string kResDir = SETUP_RES_DIR;
const unsigned long kGreen = 0x0000FF00; // COLORREF RGB(0, 255, 0)
const int kWidth = 410;
const int kHeight = 216;
// The four rounded corners outside the outline; nothing else is cut out.
const int kCornerKeyPixels = 276;
// Every cut pixel must lie inside a 24 x 24 square that touches two edges of the bitmap. The run
// checks below use this as their bound.
const int kCornerSize = 24;

struct Rgb {
    uint8_t r, g, b;
    bool operator==(const Rgb& o) const { return r == o.r && g == o.g && b == o.b; }
};

// A decoded bitmap held top row first, whatever order the file used.
struct Bitmap {
    int width = 0, height = 0;
    std::vector<Rgb> pixels; // top row first
    // Indexes row-major as y * width + x, with no bounds check.
    Rgb At(int x, int y) const { return pixels[size_t(y) * width + x]; }
};

// Reads a little-endian 16-bit value. Get32 joins two of them, low half first.
uint32_t Get16(const Bytes& b, size_t at) {
    return b[at] | (b[at + 1] << 8);
}
uint32_t Get32(const Bytes& b, size_t at) {
    return Get16(b, at) | (Get16(b, at + 2) << 16);
}

// Reads an 8-bit palette BMP (BI_RGB, bottom-up), the only form the art
// takes; fails the test on anything else.
void ReadBitmap8(const std::string& name, Bitmap& out) {
    Bytes b = ReadFile(kResDir + "/" + name);
    ASSERT_GE(b.size(), 54u) << name;
    ASSERT_EQ('B', b[0]) << name;
    ASSERT_EQ('M', b[1]) << name;
    // The size field at offset 2 must equal the real file size, so trailing or missing bytes fail.
    ASSERT_EQ(b.size(), Get32(b, 2)) << name;
    // 40 is the size of a BITMAPINFOHEADER. Larger headers are refused.
    ASSERT_EQ(40u, Get32(b, 14)) << name;
    int width = int(Get32(b, 18));
    int height = int(Get32(b, 22));
    ASSERT_GT(width, 0) << name;
    // A positive height means bottom-up rows. A negative, top-down height fails here.
    ASSERT_GT(height, 0) << name << ": rows must be stored bottom-up";
    ASSERT_EQ(1u, Get16(b, 26)) << name;
    ASSERT_EQ(8u, Get16(b, 28)) << name;
    ASSERT_EQ(0u, Get32(b, 30)) << name << ": BI_RGB";
    // A colour count of 0 at offset 46 means the full 256 entries.
    uint32_t colours = Get32(b, 46) ? Get32(b, 46) : 256;
    ASSERT_LE(colours, 256u) << name;
    uint32_t offset = Get32(b, 10);
    // Rows are padded to 4 bytes. A width of 410 gives 412 bytes per row.
    size_t rowBytes = (size_t(width) + 3) / 4 * 4;
    // The palette must follow the 54 header bytes directly. With 256 colours the pixels start at
    // 54 + 1024 = 1078.
    ASSERT_EQ(54 + 4 * colours, offset) << name;
    // The pixel rows must run exactly to the end of the file.
    ASSERT_EQ(offset + rowBytes * height, b.size()) << name;
    out.width = width;
    out.height = height;
    out.pixels.clear();
    for (int y = 0; y < height; ++y) {
        // Rows are stored bottom-up, so picture row y sits at file row height - 1 - y.
        size_t row = offset + rowBytes * (height - 1 - y);
        for (int x = 0; x < width; ++x) {
            uint32_t index = b[row + x];
            ASSERT_LT(index, colours) << name;
            size_t entry = 54 + 4 * index;
            // Palette entries are stored blue, green, red, then a reserved byte.
            out.pixels.push_back({b[entry + 2], b[entry + 1], b[entry]});
        }
    }
}

// The background as the region builder sees it: a 32-bit bottom-up DIB.
std::vector<unsigned char> ToDib(const Bitmap& bitmap) {
    // The vector is zero-filled, so each pixel's fourth byte stays 0. At 4 bytes per pixel no row
    // padding is needed, and the stride is width * 4.
    std::vector<unsigned char> dib(size_t(bitmap.width) * bitmap.height * 4, 0);
    for (int y = 0; y < bitmap.height; ++y)
        for (int x = 0; x < bitmap.width; ++x) {
            // The DIB is bottom-up again, so picture row y goes to DIB row height - 1 - y.
            unsigned char* p = &dib[(size_t(bitmap.height - 1 - y) * bitmap.width + x) * 4];
            Rgb c = bitmap.At(x, y);
            p[0] = c.b;
            p[1] = c.g;
            p[2] = c.r;
        }
    return dib;
}

struct Rect {
    long left, top, right, bottom;
};

// Reads a 32-bit count at byte 8 of the block. It then reads that many 16-byte rectangles from
// byte 32: left, top, right and bottom, each a little-endian 32-bit value.
void CollectRects(void* context, const unsigned char* block, size_t) {
    auto* rects = static_cast<std::vector<Rect>*>(context);
    uint32_t count = uint32_t(block[8] | block[9] << 8 | block[10] << 16 | block[11] << 24);
    for (uint32_t i = 0; i < count; ++i) {
        const unsigned char* r = block + 32 + 16 * i;
        auto field = [r](int n) {
            // Casting through int32_t keeps negative coordinates negative when they widen to long.
            return long(int32_t(uint32_t(r[4 * n] | r[4 * n + 1] << 8 | r[4 * n + 2] << 16 |
                                         uint32_t(r[4 * n + 3]) << 24)));
        };
        rects->push_back({field(0), field(1), field(2), field(3)});
    }
}

class ArtTest : public ::testing::Test {
protected:
    // ASSERT_ macros inside ReadBitmap8 return only from that helper. ASSERT_NO_FATAL_FAILURE
    // stops SetUp as well, so no test runs on a half-read bitmap.
    void SetUp() override { ASSERT_NO_FATAL_FAILURE(ReadBitmap8("background.bmp", m_background)); }
    Bitmap m_background;
};

TEST_F(ArtTest, BackgroundHasTheDialogsSize) {
    EXPECT_EQ(kWidth, m_background.width);
    EXPECT_EQ(kHeight, m_background.height);
}

TEST_F(ArtTest, OnlyTheFourCornersAreCutOutAndTheyAreExactKeyGreen) {
    ASSERT_EQ(kWidth, m_background.width);
    // The band is the range of colours the launcher treats as key green, not just the exact value.
    const KeyBand band = ToleranceBand(kGreen);
    int inBand = 0;
    for (int y = 0; y < kHeight; ++y)
        for (int x = 0; x < kWidth; ++x) {
            Rgb c = m_background.At(x, y);
            // Any pixel the band would cut must be exactly (0, 255, 0). A near-green pixel in the
            // picture would therefore fail here, and would not silently become a hole.
            if (IsKeyColoured(band, c.r, c.g, c.b)) {
                ++inBand;
                EXPECT_TRUE((c == Rgb{0, 255, 0})) << "(" << x << ", " << y << ")";
            }
        }
    EXPECT_EQ(kCornerKeyPixels, inBand);

    // The launcher's own scan: every run of key pixels must start or end at
    // the bitmap's edge, in one of the corner squares.
    std::vector<Rect> rects;
    // CollectRects receives each block of rectangles the batcher hands over and appends them to
    // rects.
    RectangleBatcher batcher(CollectRects, &rects);
    std::vector<unsigned char> dib = ToDib(m_background);
    ScanPixelRuns(dib.data(), kWidth, kHeight, size_t(kWidth) * 4, band, false, batcher);
    batcher.Finish();
    long area = 0;
    int corners[4] = {0, 0, 0, 0};
    for (const Rect& r : rects) {
        // Only widths are added, so the total equals 276 only if every rectangle is one row high,
        // one run.
        area += r.right - r.left;
        // A run counts as a corner run if it touches the left or right edge within 24 pixels and
        // lies in the top or bottom 24 rows.
        bool left = r.left == 0 && r.right <= kCornerSize;
        bool right = r.right == kWidth && r.left >= kWidth - kCornerSize;
        bool top = r.top < kCornerSize;
        bool bottom = r.top >= kHeight - kCornerSize;
        EXPECT_TRUE((left || right) && (top || bottom))
            << "run " << r.left << ".." << r.right << " in row " << r.top;
        // Counts runs per corner: 0 top-left, 1 top-right, 2 bottom-left, 3 bottom-right.
        ++corners[(top ? 0 : 2) + (left ? 0 : 1)];
    }
    EXPECT_EQ(kCornerKeyPixels, area);
    for (int corner = 0; corner < 4; ++corner)
        EXPECT_GT(corners[corner], 0) << "corner " << corner;
    // The outermost pixel of each corner is cut; the middle of each edge is not.
    for (auto p :
         {std::pair<int, int>{0, 0}, {kWidth - 1, 0}, {0, kHeight - 1}, {kWidth - 1, kHeight - 1}})
        EXPECT_TRUE((m_background.At(p.first, p.second) == Rgb{0, 255, 0}));
    for (auto p : {std::pair<int, int>{kWidth / 2, 0},
                   {kWidth / 2, kHeight - 1},
                   {0, kHeight / 2},
                   {kWidth - 1, kHeight / 2}})
        EXPECT_FALSE((m_background.At(p.first, p.second) == Rgb{0, 255, 0}));
}

TEST_F(ArtTest, TextAreasAreExactlyThePanelGrey) {
    ASSERT_EQ(kWidth, m_background.width);
    struct Area {
        const char* name;
        int left, top, right, bottom; // right and bottom exclusive
    };
    // The message edit at (22, 77) 366 x 65 and the link at (24, 143) 282 x 15.
    const Area areas[] = {{"message", 22, 77, 388, 142}, {"link", 24, 143, 306, 158}};
    for (const Area& a : areas) {
        int wrong = 0;
        for (int y = a.top; y < a.bottom; ++y)
            for (int x = a.left; x < a.right; ++x)
                wrong += !(m_background.At(x, y) == Rgb{204, 204, 204});
        EXPECT_EQ(0, wrong) << a.name << " area";
    }
}

TEST_F(ArtTest, ButtonsHaveTheirSizeAndMeetTheBackgroundWithoutASeam) {
    struct Button {
        const char* role;
        int left, top;
        int ids[4]; // all states of the button
    };
    // Each button is 70 x 36 at the given corner, so cancel spans x 331..400 and y 173..208,
    // inside the 410 x 216 background.
    const Button buttons[] = {{"cancel", 331, 173, {140, 141, 142, 143}},
                              {"continue", 255, 173, {144, 145, 146, 147}},
                              {"browse", 10, 173, {148, 149, 150, 151}}};
    for (const Button& button : buttons) {
        std::vector<Bitmap> states(4);
        for (int i = 0; i < 4; ++i) {
            std::string name = "button" + std::to_string(button.ids[i]) + ".bmp";
            ASSERT_NO_FATAL_FAILURE(ReadBitmap8(name, states[i]));
            const Bitmap& b = states[i];
            ASSERT_EQ(70, b.width) << name;
            ASSERT_EQ(36, b.height) << name;
            // The outermost ring of pixels is the background the button
            // stands on.
            int seam = 0;
            for (int y = 0; y < b.height; ++y)
                for (int x = 0; x < b.width; ++x)
                    if (x == 0 || y == 0 || x == b.width - 1 || y == b.height - 1)
                        seam += !(b.At(x, y) == m_background.At(button.left + x, button.top + y));
            EXPECT_EQ(0, seam) << name;
        }
        // Every pair of the four states must differ somewhere, so no state image repeats another.
        for (int i = 0; i < 4; ++i)
            for (int j = i + 1; j < 4; ++j)
                EXPECT_NE(states[i].pixels, states[j].pixels)
                    << button.role << ": " << button.ids[i] << " looks like " << button.ids[j];
    }
}

TEST(ArtIconTest, HasA32And16PixelImageWithMasks) {
    Bytes b = ReadFile(kResDir + "/launcher.ico");
    ASSERT_GE(b.size(), 6u);
    // An .ico starts with a reserved 0, the type 1 for icons, and the count of images. Each image
    // has a 16-byte directory entry after these 6 bytes.
    ASSERT_EQ(0u, Get16(b, 0));
    ASSERT_EQ(1u, Get16(b, 2)) << "icon type";
    uint32_t count = Get16(b, 4);
    ASSERT_GE(b.size(), 6 + 16 * size_t(count));
    bool has32 = false, has16 = false;
    for (uint32_t i = 0; i < count; ++i) {
        size_t entry = 6 + 16 * i;
        // The entry holds width and height at bytes 0 and 1, the bit count at 6, the image's byte
        // size at 8 and its file offset at 12.
        uint32_t size = b[entry];
        uint32_t bits = Get16(b, entry + 6);
        uint32_t bytes = Get32(b, entry + 8);
        uint32_t offset = Get32(b, entry + 12);
        ASSERT_EQ(size, b[entry + 1]) << "square";
        ASSERT_LE(size_t(offset) + bytes, b.size());
        ASSERT_GE(bytes, 40u);
        EXPECT_EQ(40u, Get32(b, offset));
        EXPECT_EQ(size, Get32(b, offset + 4));
        // An icon image's header gives twice the height, because the colour rows are followed by
        // the AND mask.
        EXPECT_EQ(2 * size, Get32(b, offset + 8)) << "colour and mask";
        EXPECT_EQ(bits, Get16(b, offset + 14));
        // The colour table holds the colours used, or all 2^bits when 0.
        uint32_t used = Get32(b, offset + 32);
        // Images of 8 bits or fewer carry a palette of 4 bytes per colour. With 4 bits and a count
        // of 0 that is 4 * 16 = 64 bytes.
        size_t palette = bits <= 8 ? 4u * (used ? used : 1u << bits) : 0;
        EXPECT_LE(used, bits <= 8 ? 1u << bits : 0u);
        // XOR rows are padded to 32 bits. A 32 x 32 image at 32 bits takes 128 bytes per row, 4096
        // in all.
        size_t xorBytes = (size * bits + 31) / 32 * 4 * size;
        // The AND mask has 1 bit per pixel, also padded to 32 bits. For 32 or 16 pixels that is 4
        // bytes per row: 128 or 64 bytes.
        size_t andBytes = (size + 31) / 32 * 4 * size;
        EXPECT_EQ(40 + palette + xorBytes + andBytes, bytes);
        has32 |= size == 32;
        has16 |= size == 16;
    }
    EXPECT_TRUE(has32);
    EXPECT_TRUE(has16);
}

// The launcher holds its bitmaps packed (res/art.bin): the same bitmaps as
// the committed .bmp files, under the ids the dialog asks for.
TEST(ArtPackedTest, HoldsTheCommittedBitmapsUnderTheirIds) {
    std::vector<PackedBitmap> bitmaps;
    ASSERT_TRUE(DecodePackedArt(ReadFile(kResDir + "/art.bin"), bitmaps));
    // The order is 102, then 140 through 151: 13 bitmaps compared by position, so the packed order
    // matters as well.
    std::vector<std::pair<unsigned, std::string>> expected = {{102, "background.bmp"}};
    for (unsigned id = 140; id <= 151; ++id)
        expected.push_back({id, "button" + std::to_string(id) + ".bmp"});
    ASSERT_EQ(expected.size(), bitmaps.size());
    for (size_t i = 0; i < expected.size(); ++i) {
        Bytes file = ReadFile(kResDir + "/" + expected[i].second);
        EXPECT_EQ(expected[i].first, bitmaps[i].id);
        // The packed DIB is the .bmp file without its 14-byte file header.
        EXPECT_TRUE(bitmaps[i].dib == Bytes(file.begin() + 14, file.end())) << expected[i].second;
    }
}

} // namespace
