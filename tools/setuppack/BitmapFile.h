#ifndef SETUPPACK_BITMAPFILE_H
#define SETUPPACK_BITMAPFILE_H

#include "tools/artgen/Palette.h"

#include <cstdint>
#include <string>
#include <vector>

// A picture read from a .bmp file, and the packed DIB that a bitmap resource
// (or the launcher's packed art) holds for it.
struct Bitmap {
    int width = 0, height = 0;
    std::vector<Rgb8> pixels;      // top row first
    std::vector<uint8_t> resource; // BITMAPINFOHEADER, palette, bottom-up rows
};

// Reads an uncompressed .bmp of 8, 24 or 32 bits per pixel and exactly
// `width` x `height` pixels, as the common tools write it: with the plain
// BITMAPINFOHEADER or the larger V2 to V5 headers (ImageMagick writes V5),
// bottom-up or top-down, 32 bits also with colour masks (BI_BITFIELDS) of one
// byte per colour. The resource always carries the plain header, which every
// Windows version reads. False with "PATH: reason" in `error`.
bool ReadBitmap(const std::string& path, int width, int height, Bitmap& bitmap, std::string& error);

// `bitmap`'s pixels as a .bmp file of 24 bits per pixel.
std::vector<uint8_t> EncodeBmp24(const Bitmap& bitmap);

#endif
