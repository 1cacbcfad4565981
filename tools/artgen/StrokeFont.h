#ifndef ARTGEN_STROKEFONT_H
#define ARTGEN_STROKEFONT_H

#include "Shape.h"

#include <string>

// A tiny built-in font of straight strokes with chamfered corners, capitals
// only (the letters of the launcher's title and a few more). Each glyph is
// drawn on a grid 4 units wide and 6 high; `unit` is the grid step in pixels
// and (left, top) the top-left corner of the first glyph. Letters it does not
// know are left blank.
Shape TextShape(const std::string& text, double left, double top, double unit, double strokeWidth);

// Width in pixels of the text as TextShape lays it out.
double TextWidth(const std::string& text, double unit);

#endif
