#ifndef SKIN_SKINBITMAP_H
#define SKIN_SKINBITMAP_H

#include <windows.h>

// The skin's bitmap `id` as a DIB section, which keeps the art's exact
// colours on any display: the ordinary bitmap resource of that id where the
// module has one (a program's own art, the tests' fixtures), else bitmap
// `id` of the module's packed art (PackedArt.h). NULL when there is neither.
// The module is the application's resource module unless given; its art is
// expanded once and kept for the process, another module's each time. The
// caller owns the bitmap.
HBITMAP LoadSkinBitmap(UINT id, HINSTANCE module = NULL);

#endif
