// Branding options as the packer checks them, the title font, and the
// committed art, which the title drawing must leave as it was.

#include "TestSupport.h"
#include "tools/artgen/Artwork.h"
#include "tools/artgen/ImageFiles.h"
#include "tools/artgen/Palette.h"
#include "tools/artgen/StrokeFont.h"
#include "tools/setuppack/Branding.h"
#include "tools/setuppack/EntryWriter.h"
#include "tools/setuppack/Packer.h"
#include "tools/setuppack/VersionResource.h"
#include "app/LauncherResources.h"
#include "tools/setuppack/BitmapFile.h"
#include "tools/setuppack/Cli.h"
#include "tools/setuppack/ResourceSection.h"
#include "tools/setuppack/StringTable.h"
#include "tools/setuppack/Utf16.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <map>
#include <sstream>
#include <string>

namespace fs = std::filesystem;

namespace {

// SETUP_RES_DIR is set by the build and names the res/ folder.
const std::string kResDir = SETUP_RES_DIR;

// Draws the background with `title` and reduces it to an indexed image, passing the key and panel
// colours to Quantize. TheDefaultTitleStillDrawsTheCommittedArt compares the result byte for byte
// with res/background.bmp, so both steps must give the same bytes on every run.
IndexedImage DefaultArt(const std::string& title = Art::kDefaultTitle) {
    return Quantize(Art::DrawBackground(title), {ToRgb8(Art::kKeyColor), ToRgb8(Art::kPanelColor)});
}

// Versions as release engineers write them: the fixed version is the
// leading numbers; only a text that opens with none is refused.
TEST(Branding, ParsesTheLeadingNumbersOfAVersion) {
    struct Case {
        const char* text;
        bool valid;
        uint16_t parts[4];
        const char* shown; // as the greeting shows it
    };
    // Leading numbers up to four parts are kept and the rest is ignored: "4.7.2-rc1" gives 4.7.2
    // and "1.2.3.4.5" gives 1.2.3.4. Each part must fit in 16 bits, so "2.65536" and "0000070000"
    // (70000 despite its zeros) are refused.
    const Case cases[] = {
        {"1.62", true, {1, 62, 0, 0}, "1.62"},
        {"2.3.1", true, {2, 3, 1, 0}, "2.3.1"},
        {"1.62.0.5027", true, {1, 62, 0, 5027}, "1.62.5027"},
        {"65535.0.65535.1", true, {65535, 0, 65535, 1}, "65535.0.65535.1"},
        {"4.7.2-rc1", true, {4, 7, 2, 0}, "4.7.2"},
        {"v4.7.2", true, {4, 7, 2, 0}, "4.7.2"},
        {"V10.1 beta", true, {10, 1, 0, 0}, "10.1"},
        {"1.2.3.4.5", true, {1, 2, 3, 4}, "1.2.3.4"},
        {"2", true, {2, 0, 0, 0}, "2.0"},
        {"2.3.", true, {2, 3, 0, 0}, "2.3"},
        {"2.3-beta", true, {2, 3, 0, 0}, "2.3"},
        {"beta", false, {}, ""},
        {"v", false, {}, ""},
        {"v.1", false, {}, ""},
        {"-1.2", false, {}, ""},
        {"2.65536", false, {}, ""},
        {"0000070000", false, {}, ""},
        {"", false, {}, ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        uint16_t parts[4];
        std::string problem;
        // ParseVersion must return the expected validity and, on refusal, give a reason through
        // `problem`.
        ASSERT_EQ(c.valid, ParseVersion(c.text, parts, &problem));
        if (c.valid) {
            for (int i = 0; i < 4; ++i)
                EXPECT_EQ(c.parts[i], parts[i]);
            EXPECT_EQ(ShownVersion(parts), c.shown);
        } else {
            EXPECT_FALSE(problem.empty());
        }
    }
}

TEST(Branding, TheTitleFontDrawsEveryPrintableAsciiCharacter) {
    // Covers every printable ASCII character from space (0x20) to '~' (0x7E). Tab and bytes above
    // 0x7F have no glyph.
    for (char c = 0x20; c < 0x7F; ++c)
        EXPECT_TRUE(HasGlyph(c)) << "'" << c << "'";
    EXPECT_FALSE(HasGlyph('\t'));
    EXPECT_FALSE(HasGlyph(char(0xC3)));
    // Each glyph draws something of its own: no two capitals or digits alike.
    for (char a : std::string("ABCDEFGHIJKLMNOPQRSTUVWXYZ0123456789")) {
        // Each capital and digit is drawn alone at the same size and place. Coverage above 0.5
        // counts as ink, and the grid from -2 to 19 by -2 to 29 is compared cell by cell.
        Shape shape = TextShape(std::string(1, a), 0, 0, 4, 1.5);
        for (char b : std::string("ABCDEFGHIJKLMNOPQRSTUVWXYZ0123456789")) {
            if (a == b)
                continue;
            Shape other = TextShape(std::string(1, b), 0, 0, 4, 1.5);
            bool differs = false;
            // The loops stop at the first differing cell.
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
            // Rows 0 to 61 are the header. A change at row 62 or below fails.
            EXPECT_LT(y, 62) << "pixel (" << x << ", " << y << ") changed below the header";
            // A change may start up to two pixels left of kTitleLeft, but no further.
            EXPECT_GE(x, Art::kTitleLeft - 2);
        }
    }
    // More than 200 changed pixels shows that the new title was really drawn.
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
    // 24-bit rows are padded to 4 bytes. For 410 pixels that is 1230 bytes, padded to 1232.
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
    // Rows are written bottom-up in blue, green, red order. The pixel at (changedX, changedY)
    // takes `colour`. Passing -1, -1 changes nothing.
    for (int y = image.height - 1; y >= 0; --y) {
        for (int x = 0; x < image.width; ++x) {
            Rgb8 c = x == changedX && y == changedY ? colour : image.At(x, y);
            b.insert(b.end(), {c.b, c.g, c.r});
        }
        // Pads each row with zeros to rowBytes.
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
            // A pointer to member, so each text is tried in each of the four options in turn.
            std::string BrandingOptions::*field;
        } fields[] = {{"--name", &BrandingOptions::name},
                      {"--company", &BrandingOptions::company},
                      {"--greeting", &BrandingOptions::greeting},
                      {"--title", &BrandingOptions::title}};
        for (const auto& field : fields) {
            BrandingOptions options;
            // A valid version keeps the call from failing on a missing version.
            options.version = "2.3";
            options.*field.field = c.text;
            std::vector<std::string> warnings = Windows9xTextWarnings(options);
            if (!c.warns) {
                EXPECT_TRUE(warnings.empty()) << field.option << " " << c.text;
                continue;
            }
            // A warning text gives exactly one warning, in the exact wording, naming the option
            // and quoting the text.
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
    // Only the two texts outside Windows-1252 warn, in option order: --name before --greeting. The
    // ASCII company gives none.
    EXPECT_EQ(warnings[0].rfind("--name ", 0), 0u);
    EXPECT_EQ(warnings[1].rfind("--greeting ", 0), 0u);
}

TEST(Branding, RefusesOptionsItCannotHonour) {
    TempDir temp;
    IndexedImage art = DefaultArt();
    IndexedImage narrow = art;
    // Narrows to 400 pixels and keeps the first 400 * height indices, so the picture has the wrong
    // width.
    narrow.width = 400;
    narrow.indices.resize(size_t(400) * art.height);
    Bytes sixteenBits = EncodeBmp8(art);
    // Byte 28 is the bit count. 16 bits is a depth the art may not have.
    sixteenBits[28] = 16;
    WriteFile(temp / "deep.bmp", sixteenBits);
    WriteFile(temp / "text.ico", ToBytes("not an icon at all"));
    // A valid icon header with a count of 0 images.
    WriteFile(temp / "empty.ico", Bytes{0, 0, 1, 0, 0, 0});

    struct Case {
        const char* what;
        BrandingOptions options;
        const char* reason;
    };
    // Builds options with one field set. The setters are captureless lambdas, so they convert to
    // the function pointer it takes.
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
        {"a version without a number", with(version, "beta"),
         "--version beta: no version number at its start"},
        {"a version part too large", with(version, "2.70000"), "part 2 is above 65535"},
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
        // Each case must be refused, with an error that contains its reason.
        EXPECT_FALSE(CheckBranding(c.options, error));
        EXPECT_NE(std::string::npos, error.find(c.reason)) << error;
    }

    BrandingOptions good;
    good.name = "Quillmark Notes";
    good.version = "2.3.1";
    good.title = "Quillmark Notes";
    // Passing -1, -1 changes no pixel, so this is the stock art as a 24-bit file and must pass.
    good.art = WriteArt24(temp, "good.bmp", art, -1, -1, Rgb8{});
    std::string error;
    EXPECT_TRUE(CheckBranding(good, error)) << error;
    good.art = WriteArt(temp, "good8.bmp", art);
    EXPECT_TRUE(CheckBranding(good, error)) << error;
    // With --art the title is the caption only: any text, not the title
    // font's, within the texts' length.
    good.title = "Caf\xC3\xA9 Notes \xE2\x80\x94 the whole product line, every edition of it";
    EXPECT_TRUE(CheckBranding(good, error)) << error;
    good.title = std::string(101, 'T');
    EXPECT_FALSE(CheckBranding(good, error));
    EXPECT_NE(error.find("--title: longer than 100"), std::string::npos) << error;
}

// Nothing asked, nothing changed: the setup starts with the launcher's bytes.
TEST(Branding, WithoutOptionsTheLauncherIsPackedAsItIs) {
    TempDir temp;
    // FakeLauncher has no resources for branding to write into.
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
    // Without branding options the setup's first bytes are the launcher's bytes unchanged, and the
    // archive follows them.
    EXPECT_TRUE(std::equal(launcher.begin(), launcher.end(), setup.begin()));

    // Asked to brand a launcher that has no resources, it refuses and writes
    // nothing.
    options.output = temp / "branded.exe";
    options.branding.name = "Quillmark Notes";
    EXPECT_FALSE(BuildSetup(options, warnings, error));
    EXPECT_NE(std::string::npos, error.find("the launcher")) << error;
    // The refused build must not leave a partial output file.
    EXPECT_FALSE(FileExists(temp / "branded.exe"));
}

// A text whose UTF-16 form holds the entry signature; with `odd` it starts
// one byte into a character.
std::string SpellsTheSignature(bool odd) {
    // Pairs the signature's bytes into little-endian UTF-16 units. As UTF-8 text, an option then
    // holds the signature once the packer writes it as UTF-16.
    std::string plain = PlainEntrySignature();
    Bytes bytes(plain.begin(), plain.end());
    if (odd) {
        // The 'A' shifts the signature one byte into a unit. The 0x01 at the end gives the last
        // signature byte a partner when the signature's length is even, so the loop below keeps
        // it.
        bytes.insert(bytes.begin(), 'A');
        bytes.push_back(0x01);
    }
    std::u16string text;
    for (size_t i = 0; i + 1 < bytes.size(); i += 2)
        text.push_back(char16_t(bytes[i] | (bytes[i + 1] << 8)));
    return ToUtf8(text);
}

// An .ico of one 16 x 16 image of 32 bits whose pixels are `pixels`
// (1024 bytes, bottom row first).
Bytes IconFile(const Bytes& pixels) {
    // A 40-byte BITMAPINFOHEADER: size 40, width 16, and height 32 for the colour rows plus the
    // mask. One plane and 32 bits per pixel follow.
    Bytes image(40, 0);
    auto put32 = [](Bytes& b, size_t at, uint32_t v) {
        for (int i = 0; i < 4; ++i)
            b[at + i] = uint8_t(v >> (8 * i));
    };
    put32(image, 0, 40);
    put32(image, 4, 16);
    put32(image, 8, 32); // the colour rows and the mask's
    image[12] = 1;
    image[14] = 32;
    image.insert(image.end(), pixels.begin(), pixels.end());
    // The AND mask is 16 rows of 4 bytes each, since 16 bits pad to 32. It is all zero, so every
    // pixel shows.
    image.resize(image.size() + 16 * 4, 0); // the mask: every pixel shown
    // The icon header (reserved 0, type 1, count 1), then the start of the one entry: 16 x 16, 0
    // colours, reserved 0, 1 plane, 32 bits.
    Bytes file = {0, 0, 1, 0, 1, 0, 16, 16, 0, 0, 1, 0, 32, 0};
    file.resize(22, 0);
    put32(file, 14, uint32_t(image.size()));
    // The entry's byte count at 14 and its offset at 18. The image starts at 22, the 6-byte header
    // plus the 16-byte entry. It holds 40 + 1024 + 64 = 1128 bytes.
    put32(file, 18, 22);
    file.insert(file.end(), image.begin(), image.end());
    return file;
}

class BrandedBuild : public testing::Test {
protected:
    void SetUp() override {
        // This launcher accepts every branding option, unlike FakeLauncher.
        WriteFile(m_temp / "launcher.exe", FakeBrandableLauncher());
        WriteFile(m_temp / "product.msi", FakePackage(ToBytes("package body")));
        WriteFile(m_temp / "product.ico", IconFile(Bytes(1024, 0x80)));
        WriteArt(m_temp, "art.bmp", DefaultArt());
    }

    PackOptions Options() const {
        PackOptions options;
        options.output = m_temp / "setup.exe";
        options.stub = m_temp / "launcher.exe";
        options.inputs = {m_temp / "product.msi"};
        return options;
    }

    // Clears the error but not m_warnings, which collect across calls. Tests that count warnings
    // clear them first.
    bool Build(const PackOptions& options) {
        m_error.clear();
        return BuildSetup(options, m_warnings, m_error);
    }

    TempDir m_temp;
    std::vector<std::string> m_warnings;
    std::string m_error;
};

// The stand-in launcher takes every branding option, so the refusals below
// come from what the options hold.
TEST_F(BrandedBuild, BrandsTheStandInLauncher) {
    PackOptions options = Options();
    options.branding.name = "Quillmark Notes";
    options.branding.version = "2.3.1";
    options.branding.company = "Quillmark Ltd";
    options.branding.greeting = "Ready to install.";
    options.branding.icon = m_temp / "product.ico";
    options.branding.art = m_temp / "art.bmp";
    ASSERT_TRUE(Build(options)) << m_error;
    Bytes setup = ReadFile(m_temp / "setup.exe");
    // The greeting is ASCII, so each character becomes a UTF-16LE unit of the byte and 0. Finding
    // those bytes shows the greeting was written into the launcher.
    Bytes greeting;
    for (char c : options.branding.greeting)
        greeting.insert(greeting.end(), {uint8_t(c), 0});
    EXPECT_NE(std::search(setup.begin(), setup.end(), greeting.begin(), greeting.end()),
              setup.end());
}

// An output that is a file the branding reads, by any path, is refused
// before anything is written: the icon and the art stay as they were.
TEST_F(BrandedBuild, TheOutputIsNeverABrandingFile) {
    // A symbolic link and a hard link reach the same files by another path. The output check must
    // see through both.
    fs::create_symlink(m_temp / "product.ico", m_temp / "link.ico");
    fs::create_hard_link(m_temp / "art.bmp", m_temp / "hard.bmp");
    struct {
        const char* icon;
        const char* art;
        const char* output;
        std::string says;
    } cases[] = {
        {"product.ico", nullptr, "product.ico",
         "is the icon given as --icon (" + m_temp / "product.ico" + ")"},
        {"product.ico", nullptr, "link.ico", "is the icon given as --icon"},
        {"link.ico", nullptr, "product.ico", "is the icon given as --icon"},
        {nullptr, "art.bmp", "art.bmp", "is the art given as --art (" + m_temp / "art.bmp" + ")"},
        {"product.ico", "art.bmp", "hard.bmp", "is the art given as --art"},
    };
    Bytes icon = ReadFile(m_temp / "product.ico"), art = ReadFile(m_temp / "art.bmp");
    for (const auto& c : cases) {
        SCOPED_TRACE(c.output);
        PackOptions options = Options();
        options.output = m_temp / c.output;
        if (c.icon)
            options.branding.icon = m_temp / c.icon;
        if (c.art)
            options.branding.art = m_temp / c.art;
        EXPECT_FALSE(Build(options));
        // The error starts with the output path and ": ", names the branding file it would
        // overwrite, and says it would be lost.
        EXPECT_EQ(m_error.rfind(options.output + ": ", 0), 0u) << m_error;
        EXPECT_NE(m_error.find(c.says), std::string::npos) << m_error;
        EXPECT_NE(m_error.find("would lose it"), std::string::npos) << m_error;
        // Neither source file may change, whichever path the output took.
        EXPECT_EQ(ReadFile(m_temp / "product.ico"), icon);
        EXPECT_EQ(ReadFile(m_temp / "art.bmp"), art);
    }
    // No case's output is setup.exe, so this confirms nothing else was written under the default
    // name.
    EXPECT_FALSE(FileExists(m_temp / "setup.exe"));
}

// Branding that would put the entry signature into the launcher is refused,
// naming the option that brings it: the launcher would take the signature
// for the start of its archive, and the setup would never open.
TEST_F(BrandedBuild, RefusesBrandingThatHoldsTheEntrySignature) {
    std::string plain = PlainEntrySignature();
    Bytes pixels(1024, 0x80);
    // The signature is placed at byte 301 of the pixel data, inside the icon image.
    std::copy(plain.begin(), plain.end(), pixels.begin() + 301);
    WriteFile(m_temp / "spelled.ico", IconFile(pixels));

    struct {
        const char* what;
        void (*set)(BrandingOptions&, const std::string&);
        std::string value;
        std::string option;
    } cases[] = {
        {"a greeting", [](BrandingOptions& o, const std::string& v) { o.greeting = v; },
         "Welcome " + SpellsTheSignature(false), "--greeting: "},
        {"a greeting, one byte into a character",
         [](BrandingOptions& o, const std::string& v) { o.greeting = v; }, SpellsTheSignature(true),
         "--greeting: "},
        {"a company", [](BrandingOptions& o, const std::string& v) { o.company = v; },
         SpellsTheSignature(true) + " Ltd", "--company: "},
        {"a name", [](BrandingOptions& o, const std::string& v) { o.name = v; },
         SpellsTheSignature(false), "--name: "},
        {"an icon's pixels", [](BrandingOptions& o, const std::string& v) { o.icon = v; },
         m_temp / "spelled.ico", "--icon " + m_temp / "spelled.ico" + ": "},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        PackOptions options = Options();
        c.set(options.branding, c.value);
        EXPECT_FALSE(Build(options));
        // The error must start with the option that carries the signature. For --icon it also
        // names the file.
        EXPECT_EQ(m_error.rfind(c.option, 0), 0u) << m_error;
        EXPECT_NE(m_error.find("entry signature"), std::string::npos) << m_error;
        EXPECT_FALSE(FileExists(m_temp / "setup.exe"));
    }
}

} // namespace

namespace {

// SETUP_TEST_DATA is set by the build and names the folder of test packages and bitmaps.
const std::string kData = SETUP_TEST_DATA;

// The texts the branding wrote into the launcher part of a setup.
struct BrandedTexts {
    StringBlock strings;
    std::map<std::string, std::string> version; // the version resource's named texts
    // The four 16-bit parts of the fixed version, all 0 when none was read.
    uint16_t fixed[4] = {};
};

// Reads the setup's resources and finds the string table and version resource with id 1. It
// decodes the strings and collects StringFileInfo's first table as name-to-text pairs. If either
// resource is missing, it records a failure and returns empty texts, so the caller's comparisons
// fail rather than crash.
BrandedTexts ReadBrandedTexts(const std::string& setup) {
    BrandedTexts texts;
    std::vector<Resource> resources;
    std::string error;
    EXPECT_TRUE(ReadResources(ReadFile(setup), resources, error)) << error;
    Resource* block = FindResource(resources, kResourceString, 1);
    Resource* version = FindResource(resources, kResourceVersion, 1);
    if (!block || !version) {
        ADD_FAILURE() << "no string table or version resource";
        return texts;
    }
    texts.strings = DecodeStringBlock(block->data);
    VersionNode root;
    size_t end = 0;
    EXPECT_TRUE(ParseVersionNode(version->data, 0, version->data.size(), root, end));
    GetFixedVersion(root, texts.fixed);
    for (const VersionNode& entry : ChildNode(root, u"StringFileInfo")->children.front().children) {
        std::u16string text;
        // Values are UTF-16LE bytes. Trailing zero units (the terminator and any padding) are
        // stripped before the text is compared.
        for (size_t i = 0; i + 1 < entry.value.size(); i += 2)
            text.push_back(char16_t(entry.value[i] | (entry.value[i + 1] << 8)));
        while (!text.empty() && text.back() == 0)
            text.pop_back();
        texts.version[ToUtf8(entry.key)] = ToUtf8(text);
    }
    return texts;
}

// With no option, build takes the product's name, version and company from
// the package, and says so in one line; options given win over the package.
TEST_F(BrandedBuild, BrandsFromThePackage) {
    struct Case {
        const char* package;
        const char* nameOption;
        const char* name; // as the version resource and the another-instance message name it
        const char* version;
        const char* company; // "" for none
        const char* says;
    } cases[] = {
        {"unicode.msi", nullptr,
         "St\xC3\xBC"
         "di\xC3\xB8 N\xC3\xB8tes \xE2\x80\x94 Caf\xC3\xA9",
         "4.7.2",
         "\xC3\x86r\xC3\xB8 S\xC3\xB8"
         "ftware GmbH",
         "branded \"St\xC3\xBC"
         "di\xC3\xB8 N\xC3\xB8tes \xE2\x80\x94 Caf\xC3\xA9\" version 4.7.2, "
         "company \"\xC3\x86r\xC3\xB8 S\xC3\xB8"
         "ftware GmbH\" (name, version and company from "
         "unicode.msi)"},
        {"no-manufacturer.msi", nullptr, "Quillmark Notes", "2.3.1", "",
         "branded \"Quillmark Notes\" version 2.3.1 (name and version from no-manufacturer.msi), "
         "title line \"Quillmark Notes 2.3\""},
        {"no-manufacturer.msi", "Quillmark Sheets", "Quillmark Sheets", "2.3.1", "",
         "branded \"Quillmark Sheets\" version 2.3.1 (version from no-manufacturer.msi), title "
         "line \"Quillmark Sheets 2.3\""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.package);
        PackOptions options = Options();
        options.inputs = {kData + "/" + c.package};
        options.brandFromPackage = true;
        if (c.nameOption)
            options.branding.name = c.nameOption;
        BuildReport report;
        m_warnings.clear();
        // This overload also fills a report. Its `branded` line is the one-line summary that is
        // compared below.
        ASSERT_TRUE(BuildSetup(options, m_warnings, report, m_error)) << m_error;
        EXPECT_EQ(report.branded, c.says);
        EXPECT_TRUE(m_warnings.empty()) << m_warnings.front();
        BrandedTexts texts = ReadBrandedTexts(options.output);
        EXPECT_EQ(ToUtf8(texts.strings[IDS_PRODUCT]), c.name);
        EXPECT_EQ(ToUtf8(texts.strings[IDS_CAPTION]), std::string(c.name) + " Setup");
        EXPECT_EQ(ToUtf8(texts.strings[IDS_ANOTHER_INSTANCE]),
                  "Another instance of " + std::string(c.name) + " Setup is already running.");
        EXPECT_EQ(texts.version["ProductName"], c.name);
        EXPECT_EQ(texts.version["ProductVersion"], c.version);
        // CompanyName is left out of the version resource when the package names no company.
        EXPECT_EQ(texts.version.count("CompanyName"), *c.company ? 1u : 0u);
        if (*c.company) {
            EXPECT_EQ(texts.version["CompanyName"], c.company);
        }
        // Every case writes the same output path, so it is removed before the next build.
        fs::remove(options.output);
    }
}

// A name from the package that the dialog would cut is shown shortened and
// the build says so; the version resource keeps the whole name. The same
// name given as --name is refused with its room.
TEST_F(BrandedBuild, ShortensALongNameFromThePackageAndRefusesItAsAnOption) {
    const std::string whole =
        "IVI.NET Shared Components 1.3 for .NET 2.0 with the Instrument Drivers Runtime";
    PackOptions options = Options();
    options.inputs = {kData + "/long-name.msi"};
    options.brandFromPackage = true;
    // Two lines, which leave the name one.
    options.branding.greeting =
        "Ready to install on this computer. It takes a minute or two, and no restart.";
    BuildReport report;
    ASSERT_TRUE(BuildSetup(options, m_warnings, report, m_error)) << m_error;
    BrandedTexts texts = ReadBrandedTexts(options.output);
    std::string shown = ToUtf8(texts.strings[IDS_PRODUCT]);
    EXPECT_LT(shown.size(), whole.size());
    // The shown name ends in "..." and, without it, is a prefix of the whole name.
    EXPECT_EQ(shown.substr(shown.size() - 3), "...");
    EXPECT_EQ(whole.rfind(shown.substr(0, shown.size() - 3), 0), 0u) << shown;
    // The version resource keeps the whole name. Only the dialog text is shortened.
    EXPECT_EQ(texts.version["ProductName"], whole);
    // The shortening gives exactly one warning, quoting the name as the dialog shows it.
    ASSERT_EQ(m_warnings.size(), 1u);
    EXPECT_NE(m_warnings[0].find("the dialog shows \"" + shown + "\""), std::string::npos)
        << m_warnings[0];
    fs::remove(options.output);

    options.branding.name = whole;
    EXPECT_FALSE(Build(options));
    // Given directly as --name, the same name is refused instead of shortened. The error quotes it
    // and says how much room there is.
    EXPECT_EQ(m_error.rfind("--name \"" + whole + "\": too long for the dialog's message area", 0),
              0u)
        << m_error;
    EXPECT_NE(m_error.find("room for"), std::string::npos) << m_error;
    EXPECT_FALSE(FileExists(options.output));
}

// Every text given is checked where the dialog shows it: a greeting that
// would be cut is refused, and so is a name that leaves the greeting no room.
TEST_F(BrandedBuild, RefusesTextsTheDialogWouldCut) {
    struct {
        const char* what;
        std::string name, greeting;
        const char* says;
    } cases[] = {
        {"a greeting of three lines", "Quillmark Notes",
         "Ready to install Quillmark Notes on this computer. It takes a minute or two, and the "
         "computer need not restart afterwards; press Continue to begin, Cancel to stop.",
         "--greeting: too long for the dialog's message area"},
        {"a name of two lines beside a greeting of two",
         "Quillmark Notes Professional Edition for Teams and Enterprises",
         "Ready to install Quillmark Notes on this computer. It takes a minute or two.",
         "--name \"Quillmark Notes Professional Edition for Teams and Enterprises\": too long"},
        {"a name of three lines", std::string(60, 'W'), "", "--name \"WWWWWWWWWW"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        PackOptions options = Options();
        options.branding.name = c.name;
        options.branding.version = "2.3.1";
        options.branding.greeting = c.greeting;
        EXPECT_FALSE(Build(options));
        // Each error starts with the option that does not fit, and no output is left behind.
        EXPECT_EQ(m_error.rfind(c.says, 0), 0u) << m_error;
        EXPECT_FALSE(FileExists(options.output));
    }
    // The same texts, shorter, fit.
    PackOptions options = Options();
    options.branding.name = "Quillmark Notes";
    options.branding.version = "2.3.1";
    options.branding.greeting = "Ready to install Quillmark Notes on this computer.";
    EXPECT_TRUE(Build(options)) << m_error;
}

// A package that cannot be read stops the build, naming it, unless
// --allow-no-msi; --no-brand (no brandFromPackage) never reads it.
TEST_F(BrandedBuild, APackageThatCannotBeReadIsRefused) {
    // product.msi is only a compound file header with no database, so its name cannot be read.
    PackOptions options = Options(); // product.msi: a compound header, no database
    options.brandFromPackage = true;
    EXPECT_FALSE(Build(options));
    EXPECT_EQ(m_error.rfind(m_temp / "product.msi" + ": cannot read the product's name", 0), 0u)
        << m_error;
    EXPECT_NE(m_error.find("--no-brand"), std::string::npos) << m_error;
    EXPECT_FALSE(FileExists(options.output));

    // allowNoMsi turns the refusal into exactly one warning that names the package, and the build
    // goes on.
    options.allowNoMsi = true;
    m_warnings.clear();
    EXPECT_TRUE(Build(options)) << m_error;
    ASSERT_EQ(m_warnings.size(), 1u);
    EXPECT_EQ(m_warnings[0].rfind(m_temp / "product.msi" + ": cannot read", 0), 0u);
    fs::remove(options.output);

    options.allowNoMsi = false;
    // Without brandFromPackage the package is never read. The launcher goes into the setup with
    // its bytes unchanged.
    options.brandFromPackage = false;
    EXPECT_TRUE(Build(options)) << m_error;
    Bytes launcher = FakeBrandableLauncher(), setup = ReadFile(options.output);
    EXPECT_TRUE(std::equal(launcher.begin(), launcher.end(), setup.begin()));
}

// A version as written stays whole in the texts; its leading numbers are
// the fixed version. --copyright lands in the version resource.
TEST_F(BrandedBuild, KeepsTheVersionAsWrittenAndTheCopyright) {
    PackOptions options = Options();
    options.branding.name = "Quillmark Notes";
    options.branding.version = "v4.7.2-rc1";
    options.branding.copyright = "\xC2\xA9 2026 Quillmark Ltd.";
    ASSERT_TRUE(Build(options)) << m_error;
    BrandedTexts texts = ReadBrandedTexts(options.output);
    // ProductVersion and FileVersion keep the text exactly as given, prefix and suffix included.
    EXPECT_EQ(texts.version["ProductVersion"], "v4.7.2-rc1");
    EXPECT_EQ(texts.version["FileVersion"], "v4.7.2-rc1");
    EXPECT_EQ(texts.version["LegalCopyright"], options.branding.copyright);
    // The fixed version comes from the leading numbers, 4.7.2, with the missing fourth part 0.
    const uint16_t expected[4] = {4, 7, 2, 0};
    EXPECT_TRUE(std::equal(expected, expected + 4, texts.fixed));
}

// The art as common tools write it: ImageMagick's V5 headers (24 bits, 8 bits
// with a palette, 32 bits with colour masks) and a V4 header read as the
// plain one does, and go into the launcher with the plain header.
TEST(BrandingArt, ReadsTheHeadersCommonToolsWrite) {
    TempDir temp;
    IndexedImage stock = DefaultArt();
    // A V4 header: the V5 file without the V5 header's last 16 bytes.
    Bytes v5 = ReadFile(kData + "/art-v5-24.bmp");
    // Keeps the 14-byte file header and the first 108 bytes of the 124-byte V5 header, then skips
    // the V5 header's last 16 bytes.
    Bytes v4(v5.begin(), v5.begin() + 14 + 108);
    v4.insert(v4.end(), v5.begin() + 14 + 124, v5.end());
    auto put32 = [](Bytes& b, size_t at, uint32_t v) {
        for (int i = 0; i < 4; ++i)
            b[at + i] = uint8_t(v >> (8 * i));
    };
    // Makes the header size 108, moves the pixel offset 16 bytes earlier, and resets the file size
    // to match.
    put32(v4, 14, 108);
    put32(v4, 10, (v5[10] | v5[11] << 8) - 16);
    put32(v4, 2, uint32_t(v4.size()));
    WriteFile(temp / "art-v4-24.bmp", v4);
    for (std::string path : {kData + "/art-v5-24.bmp", kData + "/art-v5-8.bmp",
                             kData + "/art-v5-32.bmp", temp / "art-v4-24.bmp"}) {
        SCOPED_TRACE(path);
        Bitmap bitmap;
        std::string error;
        // Every form must decode to the same pixels as the stock art, compared one by one.
        ASSERT_TRUE(ReadBitmap(path, Art::kWidth, Art::kHeight, bitmap, error)) << error;
        for (int y = 0; y < stock.height; ++y)
            for (int x = 0; x < stock.width; ++x)
                ASSERT_EQ(bitmap.pixels[size_t(y) * stock.width + x], stock.At(x, y))
                    << "(" << x << ", " << y << ")";
        // The resource's header starts with 40, the plain BITMAPINFOHEADER size, whatever header
        // the file had.
        EXPECT_EQ(bitmap.resource[0], 40);
        BrandingOptions options;
        options.art = path;
        EXPECT_TRUE(CheckBranding(options, error)) << error;
    }
}

// Each refusal names the file and says why.
TEST(BrandingArt, NamesTheFileAndTheReason) {
    TempDir temp;
    Bytes good = EncodeBmp8(DefaultArt());
    // Copies the good 8-bit file, applies one change and writes it under `name`.
    auto variant = [&](const std::string& name, void (*change)(Bytes&)) {
        Bytes bytes = good;
        change(bytes);
        WriteFile(temp / name, bytes);
        return temp / name;
    };
    struct {
        std::string path;
        const char* reason;
    } cases[] = {
        {kData + "/art-v5-8-rle.bmp", "run-length compressed (RLE8)"},
        {variant("png.bmp", [](Bytes& b) { b[0] = 0x89; }), "not a .bmp file"},
        {variant("os2.bmp", [](Bytes& b) { b[14] = 12; }), "an OS/2 bitmap"},
        {variant("header.bmp", [](Bytes& b) { b[14] = 200; }), "a header of 200 bytes"},
        {variant("cut.bmp", [](Bytes& b) { b.resize(b.size() - 100); }),
         "shorter than its picture"},
        {variant("palette.bmp", [](Bytes& b) { b[47] = 2; }), "a palette of 512 colours"},
        {variant("masks.bmp",
                 [](Bytes& b) {
                     // 32 bits with compression 3 (BI_BITFIELDS), with masks other than those the
                     // reader accepts.
                     b[28] = 32;
                     b[30] = 3;
                 }),
         "colour masks other than"},
        {temp / "missing.bmp", "cannot be read"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.path);
        BrandingOptions options;
        options.art = c.path;
        std::string error;
        EXPECT_FALSE(CheckBranding(options, error));
        // Every error must start with the file's path and ": ".
        EXPECT_EQ(error.rfind(c.path + ": ", 0), 0u) << error;
        EXPECT_NE(error.find(c.reason), std::string::npos) << error;
    }
}

// The template is the stock art without its title line: accepted as --art,
// the same as the stock art below the header, and never written over a file.
TEST(BrandingArt, TheTemplateIsTheStockArtWithoutItsTitle) {
    TempDir temp;
    std::ostringstream out, err;
    // art-template writes the stock art without its title line to the -o path, and returns 0.
    ASSERT_EQ(RunSetupPack({"art-template", "-o", temp / "art.bmp"}, out, err, false), 0)
        << err.str();
    Bitmap art;
    std::string error;
    ASSERT_TRUE(ReadBitmap(temp / "art.bmp", Art::kWidth, Art::kHeight, art, error)) << error;
    BrandingOptions options;
    options.art = temp / "art.bmp";
    EXPECT_TRUE(CheckBranding(options, error)) << error;
    IndexedImage stock = DefaultArt();
    int differing = 0;
    for (int y = 0; y < stock.height; ++y)
        for (int x = 0; x < stock.width; ++x)
            if (art.pixels[size_t(y) * stock.width + x] != stock.At(x, y)) {
                ++differing;
                EXPECT_LT(y, 62) << "(" << x << ", " << y << ") differs below the header";
            }
    // More than 200 pixels differ in the header, which shows the title line is absent from the
    // template.
    EXPECT_GT(differing, 200) << "the title line is still drawn";

    WriteFile(temp / "mine.bmp", ToBytes("my own art"));
    std::ostringstream out2, err2;
    // Writing over an existing file is refused with status 1, and the file keeps its bytes.
    EXPECT_EQ(RunSetupPack({"art-template", "-o", temp / "mine.bmp"}, out2, err2, false), 1);
    EXPECT_NE(err2.str().find("mine.bmp: already exists"), std::string::npos) << err2.str();
    EXPECT_EQ(ReadFile(temp / "mine.bmp"), ToBytes("my own art"));
}

} // namespace
