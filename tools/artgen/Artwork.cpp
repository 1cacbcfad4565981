/*
 * Draws the skin artwork as rasters: a background with a dark rounded frame, a gradient header
 * band with arcs, an emblem and a title, and a sunken panel, with every pixel outside the rounded
 * outline set to kKeyColor; button faces in four states with one of three symbols; and icons of
 * the same parcel emblem. DrawButton starts from a copy of an already drawn background at `place`,
 * so the background has to be drawn first. TitleProblem checks a title against the stroke font and
 * the title line's room before DrawBackground draws it, and IsOutsideOutline applies the same
 * outline test that DrawBackground uses for the key colour.
 */
#include "Artwork.h"
#include "StrokeFont.h"

#include <cmath>

namespace Art {

namespace {

// The inner body and the bevel use radii of 17 and 16.5 with insets of 1 and 1.5, so their corners
// run parallel to this outer one.
const double kCornerRadius = 18;
// The header band covers rows 0 to 61; the two-row accent strip starts at this row, and the body
// gradient starts here as well.
const int kHeaderBottom = 62;
const double kTitleTop = 25;
// The same unit and stroke go to TextWidth in TitleProblem and to TextShape in DrawBackground, so
// the width that is checked is the width that gets drawn.
const double kTitleUnit = 2;
const double kTitleStroke = 1.7;

// Colours of the frame and the header.
const Color kFrameDark = Rgb(26, 44, 66);
const Color kHeaderTop = Rgb(52, 112, 166);
const Color kHeaderBottomColor = Rgb(18, 58, 98);
const Color kAccentTop = Rgb(250, 176, 72);
const Color kAccentBottom = Rgb(206, 118, 28);
const Color kBodyTop = Rgb(241, 243, 246);
const Color kBodyBottom = Rgb(210, 215, 223);
const Color kWhite = Rgb(255, 255, 255);
const Color kBlack = Rgb(0, 0, 0);

// The panel: a sunken well of the panel colour that holds the texts.
const double kPanelLeft = 14, kPanelTop = 70, kPanelRight = 396, kPanelBottom = 165;
const double kPanelRadius = 6;

// Shared by IsOutsideOutline and the key pass at the end of DrawBackground, so both judge the edge
// by the same shape.
Shape OuterShape() {
    return RoundedRect(0, 0, kWidth, kHeight, kCornerRadius);
}

// The emblem: a parcel seen from above at an angle, centred on (cx, cy),
// `size` from its top corner to its bottom corner.
void DrawParcel(Raster& r, double cx, double cy, double size, double outlineWidth) {
    // For a size of 36, s is 18 and w is 15.84: the top corner sits at cy-18, the bottom corner at
    // cy+18, and the four side corners at cy-9 and cy+9, 15.84 to either side.
    double s = size / 2;
    double w = s * 0.88;
    Point top = {cx, cy - s};
    Point upperLeft = {cx - w, cy - s / 2};
    Point upperRight = {cx + w, cy - s / 2};
    Point centre = {cx, cy};
    Point lowerLeft = {cx - w, cy + s / 2};
    Point lowerRight = {cx + w, cy + s / 2};
    Point bottom = {cx, cy + s};

    Shape silhouette = Polygon({top, upperRight, lowerRight, bottom, lowerLeft, upperLeft});
    // The dark silhouette is grown by outlineWidth and filled first, so the three faces painted
    // over it leave only a dark rim of that width.
    r.Fill(Grow(silhouette, outlineWidth), Solid(Rgb(92, 48, 10)));

    Shape lid = Polygon({top, upperRight, centre, upperLeft});
    Shape left = Polygon({upperLeft, centre, bottom, lowerLeft});
    Shape right = Polygon({centre, upperRight, lowerRight, bottom});
    r.Fill(lid, VerticalGradient({{cy - s, Rgb(255, 222, 150)}, {cy, Rgb(250, 196, 104)}}));
    r.Fill(left, VerticalGradient({{cy - s / 2, Rgb(244, 164, 62)}, {cy + s, Rgb(222, 136, 40)}}));
    r.Fill(right, VerticalGradient({{cy - s / 2, Rgb(206, 118, 30)}, {cy + s, Rgb(170, 90, 20)}}));

    // Tape across the lid and down the front-left face.
    auto mid = [](Point a, Point b) { return Point{(a.x + b.x) / 2, (a.y + b.y) / 2}; };
    Point lidFar = mid(top, upperRight);
    Point lidNear = mid(upperLeft, centre);
    Point faceBottom = mid(lowerLeft, bottom);
    // The tape is 22% of the half size wide, for example 3.96 when s is 18.
    double tape = s * 0.22;
    // Each tape line is clipped to its own face, so the tape bends at the edge the lid shares with
    // the left face.
    Shape tapeShape = Union(Intersect(Line(lidFar, lidNear, tape), lid),
                            Intersect(Line(lidNear, faceBottom, tape), left));
    r.Fill(tapeShape, Solid(Rgb(255, 240, 205)), 0.75);

    // A soft edge light along the lid's two front edges.
    r.Fill(Intersect(Outline(lid, std::fmax(0.8, s * 0.06)), Union(left, right)), Solid(kWhite),
           0.35);
}

} // namespace

bool IsOutsideOutline(int x, int y) {
    // A pixel counts as outside when less than half of it is covered by the outer rounded
    // rectangle.
    return Coverage(OuterShape(), x, y) < 0.5;
}

std::string TitleProblem(const std::string& title) {
    // The first letter without a glyph decides the message: a printable ASCII letter is named, and
    // any other byte gets the generic message.
    for (char letter : title) {
        if (!HasGlyph(letter)) {
            unsigned char code = static_cast<unsigned char>(letter);
            return code >= 0x20 && code < 0x7F
                       ? std::string("the title font has no '") + letter + "'"
                       : "the title font draws printable ASCII characters only";
        }
    }
    double width = TextWidth(title, kTitleUnit) + kTitleStroke;
    double room = kTitleRight - kTitleLeft;
    // In the message the measured width is rounded to the nearest pixel while the room is
    // truncated.
    if (width > room)
        return "too wide for the art: " + std::to_string(int(width + 0.5)) + " pixels, and the " +
               "title line has room for " + std::to_string(int(room)) +
               " (about 24 capitals); shorten it";
    // An empty string means the title can be drawn.
    return std::string();
}

Raster DrawBackground(const std::string& titleText) {
    // Every fill below lies inside the inner shape, inset by one pixel, so the starting frame
    // colour stays as a one-pixel dark outline.
    Raster r(kWidth, kHeight, kFrameDark);
    Shape inner = RoundedRect(1, 1, kWidth - 1, kHeight - 1, kCornerRadius - 1);

    // Body and header band.
    r.Fill(inner, VerticalGradient({{kHeaderBottom, kBodyTop}, {kHeight, kBodyBottom}}));
    Shape header = Intersect(inner, Rect(0, 0, kWidth, kHeaderBottom));
    r.Fill(header, VerticalGradient({{0, kHeaderTop}, {kHeaderBottom, kHeaderBottomColor}}));
    // A white gloss over the header fades from 10% at the top to nothing at row 30.
    r.Fill(header, VerticalGradient({{0, WithAlpha(kWhite, 0.10)}, {30, WithAlpha(kWhite, 0.0)}}));
    // Sweeping arcs across the right of the band, and a crescent of light.
    r.Fill(Intersect(header, Subtract(Circle(300, 330, 300), Circle(330, 352, 304))), Solid(kWhite),
           0.10);
    // With i from 0 to 2 the arcs have centres (300,336), (312,346) and (324,356), radii 306, 316
    // and 326, and alpha 0.16, 0.12 and 0.08.
    for (int i = 0; i < 3; ++i)
        r.Fill(Intersect(header, Outline(Circle(300 + 12 * i, 336 + 10 * i, 306 + 10 * i), 1.2)),
               Solid(kWhite), 0.16 - 0.04 * i);
    r.Fill(Rect(1, kHeaderBottom, kWidth - 1, kHeaderBottom + 2),
           VerticalGradient({{kHeaderBottom, kAccentTop}, {kHeaderBottom + 2, kAccentBottom}}));

    // Emblem, on a faint disc.
    r.Fill(Circle(44, 31, 25), Solid(kWhite), 0.10);
    r.Fill(Outline(Circle(44, 31, 25), 1.2), Solid(kWhite), 0.18);
    // The parcel is 36 tall, centred on the same point as the disc of radius 25, so it stays
    // inside the disc.
    DrawParcel(r, 44, 31, 36, 1.0);

    // The title, with a faint shadow below it.
    Shape title = TextShape(titleText, kTitleLeft, kTitleTop, kTitleUnit, kTitleStroke);
    // The shadow is filled first, one pixel lower, so the title drawn over it leaves the shadow
    // showing only below the strokes.
    r.Fill(Translate(title, 0, 1), Solid(kBlack), 0.25);
    r.Fill(title, Solid(kWhite), 0.95);

    // Bevel: a light line just inside the dark outline.
    r.Fill(Outline(RoundedRect(1.5, 1.5, kWidth - 1.5, kHeight - 1.5, kCornerRadius - 1.5), 1),
           VerticalGradient({{0, WithAlpha(kWhite, 0.45)},
                             {kHeaderBottom, WithAlpha(kWhite, 0.15)},
                             {kHeaderBottom + 2, WithAlpha(kWhite, 0.9)},
                             {kHeight, WithAlpha(kWhite, 0.6)}}));

    // The panel: a highlight below it, a darker rim, the flat panel colour
    // and a soft shadow inside its top edge.
    r.Fill(RoundedRect(kPanelLeft - 1, kPanelTop - 1, kPanelRight + 1, kPanelBottom + 2,
                       kPanelRadius + 1),
           Solid(kWhite), 0.9);
    r.Fill(RoundedRect(kPanelLeft - 1, kPanelTop - 1, kPanelRight + 1, kPanelBottom + 1,
                       kPanelRadius + 1),
           VerticalGradient({{kPanelTop, Rgb(138, 146, 158)}, {kPanelBottom, Rgb(168, 174, 183)}}));
    Shape panel = RoundedRect(kPanelLeft, kPanelTop, kPanelRight, kPanelBottom, kPanelRadius);
    r.Fill(panel, Solid(kPanelColor));
    // A black shade runs inside the panel's top four rows, from 16% down to nothing.
    r.Fill(Intersect(panel, Rect(0, kPanelTop, kWidth, kPanelTop + 4)),
           VerticalGradient(
               {{kPanelTop, WithAlpha(kBlack, 0.16)}, {kPanelTop + 4, WithAlpha(kBlack, 0.0)}}));

    // Outside the outline: the key colour, exact, never blended.
    for (int y = 0; y < kHeight; ++y)
        for (int x = 0; x < kWidth; ++x)
            if (IsOutsideOutline(x, y))
                r.Set(x, y, kKeyColor);
    return r;
}

namespace {

Color Greyed(Color c) {
    // The grey level weights red, green and blue by 0.30, 0.59 and 0.11 and keeps the alpha; that
    // grey is then mixed with a light grey at 0.55.
    double luma = 0.30 * c.r + 0.59 * c.g + 0.11 * c.b;
    return Mix({luma, luma, luma, c.a}, Rgb(236, 238, 241), 0.55);
}

// Paints a symbol part, greyed when the button is disabled.
Paint Tone(Paint paint, bool greyed) {
    if (!greyed)
        return paint;
    // The lambda keeps its own copy of `paint`, so the returned Paint does not depend on the
    // argument.
    return [paint](double x, double y) { return Greyed(paint(x, y)); };
}

void DrawCross(Raster& r, double cx, double cy, bool greyed) {
    double d = 7;
    Shape cross = Union(Line({cx - d, cy - d}, {cx + d, cy + d}, 5.2),
                        Line({cx - d, cy + d}, {cx + d, cy - d}, 5.2));
    r.Fill(Grow(cross, 1.0), Tone(Solid(Rgb(128, 22, 18)), greyed));
    r.Fill(cross, Tone(VerticalGradient({{cy - d, Rgb(246, 98, 78)}, {cy + d, Rgb(196, 32, 26)}}),
                       greyed));
}

void DrawChevrons(Raster& r, double cx, double cy, bool greyed) {
    Shape chevrons = Union(Polyline({{cx - 8, cy - 7}, {cx - 1, cy}, {cx - 8, cy + 7}}, 4.6),
                           Polyline({{cx + 1, cy - 7}, {cx + 8, cy}, {cx + 1, cy + 7}}, 4.6));
    r.Fill(Grow(chevrons, 1.0), Tone(Solid(Rgb(14, 82, 30)), greyed));
    r.Fill(
        chevrons,
        Tone(VerticalGradient({{cy - 7, Rgb(96, 196, 100)}, {cy + 7, Rgb(30, 128, 46)}}), greyed));
}

void DrawMagnifier(Raster& r, double cx, double cy, bool greyed) {
    double lx = cx - 2.5, ly = cy - 2.5, radius = 6.2;
    Shape handle = Line({lx + 5.2, ly + 5.2}, {cx + 8, cy + 8}, 4.4);
    Shape rim = Outline(Circle(lx, ly, radius), 2.6);
    r.Fill(Grow(Union(handle, Circle(lx, ly, radius + 1.3)), 1.0),
           Tone(Solid(Rgb(36, 44, 58)), greyed));
    r.Fill(Circle(lx, ly, radius), Tone(VerticalGradient({{ly - radius, Rgb(226, 240, 255)},
                                                          {ly + radius, Rgb(150, 194, 238)}}),
                                        greyed));
    r.Fill(Intersect(Circle(lx - 1.6, ly - 1.8, 2.6), Circle(lx, ly, radius - 1)), Solid(kWhite),
           greyed ? 0.4 : 0.8);
    r.Fill(rim, Tone(VerticalGradient(
                         {{ly - radius, Rgb(128, 140, 158)}, {ly + radius, Rgb(70, 80, 98)}}),
                     greyed));
    r.Fill(handle,
           Tone(VerticalGradient({{cy, Rgb(120, 84, 52)}, {cy + 8, Rgb(78, 50, 28)}}), greyed));
}

} // namespace

Raster DrawButton(const Raster& background, const Area& place, Symbol symbol, ButtonState state) {
    Raster r(kButtonWidth, kButtonHeight, kWhite);
    r.CopyFrom(background, place.left, place.top);

    // The outermost ring of pixels stays the background's, and the bottom
    // row above it takes the raised states' drop shadow.
    const double w = kButtonWidth, h = kButtonHeight - 1, radius = 6;
    Shape frame = RoundedRect(1, 1, w - 1, h - 1, radius);
    Shape face = RoundedRect(2, 2, w - 2, h - 2, radius - 1);
    Shape innerEdge = Outline(RoundedRect(2.5, 2.5, w - 2.5, h - 2.5, radius - 1.5), 1);
    bool greyed = state == ButtonState::Disabled;
    // A pressed button draws its symbol one pixel right and one pixel down, which makes it look
    // pushed in.
    double shift = state == ButtonState::Pressed ? 1 : 0;

    switch (state) {
    case ButtonState::Normal:
    case ButtonState::Focus: {
        bool lit = state == ButtonState::Focus;
        // The raised states get a drop shadow: the frame moved one row down at 10% black, showing
        // only below the frame.
        r.Fill(Translate(frame, 0, 1), Solid(kBlack), 0.10);
        r.Fill(frame, Solid(lit ? Rgb(36, 98, 160) : Rgb(84, 96, 114)));
        // Stops at h/2 and h/2+0.01 make a sharp step at mid-height instead of a smooth blend,
        // which splits the face into a gloss half and a lower half.
        r.Fill(face, lit ? VerticalGradient({{2, Rgb(255, 255, 255)},
                                             {h / 2, Rgb(240, 247, 255)},
                                             {h / 2 + 0.01, Rgb(224, 237, 252)},
                                             {h - 2, Rgb(208, 226, 248)}})
                         : VerticalGradient({{2, Rgb(253, 253, 254)},
                                             {h / 2, Rgb(238, 241, 245)},
                                             {h / 2 + 0.01, Rgb(226, 230, 236)},
                                             {h - 2, Rgb(212, 218, 226)}}));
        r.Fill(innerEdge, lit ? Solid(Rgb(116, 178, 240))
                              : VerticalGradient({{2, WithAlpha(kWhite, 1.0)},
                                                  {h - 2, WithAlpha(kWhite, 0.3)}}));
        break;
    }
    case ButtonState::Pressed:
        r.Fill(frame, Solid(Rgb(66, 78, 96)));
        r.Fill(face, VerticalGradient({{2, Rgb(194, 201, 211)}, {h - 2, Rgb(224, 228, 234)}}));
        // The pressed look shades only the upper half of the two inner rings, fading from the top
        // edge.
        r.Fill(Intersect(innerEdge, Rect(0, 0, w, h / 2)),
               VerticalGradient({{2, WithAlpha(kBlack, 0.22)}, {h / 2, WithAlpha(kBlack, 0.0)}}));
        r.Fill(Intersect(Outline(RoundedRect(3.5, 3.5, w - 3.5, h - 3.5, radius - 2.5), 1),
                         Rect(0, 0, w, h / 2)),
               VerticalGradient({{3, WithAlpha(kBlack, 0.08)}, {h / 2, WithAlpha(kBlack, 0.0)}}));
        break;
    case ButtonState::Disabled:
        // The disabled look is flat: no shadow, gradient or inner edge, and the symbol is greyed
        // by Tone.
        r.Fill(frame, Solid(Rgb(166, 172, 181)));
        r.Fill(face, Solid(Rgb(229, 231, 234)));
        break;
    }

    double cx = w / 2 + shift, cy = h / 2 + shift;
    switch (symbol) {
    case Symbol::Cancel:
        DrawCross(r, cx, cy, greyed);
        break;
    case Symbol::Continue:
        DrawChevrons(r, cx, cy, greyed);
        break;
    case Symbol::Browse:
        DrawMagnifier(r, cx, cy, greyed);
        break;
    }
    return r;
}

Raster DrawIcon(int size) {
    // The icon starts fully transparent, so only the parcel is visible.
    Raster r(size, size, {0, 0, 0, 0});
    double s = size;
    // Drawing the parcel at size-2.2 leaves 1.1 pixels each side for the grown outline; the
    // outline is 1.0 wide at 32 and up and 0.7 below, so a 16-pixel icon gets a 13.8 parcel.
    DrawParcel(r, s / 2, s / 2, s - 2.2, s >= 32 ? 1.0 : 0.7);
    return r;
}

} // namespace Art
