// The launcher's packed art: which DIBs the reader takes, how it finds a
// bitmap by id, and what it refuses; the writer round trip.

#include "TestSupport.h"
#include "archive/EntryReader.h"
#include "skin/PackedArt.h"
#include "tools/setuppack/ByteFields.h"
#include "tools/setuppack/PackedArtWriter.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

namespace {

// A packed DIB: header, `colours` table entries, rows filled with `fill`.
Bytes Dib(int32_t width, int32_t height, uint16_t bits, uint32_t colours, uint8_t fill = 7) {
    // A colour count of 0 means a full 256-entry table at 8 bits and no table at 24 or 32 bits,
    // matching what PackedDibBitsOffset reports below.
    uint32_t table = colours ? colours : (bits == 8 ? 256 : 0);
    // Rows are padded to whole 32-bit words: width 5 at 24 bits is 120 bits, rounded up to 4
    // words, 16 bytes a row. A negative width counts as 0 here.
    size_t stride = ((size_t(width < 0 ? 0 : width) * bits + 31) / 32) * 4;
    // A negative height marks a top-down DIB; it has as many rows as its positive counterpart.
    size_t rows = size_t(height < 0 ? -height : height);
    Bytes b(40 + 4 * table + stride * rows, fill);
    // The fields follow the 40-byte BITMAPINFOHEADER: size, width, height, planes, bit count,
    // compression, image size, two resolutions, colours used and colours important.
    Put32(b, 0, 40);
    Put32(b, 4, uint32_t(width));
    Put32(b, 8, uint32_t(height));
    Put16(b, 12, 1);
    Put16(b, 14, bits);
    Put32(b, 16, 0);
    Put32(b, 20, 0);
    Put32(b, 24, 0);
    Put32(b, 28, 0);
    Put32(b, 32, colours);
    Put32(b, 36, 0);
    return b;
}

// From the cases, only uncompressed one-plane DIBs with a 40-byte header are taken: 8, 24 or 32
// bits, width 1 to 4096, at most 4096 rows either way up, at most 256 colours.
TEST(PackedArt, TakesTheDibsTheSkinDraws) {
    struct Case {
        const char* what;
        Bytes dib;
        bool taken;
    };
    Bytes planes = Dib(4, 4, 8, 16);
    Put16(planes, 12, 2);
    Bytes compressed = Dib(4, 4, 8, 16);
    Put32(compressed, 16, 1); // BI_RLE8
    Bytes header = Dib(4, 4, 8, 16);
    Put32(header, 0, 108); // a V4 header
    Bytes mostNegative = Dib(4, 4, 8, 2);
    // Read as a signed height, 0x80000000 is -2^31, which has no positive value to turn into, so
    // it is refused.
    Put32(mostNegative, 8, 0x80000000u); // a height without a positive counterpart
    Bytes negativeWidth = Dib(4, 4, 8, 2);
    Put32(negativeWidth, 4, uint32_t(-4));
    const Case cases[] = {
        {"8 bits, full table", Dib(410, 216, 8, 0), true},
        {"8 bits, 3 colours", Dib(70, 36, 8, 3), true},
        {"24 bits", Dib(5, 3, 24, 0), true},
        {"32 bits, top-down", Dib(5, -3, 32, 0), true},
        {"largest", Dib(4096, 1, 32, 0), true},
        {"4 bits", Dib(4, 4, 4, 16), false},
        {"too wide", Dib(4097, 1, 8, 2), false},
        {"no width", Dib(0, 4, 8, 2), false},
        {"too tall", Dib(1, -4097, 8, 2), false},
        {"table over 256", Dib(4, 4, 8, 257), false},
        {"two planes", planes, false},
        {"compressed", compressed, false},
        {"another header", header, false},
        {"height -2^31", mostNegative, false},
        {"negative width", negativeWidth, false},
    };
    for (const Case& c : cases) {
        // A taken DIB's length must equal the whole buffer, since Dib leaves nothing after the
        // rows.
        EXPECT_EQ(c.taken ? c.dib.size() : 0u, PackedDibLength(c.dib.data(), c.dib.size()))
            << c.what;
        // One byte short of its rows is never taken.
        if (c.taken)
            EXPECT_EQ(0u, PackedDibLength(c.dib.data(), c.dib.size() - 1)) << c.what;
    }
    EXPECT_EQ(0u, PackedDibLength(nullptr, 0));
    // The bits start after the header and the table: 3 colours give 40 + 12 bytes, a count of 0 at
    // 8 bits gives 40 + 1024.
    EXPECT_EQ(40u + 4 * 3, PackedDibBitsOffset(Dib(70, 36, 8, 3).data()));
    EXPECT_EQ(40u + 4 * 256, PackedDibBitsOffset(Dib(70, 36, 8, 0).data()));
}

// Packs `bitmaps` and expands the resource again, as the launcher does.
Bytes Expanded(const std::vector<PackedBitmap>& bitmaps) {
    Bytes resource;
    std::string error;
    EXPECT_TRUE(EncodePackedArt(bitmaps, resource, error)) << error;
    ByteArray art;
    // The resource must expand completely, within kMostPackedArt bytes.
    EXPECT_EQ(kInflateDone, InflateBlock(resource.data(), resource.size(), art, kMostPackedArt));
    return Bytes(art.Data(), art.Data() + art.Size());
}

TEST(PackedArt, FindsEachBitmapByItsId) {
    std::vector<PackedBitmap> bitmaps = {
        {102, Dib(410, 216, 8, 200, 1)}, {140, Dib(70, 36, 8, 3, 2)}, {151, Dib(7, 5, 24, 0, 3)}};
    Bytes art = Expanded(bitmaps);
    for (const PackedBitmap& bitmap : bitmaps) {
        size_t offset = 0, length = 0;
        ASSERT_TRUE(FindPackedBitmap(art.data(), art.size(), bitmap.id, offset, length))
            << bitmap.id;
        EXPECT_EQ(0u, offset % 4) << "each bitmap starts at a multiple of 4";
        EXPECT_TRUE(Bytes(art.begin() + offset, art.begin() + offset + length) == bitmap.dib);
    }
    size_t offset, length;
    EXPECT_FALSE(FindPackedBitmap(art.data(), art.size(), 141, offset, length));
    // A cut anywhere leaves the bitmaps before the cut and loses the rest.
    for (size_t cut : {size_t(0), size_t(3), art.size() - 1}) {
        // Even one byte cut from the end loses the last bitmap, because its DIB then lacks part of
        // its rows.
        bool lastFound = FindPackedBitmap(art.data(), cut, 151, offset, length);
        EXPECT_FALSE(lastFound) << "cut at " << cut;
    }
    // A damaged entry ends the search: nothing after it is found.
    Bytes damaged = art;
    // The test takes the second entry to begin 4 plus the first DIB's length into the art, with
    // its size field 4 bytes further in; zeroing that field keeps the first bitmap and hides each
    // one after it.
    size_t second = 4 + bitmaps[0].dib.size();
    Put32(damaged, second + 4, 0); // the second bitmap's size field
    EXPECT_TRUE(FindPackedBitmap(damaged.data(), damaged.size(), 102, offset, length));
    EXPECT_FALSE(FindPackedBitmap(damaged.data(), damaged.size(), 140, offset, length));
    EXPECT_FALSE(FindPackedBitmap(damaged.data(), damaged.size(), 151, offset, length));

    std::vector<PackedBitmap> decoded;
    Bytes resource;
    std::string error;
    ASSERT_TRUE(EncodePackedArt(bitmaps, resource, error));
    ASSERT_TRUE(DecodePackedArt(resource, decoded));
    ASSERT_EQ(bitmaps.size(), decoded.size());
    for (size_t i = 0; i < bitmaps.size(); ++i) {
        EXPECT_EQ(bitmaps[i].id, decoded[i].id);
        EXPECT_TRUE(bitmaps[i].dib == decoded[i].dib);
    }
    // Dropping the compressed resource's last byte fails the whole decode rather than giving part
    // of the list.
    resource.resize(resource.size() - 1);
    EXPECT_FALSE(DecodePackedArt(resource, decoded)) << "a cut stream";
}

TEST(PackedArt, TheWriterRefusesWhatTheLauncherCannotDraw) {
    Bytes resource;
    std::string error;
    EXPECT_FALSE(EncodePackedArt({{102, Dib(4, 4, 4, 16)}}, resource, error));
    EXPECT_NE(std::string::npos, error.find("102")) << error;
    EXPECT_FALSE(EncodePackedArt({{70000, Dib(4, 4, 8, 2)}}, resource, error));
    // A byte after the rows makes the buffer longer than the DIB it holds, and the writer refuses
    // it.
    Bytes trailing = Dib(4, 4, 8, 2);
    trailing.push_back(0);
    EXPECT_FALSE(EncodePackedArt({{140, trailing}}, resource, error));
}

} // namespace
