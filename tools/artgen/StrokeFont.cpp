#include "StrokeFont.h"

#include <vector>

namespace {

const double kGlyphWidth = 4;
const double kLetterGap = 2.2;
const double kSpaceWidth = 3;

typedef std::vector<std::vector<Point>> Strokes;

Strokes Glyph(char letter) {
    switch (letter) {
    case 'A':
        return {{{0, 6}, {0, 1}, {1, 0}, {3, 0}, {4, 1}, {4, 6}}, {{0, 3.5}, {4, 3.5}}};
    case 'C':
        return {{{4, 1}, {3, 0}, {1, 0}, {0, 1}, {0, 5}, {1, 6}, {3, 6}, {4, 5}}};
    case 'E':
        return {{{4, 0}, {0, 0}, {0, 6}, {4, 6}}, {{0, 3}, {3, 3}}};
    case 'H':
        return {{{0, 0}, {0, 6}}, {{4, 0}, {4, 6}}, {{0, 3}, {4, 3}}};
    case 'L':
        return {{{0, 0}, {0, 6}, {4, 6}}};
    case 'N':
        return {{{0, 6}, {0, 0}, {4, 6}, {4, 0}}};
    case 'P':
        return {{{0, 6}, {0, 0}, {3, 0}, {4, 1}, {4, 2}, {3, 3}, {0, 3}}};
    case 'R':
        return {{{0, 6}, {0, 0}, {3, 0}, {4, 1}, {4, 2}, {3, 3}, {0, 3}}, {{2, 3}, {4, 6}}};
    case 'S':
        return {{{4, 1},
                 {3, 0},
                 {1, 0},
                 {0, 1},
                 {0, 2},
                 {1, 3},
                 {3, 3},
                 {4, 4},
                 {4, 5},
                 {3, 6},
                 {1, 6},
                 {0, 5}}};
    case 'T':
        return {{{0, 0}, {4, 0}}, {{2, 0}, {2, 6}}};
    case 'U':
        return {{{0, 0}, {0, 5}, {1, 6}, {3, 6}, {4, 5}, {4, 0}}};
    default:
        return {};
    }
}

double Advance(char letter) {
    return letter == ' ' ? kSpaceWidth : kGlyphWidth + kLetterGap;
}

} // namespace

Shape TextShape(const std::string& text, double left, double top, double unit, double strokeWidth) {
    Shape result = {[](double, double) { return 1e300; }, {left, top, left, top}};
    double x = left;
    for (char letter : text) {
        for (const std::vector<Point>& stroke : Glyph(letter)) {
            std::vector<Point> placed;
            for (const Point& p : stroke)
                placed.push_back({x + p.x * unit, top + p.y * unit});
            result = Union(result, Polyline(placed, strokeWidth));
        }
        x += Advance(letter) * unit;
    }
    return result;
}

double TextWidth(const std::string& text, double unit) {
    double width = 0;
    for (char letter : text)
        width += Advance(letter);
    return text.empty() ? 0 : (width - kLetterGap) * unit;
}
