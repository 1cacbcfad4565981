/*
 * Colour helpers, paints, and a Raster that composites shapes pixel by pixel. Fill visits the
 * pixels of the shape's bounds clipped to the picture, asks Coverage how much of each pixel the
 * shape covers, takes the paint at the pixel centre and hands both to Blend.
 */
#include "Raster.h"

#include <algorithm>
#include <cmath>

Color Rgb(int r, int g, int b) {
    return {double(r), double(g), double(b), 1.0};
}

Color WithAlpha(Color c, double a) {
    return {c.r, c.g, c.b, a};
}

// `t` is not clamped, and alpha is interpolated like the colour.
Color Mix(Color from, Color to, double t) {
    return {from.r + (to.r - from.r) * t, from.g + (to.g - from.g) * t,
            from.b + (to.b - from.b) * t, from.a + (to.a - from.a) * t};
}

Paint Solid(Color c) {
    return [c](double, double) { return c; };
}

Paint VerticalGradient(std::vector<std::pair<double, Color>> stops) {
    // x is ignored and `stops` must not be empty. With stops at y 0 and 100, y = 25 mixes a
    // quarter of the way, t = 0.25.
    return [stops](double, double y) {
        if (y <= stops.front().first)
            return stops.front().second;
        for (size_t i = 1; i < stops.size(); ++i) {
            if (y <= stops[i].first) {
                double t = (y - stops[i - 1].first) / (stops[i].first - stops[i - 1].first);
                return Mix(stops[i - 1].second, stops[i].second, t);
            }
        }
        return stops.back().second;
    };
}

Raster::Raster(int width, int height, Color background)
    : m_nWidth(width), m_nHeight(height), m_pixels(size_t(width) * height, background) {}

void Raster::Fill(const Shape& shape, const Paint& paint, double opacity) {
    int left = std::max(0, int(std::floor(shape.bounds.left)));
    int top = std::max(0, int(std::floor(shape.bounds.top)));
    int right = std::min(m_nWidth, int(std::ceil(shape.bounds.right)));
    int bottom = std::min(m_nHeight, int(std::ceil(shape.bounds.bottom)));
    for (int y = top; y < bottom; ++y) {
        for (int x = left; x < right; ++x) {
            double coverage = Coverage(shape, x, y);
            if (coverage > 0.0) {
                Color c = paint(x + 0.5, y + 0.5);
                Blend(x, y, c, c.a * coverage * opacity);
            }
        }
    }
}

// No clipping: `source` must hold the whole rectangle.
void Raster::CopyFrom(const Raster& source, int left, int top) {
    for (int y = 0; y < m_nHeight; ++y)
        for (int x = 0; x < m_nWidth; ++x)
            Set(x, y, source.At(left + x, top + y));
}

// Porter-Duff "over" with straight alpha. Over an opaque pixel an alpha of
// exactly 1 gives exactly the new colour, which keeps flat areas exact.
void Raster::Blend(int x, int y, Color c, double alpha) {
    if (alpha <= 0.0)
        return;
    Color& d = m_pixels[size_t(y) * m_nWidth + x];
    double outAlpha = alpha + d.a * (1.0 - alpha);
    if (outAlpha <= 0.0) {
        d = {0, 0, 0, 0};
        return;
    }
    // `keep` is how much the old colour still shows. Blending at 0.5 over an opaque pixel gives
    // outAlpha 1 and keep 0.5, an even average of the two colours.
    double keep = d.a * (1.0 - alpha);
    d.r = (c.r * alpha + d.r * keep) / outAlpha;
    d.g = (c.g * alpha + d.g * keep) / outAlpha;
    d.b = (c.b * alpha + d.b * keep) / outAlpha;
    d.a = outAlpha;
}
