/*
 * Reads a .bmp into top-down RGB pixels plus a packed DIB for a bitmap resource, and writes 24-bit
 * .bmp files. ReadBitmap checks the signature, header size, dimensions, depth, compression, masks,
 * palette and extents in that order, so each field is read only after a size check covers it, and
 * it refuses with "PATH: reason". It then decodes rows through the palette or directly and picks
 * the resource bytes: kept from the file, rebuilt with a plain header, or re-encoded by
 * EncodeDib24. EncodeBmp24 puts a file header before that same 24-bit DIB.
 */
#include "tools/setuppack/BitmapFile.h"

#include "tools/artgen/ImageFiles.h"
#include "tools/setuppack/ByteFields.h"
#include "tools/setuppack/FileNames.h"

namespace {

const uint32_t kInfoHeader = 40;     // BITMAPINFOHEADER
const uint32_t kLargestHeader = 124; // BITMAPV5HEADER
const uint32_t kRgb = 0, kBitFields = 3;

std::string Size(int width, int height) {
    return std::to_string(width) + " x " + std::to_string(height);
}

// The packed DIB of 24 bits per pixel for `bitmap`'s pixels, BI_RGB.
std::vector<uint8_t> EncodeDib24(const Bitmap& bitmap) {
    std::vector<uint8_t> dib(kInfoHeader, 0);
    // Rows pad to a multiple of 4 bytes: width 5 gives 15 bytes, padded to 16.
    size_t rowBytes = (size_t(bitmap.width) * 3 + 3) / 4 * 4;
    Put32(dib, 0, kInfoHeader);
    Put32(dib, 4, uint32_t(bitmap.width));
    Put32(dib, 8, uint32_t(bitmap.height));
    Put16(dib, 12, 1);
    Put16(dib, 14, 24);
    // Compression at offset 16 stays zero (BI_RGB); offset 20 holds the pixel bytes' size.
    Put32(dib, 20, uint32_t(rowBytes * bitmap.height));
    // A positive height means bottom-up rows, so the last picture row is written first, each pixel
    // as blue, green, red.
    for (int y = bitmap.height - 1; y >= 0; --y) {
        for (int x = 0; x < bitmap.width; ++x) {
            const Rgb8& c = bitmap.pixels[size_t(y) * bitmap.width + x];
            dib.insert(dib.end(), {c.b, c.g, c.r});
        }
        dib.resize(dib.size() + rowBytes - size_t(bitmap.width) * 3, 0);
    }
    return dib;
}

} // namespace

bool ReadBitmap(const std::string& path, int width, int height, Bitmap& bitmap,
                std::string& error) {
    std::vector<uint8_t> file;
    if (!ReadWholeFile(path, file, error))
        return false;
    auto refuse = [&](const std::string& reason) {
        error = path + ": " + reason;
        return false;
    };
    if (file.size() < 2 || file[0] != 'B' || file[1] != 'M')
        return refuse("not a .bmp file (it does not open with \"BM\")");
    // This check guarantees that the header-size field at offset 14 can be read.
    if (file.size() < kBmpFileHeaderSize + 4)
        return refuse("the file ends inside its header");
    uint32_t headerSize = Get32(file, 14);
    if (headerSize == 12)
        return refuse("an OS/2 bitmap (12-byte header); save it as a Windows .bmp");
    if (headerSize < kInfoHeader || headerSize > kLargestHeader)
        return refuse("a header of " + std::to_string(headerSize) +
                      " bytes, which no .bmp format has (40 to 124)");
    // The whole declared header is present, so width, height, depth, compression and the colour
    // count at offset 46 lie inside the file.
    if (file.size() < kBmpFileHeaderSize + headerSize)
        return refuse("the file ends inside its header");
    int fileWidth = int(Get32(file, 18));
    int fileHeight = int(Get32(file, 22));
    uint32_t bits = Get16(file, 28);
    uint32_t compression = Get32(file, 30);
    // A negative height marks top-down rows; only its magnitude is compared with `height`.
    int rows = fileHeight < 0 ? -fileHeight : fileHeight;
    if (fileWidth != width || rows != height)
        return refuse("the art must be " + Size(width, height) + " pixels; this one is " +
                      Size(fileWidth, rows));
    if (bits != 8 && bits != 24 && bits != 32)
        return refuse("the art must have 8, 24 or 32 bits per pixel; this one has " +
                      std::to_string(bits));
    bool masked = compression == kBitFields && bits == 32;
    if (compression == 1 && bits == 8)
        return refuse("run-length compressed (RLE8); save it uncompressed "
                      "(ImageMagick: -compress none)");
    if (compression != kRgb && !masked)
        return refuse("the art must be uncompressed with 8, 24 or 32 bits per pixel; this one "
                      "has " +
                      std::to_string(bits) + ", compressed (method " + std::to_string(compression) +
                      ")");
    size_t paletteAt = kBmpFileHeaderSize + headerSize;
    if (masked) {
        // The masks lie in the V2 to V5 headers, and after the plain one.
        size_t masksAt = kBmpFileHeaderSize + kInfoHeader;
        // After a plain 40-byte header the three masks follow it, moving the palette area 12 bytes
        // on; the V2 to V5 headers hold them inside.
        if (headerSize == kInfoHeader)
            paletteAt += 12;
        if (file.size() < masksAt + 12)
            return refuse("the file ends inside its colour masks");
        if (Get32(file, masksAt) != 0xFF0000 || Get32(file, masksAt + 4) != 0xFF00 ||
            Get32(file, masksAt + 8) != 0xFF)
            return refuse("colour masks other than one byte each of red, green and blue");
    }
    size_t colours = 0;
    if (bits == 8) {
        // A colour count of zero at offset 46 means the full 256 entries.
        colours = Get32(file, 46) ? Get32(file, 46) : 256;
        if (colours > 256)
            return refuse("a palette of " + std::to_string(colours) +
                          " colours, where 8 bits per pixel name at most 256");
    }
    // Stride rounds bits up to whole 32-bit words: width 5 at 8 bits gives (40+31)/32*4 = 8 bytes,
    // at 24 bits 16.
    size_t rowBytes = (size_t(width) * bits + 31) / 32 * 4;
    size_t pixelsAt = Get32(file, 10);
    // The palette must fit, the pixels must start after it, and every row must lie inside the
    // file.
    if (file.size() < paletteAt + 4 * colours || pixelsAt < paletteAt + 4 * colours ||
        pixelsAt > file.size() || file.size() - pixelsAt < rowBytes * size_t(rows))
        return refuse("the file is shorter than its picture");
    bitmap.width = width;
    bitmap.height = rows;
    bitmap.pixels.assign(size_t(width) * rows, Rgb8{0, 0, 0});
    for (size_t y = 0; y < size_t(rows); ++y) {
        // For a bottom-up file, output row 0 comes from the last stored row.
        size_t stored = fileHeight > 0 ? rows - 1 - y : y;
        const uint8_t* row = &file[pixelsAt + stored * rowBytes];
        for (int x = 0; x < width; ++x) {
            Rgb8 c;
            if (bits == 8) {
                size_t index = row[x];
                if (index >= colours)
                    return refuse("pixel (" + std::to_string(x) + ", " + std::to_string(y) +
                                  ") names a colour the palette lacks");
                const uint8_t* entry = &file[paletteAt + 4 * index];
                c = {entry[2], entry[1], entry[0]};
            } else {
                // 24 and 32 bits both store blue, green, red first; the fourth byte of a 32-bit
                // pixel is not read.
                const uint8_t* p = row + x * (bits / 8);
                c = {p[2], p[1], p[0]};
            }
            bitmap.pixels[y * width + x] = c;
        }
    }
    // A plain uncompressed file already is the wanted resource: its header, palette and rows are
    // copied unchanged.
    if (headerSize == kInfoHeader && compression == kRgb) {
        bitmap.resource.assign(file.begin() + kBmpFileHeaderSize,
                               file.begin() + paletteAt + 4 * colours);
        bitmap.resource.insert(bitmap.resource.end(), file.begin() + pixelsAt,
                               file.begin() + pixelsAt + rowBytes * rows);
    } else if (bits == 8 && fileHeight > 0) {
        // The plain header before the palette and the rows as they are.
        bitmap.resource.assign(file.begin() + kBmpFileHeaderSize,
                               file.begin() + kBmpFileHeaderSize + kInfoHeader);
        // Rewriting the size field lets a V2 to V5 header's first 40 bytes serve as a plain
        // header; the palette is then taken from after the full header.
        Put32(bitmap.resource, 0, kInfoHeader);
        bitmap.resource.insert(bitmap.resource.end(), file.begin() + paletteAt,
                               file.begin() + paletteAt + 4 * colours);
        bitmap.resource.insert(bitmap.resource.end(), file.begin() + pixelsAt,
                               file.begin() + pixelsAt + rowBytes * rows);
    } else {
        // Top-down 8-bit files with larger headers, 32-bit files with masks and 24/32-bit files
        // with larger headers are all re-encoded at 24 bits.
        bitmap.resource = EncodeDib24(bitmap);
    }
    error.clear();
    return true;
}

std::vector<uint8_t> EncodeBmp24(const Bitmap& bitmap) {
    std::vector<uint8_t> dib = EncodeDib24(bitmap);
    std::vector<uint8_t> file(kBmpFileHeaderSize, 0);
    file[0] = 'B';
    file[1] = 'M';
    // Offset 2 holds the total file size; offset 10 says the pixels start right after the 40-byte
    // header, there being no palette.
    Put32(file, 2, uint32_t(kBmpFileHeaderSize + dib.size()));
    Put32(file, 10, uint32_t(kBmpFileHeaderSize + kInfoHeader));
    file.insert(file.end(), dib.begin(), dib.end());
    return file;
}
