#include "tools/setuppack/Branding.h"

#include "app/LauncherResources.h"
#include "skin/PackedArt.h"
#include "skin/RegionScan.h"
#include "tools/artgen/Artwork.h"
#include "tools/artgen/ImageFiles.h"
#include "tools/artgen/Palette.h"
#include "tools/setuppack/BitmapFile.h"
#include "tools/setuppack/ByteFields.h"
#include "tools/setuppack/EntryWriter.h"
#include "tools/setuppack/IconFile.h"
#include "tools/setuppack/MessageFit.h"
#include "tools/setuppack/PackedArtWriter.h"
#include "tools/setuppack/ResourceSection.h"
#include "tools/setuppack/StringTable.h"
#include "tools/setuppack/Utf16.h"
#include "tools/setuppack/VersionResource.h"

#include <algorithm>
#include <cstdio>
#include <set>

namespace {

const uint16_t kLanguage = 0x0409;
const uint16_t kVersionId = 1;
const unsigned long kKeyColorRef = 0x0000FF00; // RGB(0, 255, 0) as a COLORREF
// The launcher formats the greeting into 1024 characters: name, version,
// the line breaks and the greeting must fit with room to spare.
const size_t kMaxNameLength = 100;
const size_t kMaxGreetingLength = 800;
const size_t kMaxCompanyLength = 200;

const std::string kMessageRoom = "the dialog's message area (" + std::to_string(kMessageLines) +
                                 " lines of " + std::to_string(kMessageLineWidth) +
                                 " pixels in Arial 16)";

bool CheckText(const char* option, const std::string& text, size_t maxLength, std::string& error) {
    std::u16string wide;
    if (!ToUtf16(text, wide)) {
        error = std::string(option) + ": not UTF-8 text, or holds a control character";
        return false;
    }
    if (wide.size() > maxLength) {
        error = std::string(option) + ": longer than " + std::to_string(maxLength) + " characters";
        return false;
    }
    return true;
}

// The art as the window's region builder and the message area see it: the
// key colour exactly where the window is cut (its rounded corners), nowhere
// else, and the panel colour behind the texts.
bool CheckArt(const Bitmap& art, const std::string& what, std::string& error) {
    const KeyBand band = ToleranceBand(kKeyColorRef);
    const Rgb8 panel = ToRgb8(Art::kPanelColor);
    for (int y = 0; y < art.height; ++y) {
        for (int x = 0; x < art.width; ++x) {
            Rgb8 c = art.pixels[size_t(y) * art.width + x];
            bool key = IsKeyColoured(band, c.r, c.g, c.b);
            if (key != Art::IsOutsideOutline(x, y)) {
                char where[48];
                std::snprintf(where, sizeof where, " (%d, %d)", x, y);
                error = what + ": pixel" + where +
                        (key ? " is of the key colour RGB(0, 255, 0) or near it, which would cut "
                               "a hole in the window; only the four rounded corners may be"
                             : " lies in a rounded corner, which must be of the key colour "
                               "RGB(0, 255, 0)");
                return false;
            }
        }
    }
    for (const Art::Area& area : {Art::kMessageArea, Art::kLinkArea}) {
        for (int y = area.top; y < area.bottom; ++y) {
            for (int x = area.left; x < area.right; ++x) {
                if (art.pixels[size_t(y) * art.width + x] != panel) {
                    char where[160];
                    std::snprintf(where, sizeof where,
                                  ": the text area from (%d, %d) to (%d, %d) must be of the panel "
                                  "colour RGB(204, 204, 204); pixel (%d, %d) is not",
                                  area.left, area.top, area.right - 1, area.bottom - 1, x, y);
                    error = what + where;
                    return false;
                }
            }
        }
    }
    return true;
}

// The default art with `title` as its title line, as a bitmap resource.
Bitmap DrawTitledArt(const std::string& title) {
    IndexedImage image =
        Quantize(Art::DrawBackground(title), {ToRgb8(Art::kKeyColor), ToRgb8(Art::kPanelColor)});
    Bitmap bitmap;
    bitmap.width = image.width;
    bitmap.height = image.height;
    for (int y = 0; y < image.height; ++y)
        for (int x = 0; x < image.width; ++x)
            bitmap.pixels.push_back(image.At(x, y));
    std::vector<uint8_t> file = EncodeBmp8(image);
    bitmap.resource.assign(file.begin() + kBmpFileHeaderSize, file.end());
    return bitmap;
}

void SetResource(std::vector<Resource>& resources, uint16_t type, uint16_t name,
                 const std::vector<uint8_t>& data) {
    Resource* existing = FindResource(resources, type, name);
    if (existing) {
        existing->data = data;
        return;
    }
    Resource added;
    added.type = ResourceId::Number(type);
    added.name = ResourceId::Number(name);
    added.language = kLanguage;
    added.data = data;
    resources.push_back(added);
}

std::string CaptionOf(const BrandingOptions& options) {
    if (!options.title.empty())
        return options.title;
    return options.name + " Setup";
}

// The longest start of `name`, in characters, with which the greeting fits.
size_t RoomForName(const std::u16string& name, const std::u16string& version,
                   const std::u16string& greeting) {
    size_t length = name.size();
    while (length > 0 && !GreetingFits(name.substr(0, length), version, greeting))
        --length;
    return length;
}

// The name as the dialog's greeting shows it: whole when the greeting fits
// the message area; a name from the package shortened when not, said in
// `notes`; a name or greeting given as an option refused, with the room it
// has.
bool FitGreeting(const BrandingOptions& options, const std::u16string& name,
                 const std::u16string& version, const std::u16string& greeting,
                 std::u16string& shownName, std::vector<std::string>& notes, std::string& error) {
    shownName = name;
    if (GreetingFits(name, version, greeting))
        return true;
    std::u16string firstLine = name + u" ver. " + version;
    int nameLines = MessageLines(firstLine);
    int lines = MessageLines(GreetingMessage(name, version, greeting));
    // The greeting is to blame when the name takes its one line, or is not
    // the user's to change.
    bool greetingAtFault = !options.greeting.empty() &&
                           (nameLines == 1 || options.name.empty() || options.nameFromPackage);
    if (!options.name.empty() && options.nameFromPackage) {
        shownName = ShortenedName(name, version, greeting);
        if (!shownName.empty()) {
            notes.push_back("the package's name \"" + options.name + "\" is too long for " +
                            kMessageRoom + "; the dialog shows \"" + ToUtf8(shownName) +
                            "\", the file's details keep the whole name (--name sets another)");
            return true;
        }
        greetingAtFault = true;
    }
    if (greetingAtFault && !options.greeting.empty()) {
        error = "--greeting: too long for " + kMessageRoom + ": below \"" + ToUtf8(firstLine) +
                "\" and a blank line it takes " + std::to_string(MessageLines(greeting)) +
                " lines, and " + std::to_string(std::max(0, kMessageLines - nameLines - 1)) +
                " remain; the dialog would cut it, shorten it";
        return false;
    }
    error = "--name \"" + options.name + "\": too long for " + kMessageRoom + ": \"" +
            ToUtf8(firstLine) + "\" takes " + std::to_string(TextWidth(firstLine)) +
            " pixels, and with the greeting below it the message needs " + std::to_string(lines) +
            " lines, which the dialog would cut; the name has room for " +
            std::to_string(RoomForName(name, version, greeting)) + " characters here";
    return false;
}

void BrandStrings(const BrandingOptions& options, StringBlock& strings,
                  const std::u16string& shownName) {
    if (!options.name.empty()) {
        strings[IDS_PRODUCT] = shownName;
        strings[IDS_ANOTHER_INSTANCE] =
            u"Another instance of " + Wide(options.name) + u" Setup is already running.";
    }
    if (!options.name.empty() || !options.title.empty())
        strings[IDS_CAPTION] = Wide(CaptionOf(options));
    if (!options.greeting.empty())
        strings[IDS_GREETING] = Wide(options.greeting);
}

void BrandVersion(const BrandingOptions& options, VersionNode& root) {
    VersionNode* strings = ChildNode(root, u"StringFileInfo");
    VersionNode& table = strings->children.front();
    if (!options.version.empty()) {
        uint16_t parts[4];
        ParseVersion(options.version, parts);
        SetFixedVersion(root, parts);
        SetVersionString(table, u"FileVersion", Wide(options.version));
        SetVersionString(table, u"ProductVersion", Wide(options.version));
    }
    if (!options.name.empty())
        SetVersionString(table, u"ProductName", Wide(options.name));
    if (!options.name.empty() || !options.title.empty())
        SetVersionString(table, u"FileDescription", Wide(CaptionOf(options)));
    if (!options.company.empty())
        SetVersionString(table, u"CompanyName", Wide(options.company));
    else if (!options.name.empty())
        RemoveVersionString(table, u"CompanyName"); // the launcher's own maker is not the product's
    if (!options.copyright.empty())
        SetVersionString(table, u"LegalCopyright", Wide(options.copyright));
}

// Replaces the icon group and the icons it names; the new icons take the
// lowest ids no other icon holds.
void BrandIcon(const std::vector<IconImage>& images, std::vector<Resource>& resources) {
    Resource* group = FindResource(resources, kResourceGroupIcon, IDI_LAUNCHER);
    std::set<uint16_t> old;
    if (group)
        for (size_t at = 6; at + 14 <= group->data.size(); at += 14)
            old.insert(uint16_t(Get16(group->data, at + 12)));
    resources.erase(std::remove_if(resources.begin(), resources.end(),
                                   [&](const Resource& r) {
                                       return r.type == ResourceId::Number(kResourceIcon) &&
                                              r.name.name.empty() && old.count(r.name.number);
                                   }),
                    resources.end());
    std::set<uint16_t> taken;
    for (const Resource& r : resources)
        if (r.type == ResourceId::Number(kResourceIcon) && r.name.name.empty())
            taken.insert(r.name.number);
    std::vector<uint8_t> directory;
    Append16(directory, 0);
    Append16(directory, 1);
    Append16(directory, uint32_t(images.size()));
    uint16_t next = 1;
    for (const IconImage& image : images) {
        while (taken.count(next))
            ++next;
        Resource icon;
        icon.type = ResourceId::Number(kResourceIcon);
        icon.name = ResourceId::Number(next);
        icon.language = kLanguage;
        icon.data = image.data;
        resources.push_back(icon);
        directory.insert(directory.end(), image.entry.begin(), image.entry.end());
        Append16(directory, next);
        taken.insert(next);
    }
    SetResource(resources, kResourceGroupIcon, IDI_LAUNCHER, directory);
}

bool BrandArt(const Bitmap& art, std::vector<Resource>& resources, std::string& error) {
    // The art goes where the launcher's own is, packed with the buttons.
    Resource* packed = FindResource(resources, kResourceRcData, IDR_PACKED_ART);
    std::vector<PackedBitmap> bitmaps;
    if (!packed || !DecodePackedArt(packed->data, bitmaps)) {
        error = "the launcher holds no packed art to brand";
        return false;
    }
    auto background = std::find_if(bitmaps.begin(), bitmaps.end(),
                                   [](const PackedBitmap& b) { return b.id == IDD_LAUNCHER; });
    if (background == bitmaps.end())
        bitmaps.push_back({IDD_LAUNCHER, art.resource});
    else
        background->dib = art.resource;
    return EncodePackedArt(bitmaps, packed->data, error);
}

// What the options name besides texts, read and checked once: the icon's
// images, and the art from its file or drawn with the title (empty when
// neither is given).
struct BrandingFiles {
    std::vector<IconImage> icon;
    Bitmap art;
};

bool LoadBranding(const BrandingOptions& options, BrandingFiles& files, std::string& error) {
    // Texts from the package need not keep the options' limits: the dialog
    // shows the name shortened where it does not fit.
    if (!CheckText("--name", options.name,
                   options.nameFromPackage ? kMaxPackageTextLength : kMaxNameLength, error) ||
        !CheckText("--company", options.company,
                   options.companyFromPackage ? kMaxPackageTextLength : kMaxCompanyLength, error) ||
        !CheckText("--copyright", options.copyright, kMaxCompanyLength, error) ||
        !CheckText("--greeting", options.greeting, kMaxGreetingLength, error) ||
        !CheckText("--title", options.title, kMaxNameLength, error))
        return false;
    uint16_t parts[4];
    std::string problem;
    if (!options.version.empty() && !ParseVersion(options.version, parts, &problem)) {
        error = "--version " + options.version + ": " + problem +
                "; give a version such as 2.3, 2.3.1, v2.3.1 or 2.3.1-rc1 (parts 0 to 65535)";
        return false;
    }
    if (!options.icon.empty() && !ReadIcon(options.icon, files.icon, error))
        return false;
    if (!options.art.empty())
        return ReadBitmap(options.art, Art::kWidth, Art::kHeight, files.art, error) &&
               CheckArt(files.art, options.art, error);
    // Without --art the title is drawn as the art's title line.
    std::string drawn = options.title.empty() ? options.artTitle : options.title;
    if (!drawn.empty()) {
        std::string problem = Art::TitleProblem(drawn);
        if (!problem.empty()) {
            error = "--title \"" + drawn + "\": " + problem;
            return false;
        }
        files.art = DrawTitledArt(drawn);
        return CheckArt(files.art, "--title", error);
    }
    return true;
}

// ---- The entry signature.

// Where `bytes` hold the archive's entry signature first; npos when nowhere.
size_t FindSignature(const std::vector<uint8_t>& bytes) {
    const std::string plain = PlainEntrySignature();
    const std::vector<uint8_t> signature(plain.begin(), plain.end());
    auto found = std::search(bytes.begin(), bytes.end(), signature.begin(), signature.end());
    return found == bytes.end() ? std::string::npos : size_t(found - bytes.begin());
}

bool HoldsSignature(const std::vector<uint8_t>& bytes) {
    return FindSignature(bytes) != std::string::npos;
}

// The launcher takes the first entry signature in its own file for the start
// of its archive, so a launcher that branding gave one would refuse every
// setup packed on it as damaged. Refuses that, naming the option whose data
// brought the signature in: a text spells it in UTF-16, an icon's image holds
// it, or the packed art does.
bool CheckNoSignature(const BrandingOptions& options, const BrandingFiles& files,
                      std::vector<Resource>& resources, const std::vector<uint8_t>& launcher,
                      std::string& error) {
    size_t at = FindSignature(launcher);
    if (at == std::string::npos)
        return true;
    const std::string holds =
        " holds the archive's entry signature (the 16 bytes that open every entry), which the "
        "launcher would take for the start of its archive: the setup would never open";
    static const struct {
        const char* option;
        std::string BrandingOptions::*field;
    } kTexts[] = {
        {"--name", &BrandingOptions::name},       {"--version", &BrandingOptions::version},
        {"--company", &BrandingOptions::company}, {"--greeting", &BrandingOptions::greeting},
        {"--title", &BrandingOptions::title},     {"--copyright", &BrandingOptions::copyright},
    };
    for (const auto& text : kTexts)
        if (HoldsSignature(Utf16Bytes(options.*text.field))) {
            error = std::string(text.option) + ": the text, as UTF-16 in the launcher," + holds +
                    "; change the text";
            return false;
        }
    for (const IconImage& image : files.icon)
        if (HoldsSignature(image.data)) {
            error =
                "--icon " + options.icon + ": an image of the icon" + holds + "; use another icon";
            return false;
        }
    Resource* art = FindResource(resources, kResourceRcData, IDR_PACKED_ART);
    if (!files.art.resource.empty() && art && HoldsSignature(art->data)) {
        error = options.art.empty()
                    ? "--title \"" + (options.title.empty() ? options.artTitle : options.title) +
                          "\": the art drawn with this title, as packed into the launcher," +
                          holds + "; change the title"
                    : "--art " + options.art + ": the art, as packed into the launcher," + holds +
                          "; change a pixel of it";
        return false;
    }
    error = "the branded launcher, at offset " + std::to_string(at) + "," + holds +
            "; change the branding";
    return false;
}

} // namespace

std::string DefaultArtTitle(const std::string& name, const std::string& version) {
    uint16_t parts[4];
    if (!version.empty() && ParseVersion(version, parts)) {
        std::string title = name + " " + std::to_string(parts[0]) + "." + std::to_string(parts[1]);
        if (Art::TitleProblem(title).empty())
            return title;
    }
    return Art::TitleProblem(name).empty() ? name : std::string();
}

std::vector<std::string> Windows9xTextWarnings(const BrandingOptions& options) {
    const struct {
        const char* option;
        const std::string* text;
    } texts[] = {{"--name", &options.name},
                 {"--company", &options.company},
                 {"--greeting", &options.greeting},
                 {"--title", &options.title}};
    std::vector<std::string> warnings;
    for (const auto& text : texts)
        if (OutsideWindows1252(*text.text))
            warnings.push_back(std::string(text.option) + " \"" + *text.text +
                               "\": shows as '?' on Windows 95/98/Me (characters outside "
                               "Windows-1252)");
    return warnings;
}

bool CheckBranding(const BrandingOptions& options, std::string& error) {
    BrandingFiles files;
    return LoadBranding(options, files, error);
}

bool ApplyBranding(const BrandingOptions& options, std::vector<uint8_t>& launcher,
                   std::vector<std::string>& notes, std::string& error) {
    if (!options.Any())
        return true;
    BrandingFiles files;
    if (!LoadBranding(options, files, error))
        return false;
    std::vector<Resource> resources;
    std::string reason;
    if (!ReadResources(launcher, resources, reason)) {
        error = "the launcher's resources cannot be read: " + reason;
        return false;
    }
    // Strings 0 to 15 share the first block.
    Resource* block = FindResource(resources, kResourceString, 1);
    if (!block) {
        error = "the launcher has no string table";
        return false;
    }
    Resource* version = FindResource(resources, kResourceVersion, kVersionId);
    VersionNode root;
    size_t end = 0;
    if (!version || !ParseVersionNode(version->data, 0, version->data.size(), root, end) ||
        root.value.size() < kFixedVersionSize || Get32(root.value, 0) != kFixedVersionSignature) {
        error = "the launcher has no readable version resource";
        return false;
    }
    VersionNode* table = ChildNode(root, u"StringFileInfo");
    if (!table || table->children.empty()) {
        error = "the launcher's version resource has no strings";
        return false;
    }

    // The greeting as the dialog will show it, with the launcher's own texts
    // and version where the options give none.
    StringBlock strings = DecodeStringBlock(block->data);
    uint16_t parts[4];
    if (options.version.empty())
        GetFixedVersion(root, parts);
    else
        ParseVersion(options.version, parts);
    std::u16string shownName;
    if (!FitGreeting(options, options.name.empty() ? strings[IDS_PRODUCT] : Wide(options.name),
                     Wide(ShownVersion(parts)),
                     options.greeting.empty() ? strings[IDS_GREETING] : Wide(options.greeting),
                     shownName, notes, error))
        return false;

    BrandStrings(options, strings, shownName);
    block->data = EncodeStringBlock(strings);
    BrandVersion(options, root);
    version->data.clear();
    WriteVersionNode(root, version->data);
    if (!files.icon.empty())
        BrandIcon(files.icon, resources);
    if (!files.art.resource.empty() && !BrandArt(files.art, resources, error))
        return false;
    if (!WriteResources(launcher, resources, reason)) {
        error = "the launcher's resources cannot be rewritten: " + reason;
        return false;
    }
    return CheckNoSignature(options, files, resources, launcher, error);
}

std::vector<uint8_t> ArtTemplate() {
    // The stock art's own pixels wherever the title line leaves them, so that
    // art drawn on the template matches the stock art outside the header;
    // where the title was, the header as drawn without it. The drawn colours
    // are many, so the file has 24 bits.
    Raster titled = Art::DrawBackground(), plain = Art::DrawBackground("");
    IndexedImage stock = Quantize(titled, {ToRgb8(Art::kKeyColor), ToRgb8(Art::kPanelColor)});
    Bitmap art;
    art.width = stock.width;
    art.height = stock.height;
    for (int y = 0; y < art.height; ++y) {
        for (int x = 0; x < art.width; ++x) {
            const Color& a = titled.At(x, y);
            const Color& b = plain.At(x, y);
            bool same = a.r == b.r && a.g == b.g && a.b == b.b;
            art.pixels.push_back(same ? stock.At(x, y) : ToRgb8(b));
        }
    }
    return EncodeBmp24(art);
}
