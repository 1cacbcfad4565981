// artgen: draws the launcher's background, button and icon pictures and
// writes them as the resource files the launcher is built from: the bitmaps
// (to look at, and for the tests), the icon, and art.bin, the bitmaps packed
// as the launcher holds them (skin/PackedArt.h).
//
//     artgen OUTPUT_FOLDER
//
// The output is the same, byte for byte, on every run. Before writing, the
// background is checked the way the launcher will use it: only its corners
// may fall within the key colour's band, and the text areas must be exactly
// the panel colour.

#include "Artwork.h"
#include "ImageFiles.h"
#include "Palette.h"
#include "ZopfliStream.h"

#include "app/LauncherResources.h"
#include "skin/RegionScan.h"
#include "tools/setuppack/PackedArtWriter.h"

#include <cstdio>
#include <set>
#include <string>
#include <vector>

namespace {

const unsigned long kKeyColorRef = 0x0000FF00; // RGB(0, 255, 0) as a COLORREF
// A button's own colours need most of its palette.
const size_t kMaxColoursUnderButton = 64;

struct ButtonPicture {
    int id;
    Art::Symbol symbol;
    Art::ButtonState state;
    Art::Area place;
};

// Resource ids as the dialog asks for them: note that browse has disabled
// before pressed, and continue has focus before disabled.
const ButtonPicture kButtons[] = {
    {140, Art::Symbol::Cancel, Art::ButtonState::Normal, Art::kCancelButton},
    {141, Art::Symbol::Cancel, Art::ButtonState::Pressed, Art::kCancelButton},
    {142, Art::Symbol::Cancel, Art::ButtonState::Disabled, Art::kCancelButton},
    {143, Art::Symbol::Cancel, Art::ButtonState::Focus, Art::kCancelButton},
    {144, Art::Symbol::Continue, Art::ButtonState::Normal, Art::kContinueButton},
    {145, Art::Symbol::Continue, Art::ButtonState::Pressed, Art::kContinueButton},
    {146, Art::Symbol::Continue, Art::ButtonState::Focus, Art::kContinueButton},
    {147, Art::Symbol::Continue, Art::ButtonState::Disabled, Art::kContinueButton},
    {148, Art::Symbol::Browse, Art::ButtonState::Normal, Art::kBrowseButton},
    {149, Art::Symbol::Browse, Art::ButtonState::Disabled, Art::kBrowseButton},
    {150, Art::Symbol::Browse, Art::ButtonState::Pressed, Art::kBrowseButton},
    {151, Art::Symbol::Browse, Art::ButtonState::Focus, Art::kBrowseButton},
};

Raster ToRaster(const IndexedImage& image) {
    Raster r(image.width, image.height, Rgb(0, 0, 0));
    for (int y = 0; y < image.height; ++y) {
        for (int x = 0; x < image.width; ++x) {
            Rgb8 c = image.At(x, y);
            r.Set(x, y, Rgb(c.r, c.g, c.b));
        }
    }
    return r;
}

bool IsKey(const KeyBand& band, Rgb8 c) {
    return IsKeyColoured(band, c.r, c.g, c.b);
}

// Checks the written background as the window region builder and the
// dialog's text controls will see it. Prints each fault; true if none.
bool CheckBackground(const IndexedImage& image, int& keyPixels, int& keyRuns) {
    const KeyBand band = ToleranceBand(kKeyColorRef);
    const Rgb8 key = ToRgb8(Art::kKeyColor);
    const Rgb8 panel = ToRgb8(Art::kPanelColor);
    bool ok = true;
    keyPixels = 0;
    keyRuns = 0;
    for (int y = 0; y < image.height; ++y) {
        bool inRun = false;
        for (int x = 0; x < image.width; ++x) {
            Rgb8 c = image.At(x, y);
            bool cut = IsKey(band, c);
            if (cut != Art::IsOutsideOutline(x, y) || (cut && c != key)) {
                std::fprintf(stderr, "artgen: background pixel (%d, %d) is %d,%d,%d: %s\n", x, y,
                             c.r, c.g, c.b,
                             cut ? "cut out but not a corner or not exact key green"
                                 : "a corner pixel that is not key-coloured");
                ok = false;
            }
            keyPixels += cut;
            keyRuns += cut && !inRun;
            inRun = cut;
        }
    }
    for (const Art::Area& area : {Art::kMessageArea, Art::kLinkArea}) {
        for (int y = area.top; y < area.bottom; ++y) {
            for (int x = area.left; x < area.right; ++x) {
                if (image.At(x, y) != panel) {
                    std::fprintf(
                        stderr, "artgen: text area pixel (%d, %d) is not the panel colour\n", x, y);
                    ok = false;
                }
            }
        }
    }
    return ok;
}

// The colours of the background under a button: kept exact in the button's
// palette so that its edges meet the dialog without a seam.
std::vector<Rgb8> ColoursUnder(const Raster& background, const Art::Area& place) {
    std::set<std::vector<uint8_t>> seen;
    std::vector<Rgb8> colours;
    for (int y = place.top; y < place.bottom; ++y) {
        for (int x = place.left; x < place.right; ++x) {
            Rgb8 c = ToRgb8(background.At(x, y));
            if (seen.insert({c.r, c.g, c.b}).second)
                colours.push_back(c);
        }
    }
    return colours;
}

bool Write(const std::string& folder, const std::string& name, const std::vector<uint8_t>& bytes) {
    std::string path = folder + "/" + name;
    if (!WriteBytes(path, bytes)) {
        std::fprintf(stderr, "artgen: cannot write %s\n", path.c_str());
        return false;
    }
    return true;
}

} // namespace

int main(int argc, char** argv) {
    if (argc != 2) {
        std::fprintf(stderr, "usage: artgen OUTPUT_FOLDER\n");
        return 2;
    }
    const std::string folder = argv[1];

    IndexedImage background =
        Quantize(Art::DrawBackground(), {ToRgb8(Art::kKeyColor), ToRgb8(Art::kPanelColor)});
    int keyPixels = 0, keyRuns = 0;
    if (!CheckBackground(background, keyPixels, keyRuns))
        return 1;
    std::printf("background.bmp: %dx%d, %zu colours, %d key pixels in %d runs\n", background.width,
                background.height, background.palette.size(), keyPixels, keyRuns);

    // Buttons are drawn over the background as it is written, not as it
    // was drawn, so that their surroundings match it exactly.
    Raster written = ToRaster(background);
    std::vector<std::pair<std::string, std::vector<uint8_t>>> files;
    files.push_back({"background.bmp", EncodeBmp8(background)});
    for (const ButtonPicture& button : kButtons) {
        std::vector<Rgb8> under = ColoursUnder(written, button.place);
        if (under.size() > kMaxColoursUnderButton) {
            std::fprintf(stderr, "artgen: %zu colours under button %d leave too few for it\n",
                         under.size(), button.id);
            return 1;
        }
        IndexedImage image =
            Quantize(Art::DrawButton(written, button.place, button.symbol, button.state), under);
        std::string name = "button" + std::to_string(button.id) + ".bmp";
        std::printf("%s: %dx%d, %zu colours\n", name.c_str(), image.width, image.height,
                    image.palette.size());
        files.push_back({name, EncodeBmp8(image)});
    }
    files.push_back({"launcher.ico", EncodeIco({Art::DrawIcon(32), Art::DrawIcon(16)})});

    // What the launcher holds: the bitmaps above, compressed together, with
    // the smallest stream that zopfli finds.
    std::vector<PackedBitmap> bitmaps;
    for (const auto& file : files) {
        unsigned id = 0;
        if (file.first == "background.bmp")
            id = IDD_LAUNCHER; // the dialog's background has the dialog's id
        else if (std::sscanf(file.first.c_str(), "button%u.bmp", &id) != 1)
            continue;
        bitmaps.push_back({id, std::vector<uint8_t>(file.second.begin() + kBmpFileHeaderSize,
                                                    file.second.end())});
    }
    std::vector<uint8_t> packed;
    std::string error;
    if (!EncodePackedArt(bitmaps, packed, error, CompressWithZopfli)) {
        std::fprintf(stderr, "artgen: %s\n", error.c_str());
        return 1;
    }
    std::printf("art.bin: %zu bitmaps, %zu bytes\n", bitmaps.size(), packed.size());
    files.push_back({"art.bin", packed});

    for (const auto& file : files)
        if (!Write(folder, file.first, file.second))
            return 1;
    return 0;
}
