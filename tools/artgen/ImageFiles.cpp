/*
 * Turns drawn pictures into the bytes of Windows bitmap and icon files and writes them to disk.
 * Put16 and Put32 store every multi-byte field low byte first, and RowBytes pads each stored row
 * to 4 bytes. EncodeBmp8 writes a file header, an info header, the used palette and the index
 * rows. EncodeIco turns each square picture into an 8-bit indexed image and a 32-bit one, each
 * followed by a 1-bit AND mask, and puts a directory in front of them.
 */
#include "ImageFiles.h"

#include <cmath>
#include <cstdio>

namespace {

const uint32_t kInfoHeaderSize = 40;
const uint32_t kFileHeaderSize = 14;
const uint32_t kPixelsPerMetre = 2835; // 72 dots per inch
const uint32_t kIconDirSize = 6;
const uint32_t kIconEntrySize = 16;

// Low byte first, as BMP and ICO fields are stored; bits above 16 are dropped by the byte casts.
void Put16(std::vector<uint8_t>& out, uint32_t v) {
    out.push_back(uint8_t(v));
    out.push_back(uint8_t(v >> 8));
}

void Put32(std::vector<uint8_t>& out, uint32_t v) {
    Put16(out, v & 0xFFFF);
    Put16(out, v >> 16);
}

// Bytes per stored row, rounded up to whole 32-bit words. A 410-pixel row at 8 bits takes (3280 +
// 31) / 32 = 103 words, 412 bytes; at 1 bit it takes (410 + 31) / 32 = 13 words, 52 bytes.
uint32_t RowBytes(int width, int bitsPerPixel) {
    return ((width * bitsPerPixel + 31) / 32) * 4;
}

void PutInfoHeader(std::vector<uint8_t>& out, int width, int height, int bitsPerPixel,
                   uint32_t imageSize, uint32_t colorsUsed) {
    Put32(out, kInfoHeaderSize);
    Put32(out, uint32_t(width));
    Put32(out, uint32_t(height));
    Put16(out, 1); // planes
    Put16(out, uint32_t(bitsPerPixel));
    Put32(out, 0); // BI_RGB
    Put32(out, imageSize);
    Put32(out, kPixelsPerMetre);
    Put32(out, kPixelsPerMetre);
    Put32(out, colorsUsed);
    Put32(out, 0); // all colours important
}

// Each entry is stored blue, green, red, then a zero byte; indices past the end of `palette` would
// be written as black.
void PutPalette(std::vector<uint8_t>& out, const std::vector<Rgb8>& palette, size_t entries) {
    for (size_t i = 0; i < entries; ++i) {
        Rgb8 c = i < palette.size() ? palette[i] : Rgb8{0, 0, 0};
        out.push_back(c.b);
        out.push_back(c.g);
        out.push_back(c.r);
        out.push_back(0);
    }
}

void PutIndexRows(std::vector<uint8_t>& out, const IndexedImage& image) {
    // Rows go out bottom first because a positive height in the header means bottom-up, while
    // `indices` holds rows top-down.
    uint32_t padding = RowBytes(image.width, 8) - image.width;
    for (int y = image.height - 1; y >= 0; --y) {
        for (int x = 0; x < image.width; ++x)
            out.push_back(image.indices[size_t(y) * image.width + x]);
        out.insert(out.end(), padding, 0);
    }
}

bool IsOpaqueEnough(const Color& c) {
    return c.a >= 0.5;
}

// The icon's colours with the pixels that the mask cuts out set to black, as
// the AND/XOR drawing of systems without alpha needs them.
Raster MaskedColours(const Raster& picture) {
    Raster result(picture.Width(), picture.Height(), Rgb(0, 0, 0));
    for (int y = 0; y < picture.Height(); ++y)
        for (int x = 0; x < picture.Width(); ++x)
            if (IsOpaqueEnough(picture.At(x, y)))
                result.Set(x, y, WithAlpha(picture.At(x, y), 1.0));
    return result;
}

// A set bit marks a pixel to cut out, and the leftmost pixel of each byte is its highest bit, so x
// = 10 sets 0x20 in byte 1. Rows are bottom-up and padded like the colour rows.
void PutAndMask(std::vector<uint8_t>& out, const Raster& picture) {
    uint32_t rowBytes = RowBytes(picture.Width(), 1);
    for (int y = picture.Height() - 1; y >= 0; --y) {
        std::vector<uint8_t> row(rowBytes, 0);
        for (int x = 0; x < picture.Width(); ++x)
            if (!IsOpaqueEnough(picture.At(x, y)))
                row[x / 8] |= uint8_t(0x80 >> (x % 8));
        out.insert(out.end(), row.begin(), row.end());
    }
}

std::vector<uint8_t> IconImage8(const Raster& picture) {
    int size = picture.Width();
    // Black is kept as an exact palette entry, so the pixels MaskedColours blackened stay pure
    // black; AND with a set mask bit, then XOR with black, leaves the screen unchanged.
    IndexedImage image = Quantize(MaskedColours(picture), {Rgb8{0, 0, 0}});
    // An icon's info header counts the colour rows and the mask rows together, hence the 2 * size
    // height, and imageSize covers both parts.
    uint32_t imageSize = RowBytes(size, 8) * size + RowBytes(size, 1) * size;
    std::vector<uint8_t> out;
    // A colour table of the colours used only, as a .bmp's: the icon stays
    // the same and its resource small.
    PutInfoHeader(out, size, 2 * size, 8, imageSize, uint32_t(image.palette.size()));
    PutPalette(out, image.palette, image.palette.size());
    PutIndexRows(out, image);
    PutAndMask(out, picture);
    return out;
}

std::vector<uint8_t> IconImage32(const Raster& picture) {
    int size = picture.Width();
    uint32_t imageSize = RowBytes(size, 32) * size + RowBytes(size, 1) * size;
    std::vector<uint8_t> out;
    PutInfoHeader(out, size, 2 * size, 32, imageSize, 0);
    for (int y = size - 1; y >= 0; --y) {
        for (int x = 0; x < size; ++x) {
            const Color& c = picture.At(x, y);
            // Alpha is clamped to 0..1 and rounded to a byte; fully transparent pixels store black
            // colour.
            uint8_t alpha = uint8_t(std::lround(std::fmin(std::fmax(c.a, 0.0), 1.0) * 255));
            Rgb8 rgb = alpha ? ToRgb8(c) : Rgb8{0, 0, 0};
            out.push_back(rgb.b);
            out.push_back(rgb.g);
            out.push_back(rgb.r);
            out.push_back(alpha);
        }
    }
    PutAndMask(out, picture);
    return out;
}

} // namespace

std::vector<uint8_t> EncodeBmp8(const IndexedImage& image) {
    uint32_t paletteBytes = uint32_t(image.palette.size()) * 4;
    uint32_t pixelBytes = RowBytes(image.width, 8) * image.height;
    // Pixels start after both headers and the palette: with 256 colours that is 14 + 40 + 1024 =
    // 1078, and a 410 x 216 image adds 412 * 216 = 88992 bytes, a file of 90070.
    uint32_t offset = kFileHeaderSize + kInfoHeaderSize + paletteBytes;
    std::vector<uint8_t> out;
    out.push_back('B');
    out.push_back('M');
    Put32(out, offset + pixelBytes);
    Put32(out, 0); // reserved
    Put32(out, offset);
    PutInfoHeader(out, image.width, image.height, 8, pixelBytes, uint32_t(image.palette.size()));
    PutPalette(out, image.palette, image.palette.size());
    PutIndexRows(out, image);
    return out;
}

std::vector<uint8_t> EncodeIco(const std::vector<Raster>& pictures) {
    struct Entry {
        int size;
        int bitsPerPixel;
        std::vector<uint8_t> data;
    };
    std::vector<Entry> entries;
    // Every image is encoded before the directory is written, because each directory entry needs
    // its image's size and offset.
    for (const Raster& picture : pictures) {
        entries.push_back({picture.Width(), 8, IconImage8(picture)});
        entries.push_back({picture.Width(), 32, IconImage32(picture)});
    }
    std::vector<uint8_t> out;
    Put16(out, 0); // reserved
    Put16(out, 1); // icon
    Put16(out, uint32_t(entries.size()));
    // Image data follows the 6-byte header and one 16-byte entry per image; two pictures give four
    // entries, so the first image starts at 70.
    uint32_t offset = kIconDirSize + kIconEntrySize * uint32_t(entries.size());
    for (const Entry& entry : entries) {
        out.push_back(uint8_t(entry.size));
        out.push_back(uint8_t(entry.size));
        out.push_back(0); // colour count: 0 for 256 colours and more
        out.push_back(0); // reserved
        Put16(out, 1);    // planes
        Put16(out, uint32_t(entry.bitsPerPixel));
        Put32(out, uint32_t(entry.data.size()));
        Put32(out, offset);
        offset += uint32_t(entry.data.size());
    }
    for (const Entry& entry : entries)
        out.insert(out.end(), entry.data.begin(), entry.data.end());
    return out;
}

bool WriteBytes(const std::string& path, const std::vector<uint8_t>& bytes) {
    FILE* file = std::fopen(path.c_str(), "wb");
    if (!file)
        return false;
    bool written = std::fwrite(bytes.data(), 1, bytes.size(), file) == bytes.size();
    // The file is closed even when the write fell short; success needs both a complete write and
    // fclose returning 0.
    return std::fclose(file) == 0 && written;
}
