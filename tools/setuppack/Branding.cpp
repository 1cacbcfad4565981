#include "tools/setuppack/Branding.h"

#include "app/LauncherResources.h"
#include "skin/PackedArt.h"
#include "skin/RegionScan.h"
#include "tools/artgen/Artwork.h"
#include "tools/artgen/ImageFiles.h"
#include "tools/artgen/Palette.h"
#include "tools/setuppack/ByteFields.h"
#include "tools/setuppack/FileNames.h"
#include "tools/setuppack/PackedArtWriter.h"
#include "tools/setuppack/ResourceSection.h"

#include <algorithm>
#include <cstdio>
#include <set>

namespace {

const uint16_t kLanguage = 0x0409;
const uint16_t kVersionId = 1;
const uint32_t kFixedSignature = 0xFEEF04BDu;
const size_t kFixedSize = 52;
const size_t kBmpInfoHeader = 40;
const unsigned long kKeyColorRef = 0x0000FF00; // RGB(0, 255, 0) as a COLORREF
// The launcher formats the greeting into 1024 characters: name, version,
// the line breaks and the greeting must fit with room to spare.
const size_t kMaxNameLength = 100;
const size_t kMaxGreetingLength = 800;
const size_t kMaxCompanyLength = 200;
const size_t kMaxIconImages = 32;

// UTF-8 to UTF-16; false on malformed input or on a control character, which
// no caption or greeting line should hold.
bool ToUtf16(const std::string& text, std::u16string& out) {
    out.clear();
    for (size_t i = 0; i < text.size();) {
        unsigned char c = text[i];
        uint32_t code;
        size_t length;
        if (c < 0x80) {
            code = c;
            length = 1;
        } else if ((c & 0xE0) == 0xC0) {
            code = c & 0x1F;
            length = 2;
        } else if ((c & 0xF0) == 0xE0) {
            code = c & 0x0F;
            length = 3;
        } else if ((c & 0xF8) == 0xF0) {
            code = c & 0x07;
            length = 4;
        } else {
            return false;
        }
        if (text.size() - i < length)
            return false;
        for (size_t k = 1; k < length; ++k) {
            unsigned char next = text[i + k];
            if ((next & 0xC0) != 0x80)
                return false;
            code = (code << 6) | (next & 0x3F);
        }
        static const uint32_t kLeast[] = {0, 0, 0x80, 0x800, 0x10000};
        if (code < kLeast[length] || code > 0x10FFFF || (code >= 0xD800 && code < 0xE000))
            return false;
        if (code < 0x20 || (code >= 0x7F && code < 0xA0))
            return false;
        if (code >= 0x10000) {
            code -= 0x10000;
            out.push_back(char16_t(0xD800 + (code >> 10)));
            out.push_back(char16_t(0xDC00 + (code & 0x3FF)));
        } else {
            out.push_back(char16_t(code));
        }
        i += length;
    }
    return true;
}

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

std::u16string Wide(const std::string& text) {
    std::u16string wide;
    ToUtf16(text, wide);
    return wide;
}

// ---- The string table: blocks of 16 counted UTF-16 strings.

typedef std::vector<std::u16string> StringBlock;

StringBlock DecodeStringBlock(const std::vector<uint8_t>& data) {
    StringBlock block(16);
    size_t at = 0;
    for (size_t i = 0; i < 16 && at + 2 <= data.size(); ++i) {
        size_t length = Get16(data, at);
        at += 2;
        for (size_t k = 0; k < length && at + 2 <= data.size(); ++k, at += 2)
            block[i].push_back(char16_t(Get16(data, at)));
    }
    return block;
}

std::vector<uint8_t> EncodeStringBlock(const StringBlock& block) {
    std::vector<uint8_t> data;
    for (const std::u16string& text : block) {
        Append16(data, uint32_t(text.size()));
        for (char16_t c : text)
            Append16(data, c);
    }
    return data;
}

// ---- The version resource: a tree of nodes, each a key, a value and children.

struct VersionNode {
    std::u16string key;
    uint16_t type = 0;        // 1: the value is text
    uint16_t valueLength = 0; // as stored: characters for text, bytes otherwise
    std::vector<uint8_t> value;
    std::vector<VersionNode> children;
};

size_t Align4(size_t n) {
    return (n + 3) & ~size_t(3);
}

bool ParseVersionNode(const std::vector<uint8_t>& data, size_t at, size_t end, VersionNode& node,
                      size_t& next, int depth) {
    if (depth > 8 || at + 6 > end)
        return false;
    size_t length = Get16(data, at);
    if (length < 6 || length > end - at)
        return false;
    size_t nodeEnd = at + length;
    node.valueLength = uint16_t(Get16(data, at + 2));
    node.type = uint16_t(Get16(data, at + 4));
    size_t p = at + 6;
    for (;;) {
        if (p + 2 > nodeEnd)
            return false;
        char16_t c = char16_t(Get16(data, p));
        p += 2;
        if (!c)
            break;
        node.key.push_back(c);
    }
    p = Align4(p);
    size_t valueBytes = node.type == 1 ? size_t(node.valueLength) * 2 : node.valueLength;
    valueBytes = std::min(valueBytes, nodeEnd > p ? nodeEnd - p : 0);
    if (valueBytes)
        node.value.assign(data.begin() + p, data.begin() + p + valueBytes);
    p = Align4(p + valueBytes);
    while (p + 6 <= nodeEnd) {
        VersionNode child;
        size_t after;
        if (!ParseVersionNode(data, p, nodeEnd, child, after, depth + 1))
            return false;
        node.children.push_back(child);
        p = Align4(after);
    }
    next = nodeEnd;
    return true;
}

void WriteVersionNode(const VersionNode& node, std::vector<uint8_t>& out) {
    size_t start = out.size();
    Append16(out, 0);
    Append16(out, node.valueLength);
    Append16(out, node.type);
    for (char16_t c : node.key)
        Append16(out, c);
    Append16(out, 0);
    out.resize(Align4(out.size()), 0);
    out.insert(out.end(), node.value.begin(), node.value.end());
    for (const VersionNode& child : node.children) {
        out.resize(Align4(out.size()), 0);
        WriteVersionNode(child, out);
    }
    size_t length = out.size() - start;
    out[start] = uint8_t(length);
    out[start + 1] = uint8_t(length >> 8);
}

VersionNode* Child(VersionNode& node, const std::u16string& key) {
    for (VersionNode& child : node.children)
        if (child.key == key)
            return &child;
    return nullptr;
}

void SetVersionString(VersionNode& table, const std::u16string& key, const std::u16string& text) {
    VersionNode* entry = Child(table, key);
    if (!entry) {
        table.children.push_back(VersionNode());
        entry = &table.children.back();
        entry->key = key;
    }
    entry->type = 1;
    entry->valueLength = uint16_t(text.size() + 1);
    entry->value.clear();
    for (char16_t c : text)
        Append16(entry->value, c);
    Append16(entry->value, 0);
}

// ---- Pictures.

// An .ico file's images, each with the directory entry that describes it.
struct IconImage {
    std::vector<uint8_t> entry; // 12 bytes: width to size, as the group stores them
    std::vector<uint8_t> data;
};

bool ReadIcon(const std::string& path, std::vector<IconImage>& images, std::string& error) {
    std::vector<uint8_t> file;
    if (!ReadWholeFile(path, file, error))
        return false;
    error = path + ": not an icon file (.ico)";
    if (file.size() < 6 || Get16(file, 0) != 0 || Get16(file, 2) != 1)
        return false;
    size_t count = Get16(file, 4);
    if (count == 0 || count > kMaxIconImages || file.size() < 6 + 16 * count)
        return false;
    images.clear();
    for (size_t i = 0; i < count; ++i) {
        size_t e = 6 + 16 * i;
        uint32_t size = Get32(file, e + 8);
        uint32_t offset = Get32(file, e + 12);
        if (size < 8 || offset > file.size() || file.size() - offset < size)
            return false;
        IconImage image;
        image.entry.assign(file.begin() + e, file.begin() + e + 12);
        image.data.assign(file.begin() + offset, file.begin() + offset + size);
        static const uint8_t kPng[] = {0x89, 'P', 'N', 'G'};
        bool png = std::equal(kPng, kPng + 4, image.data.begin());
        if (!png && Get32(image.data, 0) != kBmpInfoHeader)
            return false;
        images.push_back(image);
    }
    error.clear();
    return true;
}

struct Bitmap {
    int width = 0, height = 0;
    std::vector<Rgb8> pixels;      // top row first
    std::vector<uint8_t> resource; // the packed DIB a bitmap resource holds
};

// Reads an uncompressed 8, 24 or 32-bit .bmp: the depths the window's region
// builder and the background painter take as they are.
bool ReadBitmap(const std::string& path, Bitmap& bitmap, std::string& error) {
    std::vector<uint8_t> file;
    if (!ReadWholeFile(path, file, error))
        return false;
    error = path + ": not a .bmp file with a BITMAPINFOHEADER";
    if (file.size() < kBmpFileHeaderSize + kBmpInfoHeader || file[0] != 'B' || file[1] != 'M')
        return false;
    uint32_t headerSize = Get32(file, 14);
    if (headerSize < kBmpInfoHeader || headerSize > file.size() - kBmpFileHeaderSize)
        return false;
    int width = int(Get32(file, 18));
    int height = int(Get32(file, 22));
    uint32_t bits = Get16(file, 28);
    uint32_t compression = Get32(file, 30);
    if (width != Art::kWidth || (height != Art::kHeight && height != -Art::kHeight)) {
        error = path + ": the art must be " + std::to_string(Art::kWidth) + " x " +
                std::to_string(Art::kHeight) + " pixels; this one is " + std::to_string(width) +
                " x " + std::to_string(height < 0 ? -height : height);
        return false;
    }
    if ((bits != 8 && bits != 24 && bits != 32) || compression != 0) {
        error = path +
                ": the art must be uncompressed with 8, 24 or 32 bits per pixel; this one "
                "has " +
                std::to_string(bits) + (compression ? ", compressed" : "");
        return false;
    }
    size_t colours = 0;
    if (bits == 8) {
        colours = Get32(file, 46) ? Get32(file, 46) : 256;
        if (colours > 256)
            return false;
    }
    size_t paletteAt = kBmpFileHeaderSize + headerSize;
    size_t rowBytes = (size_t(width) * bits + 31) / 32 * 4;
    size_t rows = size_t(Art::kHeight);
    size_t pixelsAt = Get32(file, 10);
    if (file.size() < paletteAt + 4 * colours || pixelsAt < paletteAt + 4 * colours ||
        pixelsAt > file.size() || file.size() - pixelsAt < rowBytes * rows) {
        error = path + ": the file is shorter than its picture";
        return false;
    }
    bitmap.width = width;
    bitmap.height = int(rows);
    bitmap.pixels.assign(size_t(width) * rows, Rgb8{0, 0, 0});
    for (size_t y = 0; y < rows; ++y) {
        size_t stored = height > 0 ? rows - 1 - y : y;
        const uint8_t* row = &file[pixelsAt + stored * rowBytes];
        for (int x = 0; x < width; ++x) {
            Rgb8 c;
            if (bits == 8) {
                size_t index = row[x];
                if (index >= colours) {
                    error = path + ": a pixel names a colour the palette lacks";
                    return false;
                }
                const uint8_t* entry = &file[paletteAt + 4 * index];
                c = {entry[2], entry[1], entry[0]};
            } else {
                const uint8_t* p = row + x * (bits / 8);
                c = {p[2], p[1], p[0]};
            }
            bitmap.pixels[y * width + x] = c;
        }
    }
    bitmap.resource.assign(file.begin() + kBmpFileHeaderSize,
                           file.begin() + paletteAt + 4 * colours);
    bitmap.resource.insert(bitmap.resource.end(), file.begin() + pixelsAt,
                           file.begin() + pixelsAt + rowBytes * rows);
    error.clear();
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

bool BrandStrings(const BrandingOptions& options, std::vector<Resource>& resources,
                  std::string& error) {
    if (options.name.empty() && options.title.empty() && options.greeting.empty())
        return true;
    // Strings 0 to 15 share the first block.
    Resource* block = FindResource(resources, kResourceString, 1);
    if (!block) {
        error = "the launcher has no string table";
        return false;
    }
    StringBlock strings = DecodeStringBlock(block->data);
    if (!options.name.empty())
        strings[IDS_PRODUCT] = Wide(options.name);
    if (!options.name.empty() || !options.title.empty())
        strings[IDS_CAPTION] = Wide(CaptionOf(options));
    if (!options.greeting.empty())
        strings[IDS_GREETING] = Wide(options.greeting);
    block->data = EncodeStringBlock(strings);
    return true;
}

bool BrandVersion(const BrandingOptions& options, std::vector<Resource>& resources,
                  std::string& error) {
    if (options.name.empty() && options.version.empty() && options.company.empty() &&
        options.title.empty())
        return true;
    Resource* resource = FindResource(resources, kResourceVersion, kVersionId);
    VersionNode root;
    size_t end = 0;
    if (!resource || !ParseVersionNode(resource->data, 0, resource->data.size(), root, end, 0) ||
        root.value.size() < kFixedSize || Get32(root.value, 0) != kFixedSignature) {
        error = "the launcher has no readable version resource";
        return false;
    }
    VersionNode* strings = Child(root, u"StringFileInfo");
    if (!strings || strings->children.empty()) {
        error = "the launcher's version resource has no strings";
        return false;
    }
    VersionNode& table = strings->children.front();
    if (!options.version.empty()) {
        uint16_t parts[4];
        ParseVersion(options.version, parts);
        uint32_t high = (uint32_t(parts[0]) << 16) | parts[1];
        uint32_t low = (uint32_t(parts[2]) << 16) | parts[3];
        Put32(root.value, 8, high);
        Put32(root.value, 12, low);
        Put32(root.value, 16, high);
        Put32(root.value, 20, low);
        SetVersionString(table, u"FileVersion", Wide(options.version));
        SetVersionString(table, u"ProductVersion", Wide(options.version));
    }
    if (!options.name.empty())
        SetVersionString(table, u"ProductName", Wide(options.name));
    if (!options.name.empty() || !options.title.empty())
        SetVersionString(table, u"FileDescription", Wide(CaptionOf(options)));
    if (!options.company.empty())
        SetVersionString(table, u"CompanyName", Wide(options.company));
    resource->data.clear();
    WriteVersionNode(root, resource->data);
    return true;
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
    if (!CheckText("--name", options.name, kMaxNameLength, error) ||
        !CheckText("--company", options.company, kMaxCompanyLength, error) ||
        !CheckText("--greeting", options.greeting, kMaxGreetingLength, error) ||
        !CheckText("--title", options.title, kMaxNameLength, error))
        return false;
    uint16_t parts[4];
    if (!options.version.empty() && !ParseVersion(options.version, parts)) {
        error = "--version " + options.version +
                ": give two to four numbers of 0 to 65535 joined by dots, as 2.3 or 2.3.1";
        return false;
    }
    if (!options.icon.empty() && !ReadIcon(options.icon, files.icon, error))
        return false;
    if (!options.art.empty())
        return ReadBitmap(options.art, files.art, error) && CheckArt(files.art, options.art, error);
    if (!options.title.empty()) {
        std::string problem = Art::TitleProblem(options.title);
        if (!problem.empty()) {
            error = "--title \"" + options.title + "\": " + problem;
            return false;
        }
        files.art = DrawTitledArt(options.title);
        return CheckArt(files.art, "--title", error);
    }
    return true;
}

} // namespace

bool ParseVersion(const std::string& text, uint16_t parts[4]) {
    size_t count = 0;
    size_t at = 0;
    for (int i = 0; i < 4; ++i)
        parts[i] = 0;
    while (count < 4) {
        size_t digits = 0;
        uint32_t value = 0;
        while (at < text.size() && text[at] >= '0' && text[at] <= '9' && digits < 6) {
            value = value * 10 + uint32_t(text[at] - '0');
            ++at;
            ++digits;
        }
        if (digits == 0 || value > 0xFFFF)
            return false;
        parts[count++] = uint16_t(value);
        if (at == text.size())
            return count >= 2;
        if (text[at] != '.')
            return false;
        ++at;
    }
    return false;
}

std::vector<std::string> Windows9xTextWarnings(const BrandingOptions& options) {
    // What Windows-1252 holds beyond ASCII and Latin-1 (0xA0 to 0xFF): its
    // characters at 0x80 to 0x9F.
    static const char16_t kWindows1252Extras[] = u"€‚ƒ„…†‡ˆ‰Š‹ŒŽ‘’“”•–—˜™š›œžŸ";
    const struct {
        const char* option;
        const std::string* text;
    } texts[] = {{"--name", &options.name},
                 {"--company", &options.company},
                 {"--greeting", &options.greeting},
                 {"--title", &options.title}};
    std::vector<std::string> warnings;
    for (const auto& text : texts) {
        std::u16string wide;
        if (!ToUtf16(*text.text, wide))
            continue; // refused as it is
        for (char16_t c : wide) {
            if (c >= 0x80 && !(c >= 0xA0 && c <= 0xFF) &&
                std::u16string(kWindows1252Extras).find(c) == std::u16string::npos) {
                warnings.push_back(std::string(text.option) + " \"" + *text.text +
                                   "\": shows as '?' on Windows 95/98/Me (characters outside "
                                   "Windows-1252)");
                break;
            }
        }
    }
    return warnings;
}

bool CheckBranding(const BrandingOptions& options, std::string& error) {
    BrandingFiles files;
    return LoadBranding(options, files, error);
}

bool ApplyBranding(const BrandingOptions& options, std::vector<uint8_t>& launcher,
                   std::string& error) {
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
    if (!BrandStrings(options, resources, error) || !BrandVersion(options, resources, error))
        return false;
    if (!files.icon.empty())
        BrandIcon(files.icon, resources);
    if (!files.art.resource.empty() && !BrandArt(files.art, resources, error))
        return false;
    if (!WriteResources(launcher, resources, reason)) {
        error = "the launcher's resources cannot be rewritten: " + reason;
        return false;
    }
    return true;
}
