#ifndef ARTGEN_PALETTE_H
#define ARTGEN_PALETTE_H

#include "Raster.h"

#include <cstdint>
#include <vector>

struct Rgb8 {
    uint8_t r, g, b;
    bool operator==(const Rgb8& o) const { return r == o.r && g == o.g && b == o.b; }
    bool operator!=(const Rgb8& o) const { return !(*this == o); }
};

Rgb8 ToRgb8(const Color& c);

// A picture of palette indices, as an 8-bit BMP stores it (rows top-down
// here; the writer turns them around).
struct IndexedImage {
    int width = 0;
    int height = 0;
    std::vector<Rgb8> palette;
    std::vector<uint8_t> indices;

    Rgb8 At(int x, int y) const { return palette[indices[size_t(y) * width + x]]; }
};

// Reduces an opaque picture to at most 256 colours. Each colour of `exact`
// (fewer than 256 of them) gets a palette entry of its own that only pixels
// of exactly that colour use, so a key colour or a panel colour stays exact
// and cannot be reached by rounding. The other colours are grouped by median
// cut, refined by a few rounds of k-means, and each pixel takes the nearest
// group.
IndexedImage Quantize(const Raster& picture, const std::vector<Rgb8>& exact);

#endif
