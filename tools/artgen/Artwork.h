#ifndef ARTGEN_ARTWORK_H
#define ARTGEN_ARTWORK_H

#include "Raster.h"

#include <string>

// The launcher's pictures: the dialog's background, its buttons and its
// icon, all drawn from shapes. The dialog places its controls over the
// background at fixed pixel positions; the constants below are those places.
namespace Art {

const int kWidth = 410;
const int kHeight = 216;

// Right and bottom are exclusive.
struct Area {
    int left, top, right, bottom;
};

// Where the dialog writes its texts over the background: the read-only
// message edit and the download link. Both show the panel colour behind
// their text, so the bitmap must be exactly that colour there.
const Area kMessageArea = {22, 77, 388, 142};
const Area kLinkArea = {24, 143, 306, 158};

const int kButtonWidth = 70;
const int kButtonHeight = 36;
const Area kBrowseButton = {10, 173, 80, 209};
const Area kContinueButton = {255, 173, 325, 209};
const Area kCancelButton = {331, 173, 401, 209};

// The window region keeps every pixel outside the key colour's band.
const Color kKeyColor = {0, 255, 0, 1.0};
const Color kPanelColor = {204, 204, 204, 1.0};

enum class Symbol { Cancel, Continue, Browse };
enum class ButtonState { Normal, Pressed, Disabled, Focus };

// The header's title line, drawn in the stroke font from kTitleLeft; it
// must end before kTitleRight, clear of the rounded corner.
const char kDefaultTitle[] = "SETUP LAUNCHER";
const int kTitleLeft = 84;
const int kTitleRight = 392;

// Why `title` cannot be drawn as the title line (a character the font lacks,
// or more width than the header has), or empty when it can.
std::string TitleProblem(const std::string& title);

// The dialog's face, with the corners outside its rounded outline in the
// key colour.
Raster DrawBackground(const std::string& title = kDefaultTitle);

// Whether a pixel of the background lies outside the rounded outline and so
// must be key-coloured (cut out of the window).
bool IsOutsideOutline(int x, int y);

// One state of a button standing at `place` on `background`: the pixels
// around the button's own rounded shape are the background's, so the
// button sits on the dialog without a seam.
Raster DrawButton(const Raster& background, const Area& place, Symbol symbol, ButtonState state);

// The emblem on a transparent square, for the icon.
Raster DrawIcon(int size);

} // namespace Art

#endif
