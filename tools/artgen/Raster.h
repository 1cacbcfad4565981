#ifndef ARTGEN_RASTER_H
#define ARTGEN_RASTER_H

#include "Shape.h"

#include <functional>
#include <vector>

// A colour with components 0..255 (kept fractional until the picture is
// written) and a straight, not premultiplied, alpha 0..1.
struct Color {
    double r, g, b, a;
};

Color Rgb(int r, int g, int b);
Color WithAlpha(Color c, double a);
// t = 0 gives `from`, t = 1 gives `to`.
Color Mix(Color from, Color to, double t);

// The colour to put at a point: a solid colour or a gradient.
typedef std::function<Color(double x, double y)> Paint;

Paint Solid(Color c);
// Vertical gradient through (y, colour) stops, clamped beyond the first and
// the last; the stops must be in increasing y.
Paint VerticalGradient(std::vector<std::pair<double, Color>> stops);

// A picture of width x height pixels, drawn into by filling shapes with a
// paint. Edges are antialiased by supersampling each pixel, and every fill
// is blended over what is already there, so an edge always mixes with the
// colours beneath it.
class Raster {
public:
    Raster(int width, int height, Color background);

    int Width() const { return m_nWidth; }
    int Height() const { return m_nHeight; }
    const Color& At(int x, int y) const { return m_pixels[y * m_nWidth + x]; }
    void Set(int x, int y, Color c) { m_pixels[y * m_nWidth + x] = c; }

    void Fill(const Shape& shape, const Paint& paint, double opacity = 1.0);

    // Copies the rectangle at (left, top) of `source`, the size of this one.
    void CopyFrom(const Raster& source, int left, int top);

private:
    void Blend(int x, int y, Color c, double alpha);

    int m_nWidth;
    int m_nHeight;
    std::vector<Color> m_pixels;
};

#endif
