/*
 * Feeds small pictures through ScanPixelRuns and checks what RectangleBatcher hands to its
 * callback. Each picture is built top row first, turned into a 32-bit bottom-up DIB and scanned
 * against the tolerance band of a key colour, and Collect decodes each flushed block into a Batch.
 * RegionMask paints those rectangles back into a per-pixel mask, and Expected builds one pixel by
 * pixel with IsKeyColoured. Comparing the two shows that the key-run mode and the opaque-run mode
 * both describe the same region.
 */
#include "skin/RegionScan.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>
#include <vector>

namespace {

struct Rgb {
    unsigned char r, g, b;
};

const unsigned long kGreen = 0x0000FF00; // COLORREF RGB(0, 255, 0)
const Rgb kKey = {0, 255, 0};
const Rgb kGrey = {204, 204, 204};

// A picture given top row first, stored as a 32-bit bottom-up DIB.
struct Picture {
    long width, height;
    std::vector<Rgb> pixels; // top-down
    // Pixels are indexed y * width + x with y = 0 as the top row, so an 8-wide picture keeps (2,
    // 1) at index 10.
    Rgb& At(long x, long y) { return pixels[static_cast<size_t>(y * width + x)]; }
    std::vector<unsigned char> Dib() const {
        // Every byte starts as 0xAA and only three of each four are overwritten, so the fourth
        // byte of each pixel stays nonzero and the expected masks show that the scan ignores it.
        std::vector<unsigned char> dib(static_cast<size_t>(width * height * 4), 0xAA);
        for (long y = 0; y < height; ++y)
            for (long x = 0; x < width; ++x) {
                const Rgb& p = pixels[static_cast<size_t>(y * width + x)];
                // Picture row y lands in DIB row height - 1 - y: in an 8x4 picture the top row (y
                // = 0) goes to byte offset (3 * 8 + x) * 4, the last row of the buffer.
                unsigned char* out = &dib[static_cast<size_t>(((height - 1 - y) * width + x) * 4)];
                // DIB pixels are stored in blue, green, red order.
                out[0] = p.b;
                out[1] = p.g;
                out[2] = p.r;
            }
        return dib;
    }
};

Picture Filled(long width, long height, Rgb colour) {
    return Picture{width, height, std::vector<Rgb>(static_cast<size_t>(width * height), colour)};
}

// Grey with key-coloured even columns: (width + 1) / 2 key runs a row.
Picture KeyStripes(long width, long height) {
    Picture picture = Filled(width, height, kGrey);
    for (long y = 0; y < height; ++y)
        for (long x = 0; x < width; x += 2)
            picture.At(x, y) = kKey;
    return picture;
}

struct Batch {
    // count is the header's rectangle count, and size is the byte length of the whole block passed
    // to the callback, which can exceed 32 + 16 * count.
    unsigned count;
    size_t size;
    // The header's bounding rectangle as left, top, right, bottom.
    long bound[4];
    std::vector<long> rects; // left, top, right, bottom, ...
};

int32_t Load(const unsigned char* p) {
    int32_t value;
    // memcpy reads a 32-bit value from any byte offset without depending on its alignment.
    std::memcpy(&value, p, 4);
    return value;
}

// The block is laid out like RGNDATA: a 32-byte header holding size 32, type 1, the rectangle
// count at offset 8, zero at offset 12 and the bound at 16, followed by count rectangles of four
// 32-bit values each.
void Collect(void* context, const unsigned char* block, size_t size) {
    Batch batch;
    EXPECT_EQ(Load(block), 32);    // dwSize
    EXPECT_EQ(Load(block + 4), 1); // RDH_RECTANGLES
    EXPECT_EQ(Load(block + 12), 0);
    batch.count = static_cast<unsigned>(Load(block + 8));
    batch.size = size;
    for (int i = 0; i < 4; ++i)
        batch.bound[i] = Load(block + 16 + 4 * i);
    for (unsigned i = 0; i < 4 * batch.count; ++i)
        batch.rects.push_back(Load(block + 32 + 4 * i));
    // context is the vector that Scan handed to the batcher.
    static_cast<std::vector<Batch>*>(context)->push_back(batch);
}

std::vector<Batch> Scan(const Picture& picture, unsigned long key, bool collectOpaque) {
    std::vector<Batch> batches;
    RectangleBatcher batcher(Collect, &batches);
    std::vector<unsigned char> dib = picture.Dib();
    ScanPixelRuns(dib.data(), picture.width, picture.height, picture.width * 4, ToleranceBand(key),
                  collectOpaque, batcher);
    // Finish flushes the last batch even when it is empty, and the tests count on exactly one such
    // final flush.
    batcher.Finish();
    return batches;
}

// The region as a mask: the batches OR-ed, XOR-ed with the full rectangle
// when the key-coloured runs were collected.
std::vector<bool> RegionMask(const Picture& picture, const std::vector<Batch>& batches,
                             bool collectOpaque) {
    std::vector<bool> mask(static_cast<size_t>(picture.width * picture.height), false);
    for (const Batch& batch : batches)
        for (size_t i = 0; i < batch.rects.size(); i += 4)
            for (long y = batch.rects[i + 1]; y < batch.rects[i + 3]; ++y)
                for (long x = batch.rects[i]; x < batch.rects[i + 2]; ++x)
                    mask[static_cast<size_t>(y * picture.width + x)] = true;
    if (!collectOpaque)
        mask.flip();
    return mask;
}

std::vector<bool> Expected(const Picture& picture, unsigned long key) {
    KeyBand band = ToleranceBand(key);
    std::vector<bool> mask;
    for (const Rgb& p : picture.pixels)
        mask.push_back(!IsKeyColoured(band, p.r, p.g, p.b));
    return mask;
}

TEST(RegionScan, ToleranceBands) {
    struct {
        unsigned long key;
        Rgb pixel;
        bool keyColoured;
    } cases[] = {
        {kGreen, {17, 238, 17}, true},       {kGreen, {18, 255, 0}, false},
        {kGreen, {0, 237, 0}, false},        {kGreen, {0, 255, 18}, false},
        {0x000000, {16, 16, 16}, true},      {0x000000, {17, 0, 0}, false},
        {0xFFFFFF, {239, 239, 239}, true},   {0xFFFFFF, {238, 255, 255}, false},
        {0x00808080, {111, 145, 128}, true}, {0x00808080, {110, 128, 128}, false},
    };
    for (const auto& c : cases) {
        KeyBand band = ToleranceBand(c.key);
        EXPECT_EQ(IsKeyColoured(band, c.pixel.r, c.pixel.g, c.pixel.b), c.keyColoured)
            << std::hex << c.key << " " << int(c.pixel.r) << "," << int(c.pixel.g) << ","
            << int(c.pixel.b);
    }
}

TEST(RegionScan, NoKeyAndAllKeyBitmaps) {
    Picture grey = Filled(7, 3, kGrey);
    std::vector<Batch> none = Scan(grey, kGreen, false);
    ASSERT_EQ(none.size(), 1u); // the final flush, empty
    EXPECT_EQ(none[0].count, 0u);
    // An empty batch reports a left bound of 0x7FFFFFFF.
    EXPECT_EQ(none[0].bound[0], 0x7FFFFFFF);
    EXPECT_EQ(RegionMask(grey, none, false), std::vector<bool>(21, true));

    Picture green = Filled(7, 3, kKey);
    std::vector<Batch> all = Scan(green, kGreen, false);
    ASSERT_EQ(all.size(), 1u);
    // A fully keyed picture yields one full-width rectangle per row, and the rows are not merged.
    EXPECT_EQ(all[0].rects, (std::vector<long>{0, 0, 7, 1, 0, 1, 7, 2, 0, 2, 7, 3}));
    EXPECT_EQ(RegionMask(green, all, false), std::vector<bool>(21, false));
}

TEST(RegionScan, RowsAreScannedFromTheTopOfThePicture) {
    Picture picture = Filled(8, 4, kGrey);
    for (long x = 2; x < 5; ++x)
        picture.At(x, 0) = kKey;
    picture.At(7, 0) = kKey;
    picture.At(0, 3) = kKey;
    std::vector<Batch> batches = Scan(picture, kGreen, false);
    ASSERT_EQ(batches.size(), 1u);
    // Runs come out row by row from the top and left to right within a row, in picture coordinates
    // even though the DIB is stored bottom-up; the bound is their union, from 0,0 to 8,4.
    EXPECT_EQ(batches[0].rects, (std::vector<long>{2, 0, 5, 1, 7, 0, 8, 1, 0, 3, 1, 4}));
    EXPECT_EQ(batches[0].bound[0], 0);
    EXPECT_EQ(batches[0].bound[1], 0);
    EXPECT_EQ(batches[0].bound[2], 8);
    EXPECT_EQ(batches[0].bound[3], 4);
    EXPECT_EQ(RegionMask(picture, batches, false), Expected(picture, kGreen));
    // Collecting the opaque runs directly gives the same region.
    EXPECT_EQ(RegionMask(picture, Scan(picture, kGreen, true), true), Expected(picture, kGreen));
}

// Batches of 3000 rectangles OR-ed together equal one batch holding them all.
TEST(RegionScan, ManyRunsGoInBatchesOf3000) {
    Picture stripes = KeyStripes(101, 100); // 51 key runs a row: 5100 in all
    std::vector<Batch> batches = Scan(stripes, kGreen, false);
    // 51 runs a row times 100 rows gives 5100 runs: the first flush happens at 3000 and Finish
    // sends the other 2100.
    ASSERT_EQ(batches.size(), 2u);
    EXPECT_EQ(batches[0].count, 3000u);
    EXPECT_EQ(batches[1].count, 2100u);
    EXPECT_EQ(batches[1].size, 32u + 16u * 3000u); // capacity is kept after a flush
    EXPECT_EQ(RegionMask(stripes, batches, false), Expected(stripes, kGreen));
    EXPECT_EQ(RegionMask(stripes, Scan(stripes, kGreen, true), true), Expected(stripes, kGreen));

    Picture exact = KeyStripes(5, 1000); // 3 key runs a row: exactly 3000
    std::vector<Batch> exactBatches = Scan(exact, kGreen, false);
    // 3000 runs fill the first batch exactly, so Finish still sends a second, empty batch.
    ASSERT_EQ(exactBatches.size(), 2u);
    EXPECT_EQ(exactBatches[0].count, 3000u);
    EXPECT_EQ(exactBatches[1].count, 0u);
    EXPECT_EQ(RegionMask(exact, exactBatches, false), Expected(exact, kGreen));
}

TEST(RegionScan, BlockGrowsByOneHundredRectangles) {
    Picture stripes = KeyStripes(201, 1); // 101 runs
    std::vector<Batch> batches = Scan(stripes, kGreen, false);
    ASSERT_EQ(batches.size(), 1u);
    EXPECT_EQ(batches[0].count, 101u);
    // 101 rectangles do not fit a 100-rectangle block, so it grows to 200: 32 + 16 * 200 = 3232
    // bytes.
    EXPECT_EQ(batches[0].size, 32u + 16u * 200u);
}

} // namespace
