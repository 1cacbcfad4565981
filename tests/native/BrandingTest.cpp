// Branding options as the packer checks them, the title font, and the
// committed art, which the title drawing must leave as it was.

#include "TestSupport.h"
#include "tools/artgen/Artwork.h"
#include "tools/artgen/ImageFiles.h"
#include "tools/artgen/Palette.h"
#include "tools/artgen/StrokeFont.h"
#include "tools/setuppack/Branding.h"
#include "tools/setuppack/Packer.h"

#include <gtest/gtest.h>

#include <string>

namespace {

const std::string kResDir = SETUP_RES_DIR;

IndexedImage DefaultArt(const std::string& title = Art::kDefaultTitle) {
    return Quantize(Art::DrawBackground(title), {ToRgb8(Art::kKeyColor), ToRgb8(Art::kPanelColor)});
}

TEST(Branding, ParsesVersionsOfTwoToFourParts) {
    struct Case {
        const char* text;
        bool valid;
        uint16_t parts[4];
    };
    const Case cases[] = {
        {"1.62", true, {1, 62, 0, 0}},
        {"2.3.1", true, {2, 3, 1, 0}},
        {"1.62.0.5027", true, {1, 62, 0, 5027}},
        {"65535.0.65535.1", true, {65535, 0, 65535, 1}},
        {"2", false, {}},
        {"2.3.1.4.5", false, {}},
        {"2..3", false, {}},
        {"2.3.", false, {}},
        {"2.65536", false, {}},
        {"v2.3", false, {}},
        {"2.3-beta", false, {}},
        {"", false, {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        uint16_t parts[4];
        ASSERT_EQ(c.valid, ParseVersion(c.text, parts));
        if (c.valid) {
            for (int i = 0; i < 4; ++i)
                EXPECT_EQ(c.parts[i], parts[i]);
        }
    }
}

TEST(Branding, TheTitleFontDrawsEveryPrintableAsciiCharacter) {
    for (char c = 0x20; c < 0x7F; ++c)
        EXPECT_TRUE(HasGlyph(c)) << "'" << c << "'";
    EXPECT_FALSE(HasGlyph('\t'));
    EXPECT_FALSE(HasGlyph(char(0xC3)));
    // Each glyph draws something of its own: no two capitals or digits alike.
    for (char a : std::string("ABCDEFGHIJKLMNOPQRSTUVWXYZ0123456789")) {
        Shape shape = TextShape(std::string(1, a), 0, 0, 4, 1.5);
        for (char b : std::string("ABCDEFGHIJKLMNOPQRSTUVWXYZ0123456789")) {
            if (a == b)
                continue;
            Shape other = TextShape(std::string(1, b), 0, 0, 4, 1.5);
            bool differs = false;
            for (int y = -2; y < 30 && !differs; ++y)
                for (int x = -2; x < 20 && !differs; ++x)
                    differs = (Coverage(shape, x, y) > 0.5) != (Coverage(other, x, y) > 0.5);
            EXPECT_TRUE(differs) << a << " and " << b << " draw alike";
        }
    }
}

TEST(Branding, TheDefaultTitleStillDrawsTheCommittedArt) {
    EXPECT_EQ(ReadFile(kResDir + "/background.bmp"), EncodeBmp8(DefaultArt()));
}

TEST(Branding, AnotherTitleChangesOnlyTheHeader) {
    // Drawn, before the colours are reduced to a palette of the whole picture.
    Raster standard = Art::DrawBackground();
    Raster titled = Art::DrawBackground("Quillmark Notes 2.3!");
    int changed = 0;
    for (int y = 0; y < Art::kHeight; ++y) {
        for (int x = 0; x < Art::kWidth; ++x) {
            const Color& a = standard.At(x, y);
            const Color& b = titled.At(x, y);
            if (a.r == b.r && a.g == b.g && a.b == b.b)
                continue;
            ++changed;
            EXPECT_LT(y, 62) << "pixel (" << x << ", " << y << ") changed below the header";
            EXPECT_GE(x, Art::kTitleLeft - 2);
        }
    }
    EXPECT_GT(changed, 200);
}

// Writes `image` as the --art file of the case and returns its path.
std::string WriteArt(const TempDir& temp, const std::string& name, const IndexedImage& image) {
    WriteFile(temp / name, EncodeBmp8(image));
    return temp / name;
}

// The same picture as a 24-bit .bmp, with one pixel changed.
std::string WriteArt24(const TempDir& temp, const std::string& name, const IndexedImage& image,
                       int changedX, int changedY, Rgb8 colour) {
    uint32_t rowBytes = (uint32_t(image.width) * 3 + 3) / 4 * 4;
    uint32_t size = 54 + rowBytes * image.height;
    Bytes b(54, 0);
    auto put32 = [&](size_t at, uint32_t v) {
        for (int i = 0; i < 4; ++i)
            b[at + i] = uint8_t(v >> (8 * i));
    };
    b[0] = 'B';
    b[1] = 'M';
    put32(2, size);
    put32(10, 54);
    put32(14, 40);
    put32(18, uint32_t(image.width));
    put32(22, uint32_t(image.height));
    b[26] = 1;
    b[28] = 24;
    for (int y = image.height - 1; y >= 0; --y) {
        for (int x = 0; x < image.width; ++x) {
            Rgb8 c = x == changedX && y == changedY ? colour : image.At(x, y);
            b.insert(b.end(), {c.b, c.g, c.r});
        }
        b.resize(b.size() + rowBytes - image.width * 3, 0);
    }
    WriteFile(temp / name, b);
    return temp / name;
}

TEST(Branding, WarnsOfTextsThatWindows9xShowsAsQuestionMarks) {
    struct Case {
        const char* text;
        bool warns;
    };
    const Case cases[] = {
        {"Quillmark Notes", false},
        // Latin-1 and the characters Windows-1252 adds at 0x80 to 0x9F.
        {"Caf\xC3\xA9 \xC3\x91o\xC3\xB1o \xC3\xBF", false},
        {"\xE2\x82\xAC \xE2\x80\x94 \xE2\x80\x9Cq\xE2\x80\x9D \xE2\x84\xA2 \xC5\x92 "
         "\xC5\xB8 \xC6\x92",
         false},
        {"\xD0\x97\xD0\xB0\xD0\xBC\xD0\xB5\xD1\x82\xD0\xBA\xD0\xB8", true}, // Заметки
        {"\xE7\xAC\x94\xE8\xAE\xB0", true},                                 // 笔记
        {"\xD7\x94\xD7\xA2\xD7\xA8\xD7\x95\xD7\xAA", true},                 // הערות
        {"Notes \xC4\x80", true},         // U+0100, just past Latin-1
        {"Notes \xC2\x81", false},        // a control character: refused, not warned of
        {"Notes \xF0\x9F\x93\x9D", true}, // beyond the basic plane
    };
    for (const Case& c : cases) {
        const struct {
            const char* option;
            std::string BrandingOptions::*field;
        } fields[] = {{"--name", &BrandingOptions::name},
                      {"--company", &BrandingOptions::company},
                      {"--greeting", &BrandingOptions::greeting},
                      {"--title", &BrandingOptions::title}};
        for (const auto& field : fields) {
            BrandingOptions options;
            options.version = "2.3";
            options.*field.field = c.text;
            std::vector<std::string> warnings = Windows9xTextWarnings(options);
            if (!c.warns) {
                EXPECT_TRUE(warnings.empty()) << field.option << " " << c.text;
                continue;
            }
            ASSERT_EQ(warnings.size(), 1u) << field.option << " " << c.text;
            EXPECT_EQ(warnings[0], std::string(field.option) + " \"" + c.text +
                                       "\": shows as '?' on Windows 95/98/Me (characters "
                                       "outside Windows-1252)");
        }
    }
    // Each text that needs it warns, in the order of the options.
    BrandingOptions options;
    options.name = "\xE7\xAC\x94\xE8\xAE\xB0";
    options.company = "Quillmark Ltd.";
    options.greeting = "\xD7\x94\xD7\xA2";
    std::vector<std::string> warnings = Windows9xTextWarnings(options);
    ASSERT_EQ(warnings.size(), 2u);
    EXPECT_EQ(warnings[0].rfind("--name ", 0), 0u);
    EXPECT_EQ(warnings[1].rfind("--greeting ", 0), 0u);
}

TEST(Branding, RefusesOptionsItCannotHonour) {
    TempDir temp;
    IndexedImage art = DefaultArt();
    IndexedImage narrow = art;
    narrow.width = 400;
    narrow.indices.resize(size_t(400) * art.height);
    Bytes sixteenBits = EncodeBmp8(art);
    sixteenBits[28] = 16;
    WriteFile(temp / "deep.bmp", sixteenBits);
    WriteFile(temp / "text.ico", ToBytes("not an icon at all"));
    WriteFile(temp / "empty.ico", Bytes{0, 0, 1, 0, 0, 0});

    struct Case {
        const char* what;
        BrandingOptions options;
        const char* reason;
    };
    auto with = [](void (*set)(BrandingOptions&, const std::string&), const std::string& value) {
        BrandingOptions options;
        set(options, value);
        return options;
    };
    auto name = [](BrandingOptions& o, const std::string& v) { o.name = v; };
    auto version = [](BrandingOptions& o, const std::string& v) { o.version = v; };
    auto title = [](BrandingOptions& o, const std::string& v) { o.title = v; };
    auto icon = [](BrandingOptions& o, const std::string& v) { o.icon = v; };
    auto artFile = [](BrandingOptions& o, const std::string& v) { o.art = v; };
    auto greeting = [](BrandingOptions& o, const std::string& v) { o.greeting = v; };
    const Case cases[] = {
        {"version syntax", with(version, "2.3-beta"), "--version 2.3-beta: give two to four"},
        {"not UTF-8", with(name, "Caf\xE9"), "--name: not UTF-8"},
        {"a line break", with(greeting, "one\ntwo"), "control character"},
        {"a long name", with(name, std::string(101, 'N')), "longer than 100"},
        {"a title too wide", with(title, "QUILLMARK NOTES PROFESSIONAL EDITION"), "too wide"},
        {"a title beyond ASCII", with(title, "Caf\xC3\xA9"), "printable ASCII"},
        {"no icon file", with(icon, temp / "missing.ico"), "cannot be read"},
        {"not an icon", with(icon, temp / "text.ico"), "not an icon file"},
        {"an icon of no images", with(icon, temp / "empty.ico"), "not an icon file"},
        {"art of another size", with(artFile, WriteArt(temp, "narrow.bmp", narrow)),
         "must be 410 x 216"},
        {"art of another depth", with(artFile, temp / "deep.bmp"), "8, 24 or 32 bits"},
        {"a hole in the art",
         with(artFile, WriteArt24(temp, "hole.bmp", art, 200, 30, Rgb8{10, 250, 5})),
         "(200, 30) is of the key colour"},
        {"a corner not cut",
         with(artFile, WriteArt24(temp, "corner.bmp", art, 0, 0, Rgb8{26, 44, 66})),
         "(0, 0) lies in a rounded corner"},
        {"text over another colour",
         with(artFile, WriteArt24(temp, "panel.bmp", art, 100, 100, Rgb8{255, 255, 255})),
         "pixel (100, 100) is not"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        std::string error;
        EXPECT_FALSE(CheckBranding(c.options, error));
        EXPECT_NE(std::string::npos, error.find(c.reason)) << error;
    }

    BrandingOptions good;
    good.name = "Quillmark Notes";
    good.version = "2.3.1";
    good.title = "Quillmark Notes";
    good.art = WriteArt24(temp, "good.bmp", art, -1, -1, Rgb8{});
    std::string error;
    EXPECT_TRUE(CheckBranding(good, error)) << error;
    good.art = WriteArt(temp, "good8.bmp", art);
    EXPECT_TRUE(CheckBranding(good, error)) << error;
}

// Nothing asked, nothing changed: the setup starts with the launcher's bytes.
TEST(Branding, WithoutOptionsTheLauncherIsPackedAsItIs) {
    TempDir temp;
    Bytes launcher = FakeLauncher();
    WriteFile(temp / "launcher.exe", launcher);
    WriteFile(temp / "product.msi", FakePackage(ToBytes("package body")));
    PackOptions options;
    options.output = temp / "setup.exe";
    options.stub = temp / "launcher.exe";
    options.inputs = {temp / "product.msi"};
    std::vector<std::string> warnings;
    std::string error;
    ASSERT_TRUE(BuildSetup(options, warnings, error)) << error;
    Bytes setup = ReadFile(temp / "setup.exe");
    ASSERT_GT(setup.size(), launcher.size());
    EXPECT_TRUE(std::equal(launcher.begin(), launcher.end(), setup.begin()));

    // Asked to brand a launcher that has no resources, it refuses and writes
    // nothing.
    options.output = temp / "branded.exe";
    options.branding.name = "Quillmark Notes";
    EXPECT_FALSE(BuildSetup(options, warnings, error));
    EXPECT_NE(std::string::npos, error.find("the launcher")) << error;
    EXPECT_FALSE(FileExists(temp / "branded.exe"));
}

} // namespace
