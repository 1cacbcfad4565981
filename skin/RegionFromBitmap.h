#ifndef SKIN_REGIONFROMBITMAP_H
#define SKIN_REGIONFROMBITMAP_H

#include <windows.h>

// A region of every pixel of `bitmap` whose colour lies outside the key's
// tolerance band, or null when it cannot be built. With `collectOpaque` false
// only the key-coloured runs are described and the result is their XOR with
// the full rectangle, which keeps the rectangle count small for bitmaps with
// little key colour (a skin's rounded corners); with true the other runs are
// collected directly. Same region either way; the caller owns it.
HRGN CreateRegionFromBitmap(HBITMAP bitmap, COLORREF key, bool collectOpaque);

#endif
