/*
 * Turns text into one signed-distance Shape made of thick strokes. Each character maps to
 * polylines on a 4 by 6 grid. TextShape scales each polyline by `unit`, shifts it to the pen
 * position, thickens it with Polyline and unions it into the result, then moves the pen by
 * Advance. TextWidth sums the same advances, so its measure matches TextShape's layout. HasGlyph
 * uses the same lookup as drawing.
 */
#include "StrokeFont.h"

#include <vector>

namespace {

// All three are grid units, multiplied by `unit` when placed. A drawn character steps the pen 4 +
// 2.2 = 6.2 units and a space steps it 3.
const double kGlyphWidth = 4;
const double kLetterGap = 2.2;
const double kSpaceWidth = 3;

// Each inner vector is one polyline whose points are joined in order. Separate strokes are not
// connected to each other.
typedef std::vector<std::vector<Point>> Strokes;

// Coordinates run right and down from the glyph's top-left corner, with y = 6 as the baseline.
// Closed outlines such as 'O', 'D' and the boxes of '%' repeat their first point to close the
// loop. Dots are strokes 0.4 long whose round caps make them look round.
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
    case 'B':
        return {{{0, 0}, {0, 6}, {3, 6}, {4, 5}, {4, 4}, {3, 3}, {0, 3}},
                {{0, 0}, {3, 0}, {4, 1}, {4, 2}, {3, 3}}};
    case 'D':
        return {{{0, 0}, {0, 6}, {2, 6}, {4, 4}, {4, 2}, {2, 0}, {0, 0}}};
    case 'F':
        return {{{4, 0}, {0, 0}, {0, 6}}, {{0, 3}, {3, 3}}};
    case 'G':
        return {{{4, 1}, {3, 0}, {1, 0}, {0, 1}, {0, 5}, {1, 6}, {3, 6}, {4, 5}, {4, 3}, {2, 3}}};
    case 'I':
        return {{{1, 0}, {3, 0}}, {{2, 0}, {2, 6}}, {{1, 6}, {3, 6}}};
    case 'J':
        return {{{1, 0}, {4, 0}}, {{3, 0}, {3, 5}, {2, 6}, {1, 6}, {0, 5}}};
    case 'K':
        return {{{0, 0}, {0, 6}}, {{4, 0}, {0, 4}}, {{1.5, 2.5}, {4, 6}}};
    case 'M':
        return {{{0, 6}, {0, 0}, {2, 3}, {4, 0}, {4, 6}}};
    case 'O':
        return {{{1, 0}, {3, 0}, {4, 1}, {4, 5}, {3, 6}, {1, 6}, {0, 5}, {0, 1}, {1, 0}}};
    case 'Q':
        return {{{1, 0}, {3, 0}, {4, 1}, {4, 5}, {3, 6}, {1, 6}, {0, 5}, {0, 1}, {1, 0}},
                {{2.5, 4.5}, {4, 6}}};
    case 'V':
        return {{{0, 0}, {2, 6}, {4, 0}}};
    case 'W':
        return {{{0, 0}, {1, 6}, {2, 2.5}, {3, 6}, {4, 0}}};
    case 'X':
        return {{{0, 0}, {4, 6}}, {{4, 0}, {0, 6}}};
    case 'Y':
        return {{{0, 0}, {2, 3}, {4, 0}}, {{2, 3}, {2, 6}}};
    case 'Z':
        return {{{0, 0}, {4, 0}, {0, 6}, {4, 6}}};
    case '0':
        return {{{1, 0}, {3, 0}, {4, 1}, {4, 5}, {3, 6}, {1, 6}, {0, 5}, {0, 1}, {1, 0}},
                {{0.8, 4.6}, {3.2, 1.4}}};
    case '1':
        return {{{1, 1}, {2, 0}, {2, 6}}, {{1, 6}, {3, 6}}};
    case '2':
        return {{{0, 1}, {1, 0}, {3, 0}, {4, 1}, {4, 2}, {0, 6}, {4, 6}}};
    case '3':
        return {{{0, 1}, {1, 0}, {3, 0}, {4, 1}, {4, 2}, {3, 3}, {4, 4}, {4, 5}, {3, 6}, {1, 6}, {0, 5}},
                {{1.5, 3}, {3, 3}}};
    case '4':
        return {{{3, 6}, {3, 0}, {0, 4}, {4, 4}}};
    case '5':
        return {{{4, 0}, {0, 0}, {0, 3}, {3, 3}, {4, 4}, {4, 5}, {3, 6}, {0, 6}}};
    case '6':
        return {{{4, 1}, {3, 0}, {1, 0}, {0, 1}, {0, 5}, {1, 6}, {3, 6}, {4, 5}, {4, 4}, {3, 3}, {0, 3}}};
    case '7':
        return {{{0, 0}, {4, 0}, {1.5, 6}}};
    case '8':
        return {{{1, 3}, {0, 2}, {0, 1}, {1, 0}, {3, 0}, {4, 1}, {4, 2}, {3, 3}, {1, 3},
                 {0, 4}, {0, 5}, {1, 6}, {3, 6}, {4, 5}, {4, 4}, {3, 3}}};
    case '9':
        return {{{0, 5}, {1, 6}, {3, 6}, {4, 5}, {4, 1}, {3, 0}, {1, 0}, {0, 1}, {0, 2}, {1, 3}, {4, 3}}};
    case '!':
        return {{{2, 0}, {2, 4}}, {{2, 5.6}, {2, 6}}};
    case '"':
        return {{{1, 0}, {1, 1.5}}, {{3, 0}, {3, 1.5}}};
    case '#':
        return {{{1, 1}, {1, 5}}, {{3, 1}, {3, 5}}, {{0, 2}, {4, 2}}, {{0, 4}, {4, 4}}};
    case '$':
        return {{{4, 1.5}, {3, 1}, {1, 1}, {0, 2}, {1, 3}, {3, 3}, {4, 4}, {3, 5}, {1, 5}, {0, 4.5}},
                {{2, 0}, {2, 6}}};
    case '%':
        return {{{0, 6}, {4, 0}},
                {{0, 0}, {1, 0}, {1, 1}, {0, 1}, {0, 0}},
                {{3, 5}, {4, 5}, {4, 6}, {3, 6}, {3, 5}}};
    case '&':
        return {{{4, 6}, {1, 2}, {1, 1}, {2, 0}, {3, 1}, {3, 2}, {0, 4}, {0, 5}, {1, 6}, {2, 6}, {4, 4}}};
    case '\'':
        return {{{2, 0}, {2, 1.5}}};
    case '(':
        return {{{3, 0}, {1.5, 1.5}, {1.5, 4.5}, {3, 6}}};
    case ')':
        return {{{1, 0}, {2.5, 1.5}, {2.5, 4.5}, {1, 6}}};
    case '*':
        return {{{2, 1}, {2, 5}}, {{0.5, 2}, {3.5, 4}}, {{0.5, 4}, {3.5, 2}}};
    case '+':
        return {{{2, 1.5}, {2, 4.5}}, {{0.5, 3}, {3.5, 3}}};
    case ',':
        return {{{2, 5.5}, {2, 6}, {1.3, 7}}};
    case '-':
        return {{{1, 3}, {3, 3}}};
    case '.':
        return {{{2, 5.6}, {2, 6}}};
    case '/':
        return {{{0, 6}, {4, 0}}};
    case ':':
        return {{{2, 1.6}, {2, 2}}, {{2, 5.6}, {2, 6}}};
    case ';':
        return {{{2, 1.6}, {2, 2}}, {{2, 5.5}, {2, 6}, {1.3, 7}}};
    case '<':
        return {{{3.5, 1}, {0.5, 3}, {3.5, 5}}};
    case '=':
        return {{{0.5, 2}, {3.5, 2}}, {{0.5, 4}, {3.5, 4}}};
    case '>':
        return {{{0.5, 1}, {3.5, 3}, {0.5, 5}}};
    case '?':
        return {{{0, 1}, {1, 0}, {3, 0}, {4, 1}, {4, 2}, {2, 3.5}, {2, 4}}, {{2, 5.6}, {2, 6}}};
    case '@':
        return {{{3, 4}, {3, 2}, {1.5, 2}, {1.5, 4}, {3, 4}, {4, 3.5}, {4, 1}, {3, 0}, {1, 0},
                 {0, 1}, {0, 5}, {1, 6}, {4, 6}}};
    case '[':
        return {{{3, 0}, {1.5, 0}, {1.5, 6}, {3, 6}}};
    case '\\':
        return {{{0, 0}, {4, 6}}};
    case ']':
        return {{{1, 0}, {2.5, 0}, {2.5, 6}, {1, 6}}};
    case '^':
        return {{{0.5, 2}, {2, 0}, {3.5, 2}}};
    case '_':
        return {{{0, 6}, {4, 6}}};
    case '`':
        return {{{1.5, 0}, {2.5, 1}}};
    case '{':
        return {{{3, 0}, {2, 0.5}, {2, 2.5}, {1, 3}, {2, 3.5}, {2, 5.5}, {3, 6}}};
    case '|':
        return {{{2, 0}, {2, 6}}};
    case '}':
        return {{{1, 0}, {2, 0.5}, {2, 2.5}, {3, 3}, {2, 3.5}, {2, 5.5}, {1, 6}}};
    case '~':
        return {{{0.5, 3.5}, {1.5, 2.5}, {2.5, 3.5}, {3.5, 2.5}}};
    // Unknown characters, the space among them, get no strokes, but Advance still moves the pen
    // past them.
    default:
        return {};
    }
}

// Small letters are small capitals: the capital's strokes, a quarter lower
// and a little narrower, standing on the same baseline.
Strokes LetterStrokes(char letter) {
    // Only 'a' to 'z' are remapped. Every other character, including anything outside ASCII, goes
    // straight to Glyph.
    if (letter < 'a' || letter > 'z')
        return Glyph(letter);
    Strokes strokes = Glyph(char(letter - 'a' + 'A'));
    for (std::vector<Point>& stroke : strokes)
        for (Point& p : stroke)
            p = {0.3 + p.x * 0.85, 1.5 + p.y * 0.75};
    return strokes;
}

// Every character other than the space takes a full cell plus the gap, whether or not it has
// strokes.
double Advance(char letter) {
    return letter == ' ' ? kSpaceWidth : kGlyphWidth + kLetterGap;
}

} // namespace

Shape TextShape(const std::string& text, double left, double top, double unit, double strokeWidth) {
    // The starting shape's distance is huge and positive everywhere, so it contains no point. The
    // first Union therefore yields only the strokes. Empty text returns this empty shape
    // unchanged.
    Shape result = {[](double, double) { return 1e300; }, {left, top, left, top}};
    double x = left;
    for (char letter : text) {
        for (const std::vector<Point>& stroke : LetterStrokes(letter)) {
            std::vector<Point> placed;
            for (const Point& p : stroke)
                placed.push_back({x + p.x * unit, top + p.y * unit});
            // The result nests one Union per stroke of the whole text.
            result = Union(result, Polyline(placed, strokeWidth));
        }
        // For "AB" at unit 2, A is drawn at `left` and B at left + 12.4.
        x += Advance(letter) * unit;
    }
    return result;
}

bool HasGlyph(char letter) {
    // The space has no strokes but counts as drawn. A small letter counts whenever its capital has
    // strokes.
    return letter == ' ' || !LetterStrokes(letter).empty();
}

double TextWidth(const std::string& text, double unit) {
    double width = 0;
    for (char letter : text)
        width += Advance(letter);
    // One gap is taken off the end so the width stops at the last glyph's cell. "HI" at unit 2
    // gives (6.2 + 6.2 - 2.2) * 2 = 20.4 pixels, with I's cell ending at 10.2 units. Stroke
    // thickness beyond the grid is not counted.
    return text.empty() ? 0 : (width - kLetterGap) * unit;
}
