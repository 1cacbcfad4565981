#ifndef ARTGEN_IMAGEFILES_H
#define ARTGEN_IMAGEFILES_H

#include "Palette.h"
#include "Raster.h"

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

// An 8-bit palette BMP: BITMAPFILEHEADER, BITMAPINFOHEADER (BI_RGB,
// bottom-up rows), one palette entry per colour used, rows padded to 4 bytes.
std::vector<uint8_t> EncodeBmp8(const IndexedImage& image);

// The size of a .bmp file's BITMAPFILEHEADER: what follows it is the packed
// DIB that a bitmap resource, or the launcher's packed art, holds.
const size_t kBmpFileHeaderSize = 14;

// An .ico with two images per picture (each picture square, at most 255
// pixels): 8 bits per pixel for displays of 256 colours and systems without
// alpha, and 32 bits with alpha. Both carry an AND mask that cuts out the
// pixels less than half covered.
std::vector<uint8_t> EncodeIco(const std::vector<Raster>& pictures);

bool WriteBytes(const std::string& path, const std::vector<uint8_t>& bytes);

#endif
