#ifndef ARTGEN_STROKEFONT_H
#define ARTGEN_STROKEFONT_H

#include "Shape.h"

#include <string>

// A tiny built-in font of straight strokes with chamfered corners: the
// printable ASCII characters, small letters as small capitals. Each glyph is
// drawn on a grid 4 units wide and 6 high (a comma's tail reaches 7); `unit`
// is the grid step in pixels and (left, top) the top-left corner of the first
// glyph. Characters it does not know are left blank.
Shape TextShape(const std::string& text, double left, double top, double unit, double strokeWidth);

// Whether the font draws `letter` (the space counts).
bool HasGlyph(char letter);

// Width in pixels of the text as TextShape lays it out.
double TextWidth(const std::string& text, double unit);

#endif
