// Launchers branded by setuppack, read back through the system's own
// resource, version and image calls: what Explorer, the loader and the
// launcher's dialog would see. The launchers are made by
// make-branding-fixtures.sh into the Linux folder named by BRANDING_FIXTURES.

#include "WineFixturePath.h"
#include "skin/SkinBitmap.h"

#include <gtest/gtest.h>

#include <windows.h>
#include <imagehlp.h>

#include <stdlib.h>
#include <string>
#include <vector>

namespace {

// Resolves a fixture name through WineFixturePath with the BRANDING_FIXTURES variable; the first
// test reads an empty result for an empty name as the variable being unset.
std::string FixturePath(const std::string& name) {
    return WineFixturePath("BRANDING_FIXTURES", name);
}

// One launcher loaded as data: its resources, never its code.
class Launcher {
public:
    // Members are initialised in declaration order, m_path before m_hModule, so the path exists
    // before its c_str() reaches LoadLibraryExA; a failed load leaves m_hModule NULL, which the
    // tests check through Module() before reading anything.
    explicit Launcher(const std::string& name)
        : m_path(FixturePath(name)),
          m_hModule(LoadLibraryExA(m_path.c_str(), NULL, LOAD_LIBRARY_AS_DATAFILE)) {}
    ~Launcher() {
        if (m_hModule)
            FreeLibrary(m_hModule);
    }
    HMODULE Module() const { return m_hModule; }
    const std::string& Path() const { return m_path; }

    // LoadStringA returns the count of characters copied and 0 for an id the table lacks, so an
    // absent string reads as empty; a string longer than 1023 characters comes back cut.
    std::string String(UINT id) const {
        char text[1024];
        int length = LoadStringA(m_hModule, id, text, sizeof text);
        return std::string(text, length > 0 ? length : 0);
    }

    // The version resource as Explorer reads it: from the file.
    bool Version(VS_FIXEDFILEINFO& fixed, std::vector<char>& block) const {
        DWORD handle = 0;
        // A size of 0 means the file has no version resource; `handle` is only passed on to
        // GetFileVersionInfoA.
        DWORD size = GetFileVersionInfoSizeA(m_path.c_str(), &handle);
        if (!size)
            return false;
        block.assign(size, 0);
        if (!GetFileVersionInfoA(m_path.c_str(), handle, size, block.data()))
            return false;
        void* info = NULL;
        UINT length = 0;
        // The root query "\\" points at the fixed part inside `block`; the length check keeps the
        // copy below from reading past a short record.
        if (!VerQueryValueA(block.data(), "\\", &info, &length) || length < sizeof fixed)
            return false;
        fixed = *(VS_FIXEDFILEINFO*)info;
        return true;
    }

    // Looks only in the US English, Unicode table (040904B0); a key that table lacks reads as
    // "(none)", which kLaunchers uses for fields left out. The text points into `block`, so it is
    // copied into the string before the block can change.
    static std::string VersionString(std::vector<char>& block, const char* key) {
        std::string path = std::string("\\StringFileInfo\\040904B0\\") + key;
        void* text = NULL;
        UINT length = 0;
        if (!VerQueryValueA(block.data(), path.c_str(), &text, &length) || !text)
            return "(none)";
        return (const char*)text;
    }

private:
    std::string m_path;
    HMODULE m_hModule;
};

// The pixels of a bitmap as COLORREFs, top row first, read through a
// 32-bit DIB; empty when they cannot be read.
std::vector<COLORREF> PixelsOf(HBITMAP bitmap, int width, int height) {
    BITMAPINFO info;
    ZeroMemory(&info, sizeof info);
    info.bmiHeader.biSize = sizeof info.bmiHeader;
    info.bmiHeader.biWidth = width;
    // A negative height asks for the rows top first, so pixel (x, y) sits at index y * width + x.
    info.bmiHeader.biHeight = -height;
    info.bmiHeader.biPlanes = 1;
    info.bmiHeader.biBitCount = 32;
    info.bmiHeader.biCompression = BI_RGB;
    std::vector<DWORD> raw(size_t(width) * height);
    HDC dc = GetDC(NULL);
    int rows = GetDIBits(dc, bitmap, 0, height, raw.data(), &info, DIB_RGB_COLORS);
    ReleaseDC(NULL, dc);
    std::vector<COLORREF> pixels;
    if (rows == height)
        for (DWORD p : raw)
            pixels.push_back(RGB((p >> 16) & 0xFF, (p >> 8) & 0xFF, p & 0xFF));
    return pixels;
}

// Expects x < width and y < height; an unreadable bitmap gives CLR_INVALID, which equals none of
// the colours the tests compare with. E.g. (1, 1) in a 32-pixel icon reads index 33.
COLORREF PixelOf(HBITMAP bitmap, int width, int height, int x, int y) {
    std::vector<COLORREF> pixels = PixelsOf(bitmap, width, height);
    return pixels.empty() ? CLR_INVALID : pixels[size_t(y) * width + x];
}

struct Expected {
    const char* file;
    const char* anotherInstance; // string 1
    const char* product;         // string 2
    const char* caption;         // string 3
    const char* greeting;        // string 4
    DWORD versionMS, versionLS;
    const char* company;
    const char* productName;
    const char* productVersion;
    const char* description;
    const char* copyright;
};

const Expected kLaunchers[] = {
    {"plain.exe", "Another instance of the Setup Launcher is already running.", "Halcyra",
     "Setup Launcher", "About to extract and launch setup - press button to continue", 0x0001003E,
     0x000013A3, "Halcyra", "Halcyra Setup Launcher", "1.62.5027", "Setup Launcher", "(none)"},
    {"branded.exe", "Another instance of Quillmark Notes Setup is already running.",
     "Quillmark Notes", "Quillmark Notes", "Ready to install Quillmark Notes.", 0x00020003,
     0x00010000, "Quillmark Ltd", "Quillmark Notes", "2.3.1", "Quillmark Notes", "(none)"},
    {"art.exe", "Another instance of the Setup Launcher is already running.", "Halcyra",
     "Setup Launcher", "About to extract and launch setup - press button to continue", 0x00040005,
     0x00060007, "Halcyra", "Halcyra Setup Launcher", "4.5.6.7", "Setup Launcher", "(none)"},
    // From the package: no Manufacturer, so no company (not the launcher's).
    {"package.exe", "Another instance of Quillmark Sheets Setup is already running.",
     "Quillmark Sheets", "Quillmark Sheets Setup",
     "About to extract and launch setup - press button to continue", 0x00030001, 0x00040000,
     "(none)", "Quillmark Sheets", "3.1.4", "Quillmark Sheets Setup", "(c) 2026 Quillmark Ltd"},
    // The version's text as written, its leading numbers as the fixed version.
    {"written.exe", "Another instance of Quillmark Notes Setup is already running.",
     "Quillmark Notes", "Quillmark Notes Setup",
     "About to extract and launch setup - press button to continue", 0x00040007, 0x00020000,
     "Quillmark Ltd", "Quillmark Notes", "4.7.2-rc1", "Quillmark Notes Setup", "(none)"},
};

// File and product version must both equal the one fixed version expected for each launcher.
TEST(Branding, StringsAndVersionReadBackThroughTheSystem) {
    ASSERT_FALSE(FixturePath("").empty()) << "BRANDING_FIXTURES is not set";
    for (const Expected& e : kLaunchers) {
        SCOPED_TRACE(e.file);
        Launcher launcher(e.file);
        ASSERT_TRUE(launcher.Module() != NULL) << launcher.Path() << ": " << GetLastError();
        EXPECT_EQ(e.anotherInstance, launcher.String(1));
        EXPECT_EQ(e.product, launcher.String(2));
        EXPECT_EQ(e.caption, launcher.String(3));
        EXPECT_EQ(e.greeting, launcher.String(4));
        // Strings the packer does not touch stay.
        EXPECT_EQ("Extracting archive - please wait...", launcher.String(6));
        EXPECT_EQ("Download Microsoft Windows Installer.", launcher.String(7));

        VS_FIXEDFILEINFO fixed;
        std::vector<char> block;
        ASSERT_TRUE(launcher.Version(fixed, block)) << GetLastError();
        // 0xFEEF04BD is the signature every VS_FIXEDFILEINFO carries, so a wrong value means the
        // root query did not land on a fixed record.
        EXPECT_EQ(0xFEEF04BDu, fixed.dwSignature);
        EXPECT_EQ(e.versionMS, fixed.dwFileVersionMS);
        EXPECT_EQ(e.versionLS, fixed.dwFileVersionLS);
        EXPECT_EQ(e.versionMS, fixed.dwProductVersionMS);
        EXPECT_EQ(e.versionLS, fixed.dwProductVersionLS);
        EXPECT_EQ(e.company, Launcher::VersionString(block, "CompanyName"));
        EXPECT_EQ(e.productName, Launcher::VersionString(block, "ProductName"));
        EXPECT_EQ(e.productVersion, Launcher::VersionString(block, "ProductVersion"));
        EXPECT_EQ(e.description, Launcher::VersionString(block, "FileDescription"));
        EXPECT_EQ(e.copyright, Launcher::VersionString(block, "LegalCopyright"));
        EXPECT_EQ("setup.exe", Launcher::VersionString(block, "OriginalFilename"));
    }
}

TEST(Branding, TheHeaderChecksumIsTheOneTheSystemComputes) {
    for (const Expected& e : kLaunchers) {
        SCOPED_TRACE(e.file);
        std::string path = FixturePath(e.file);
        DWORD stored = 0, computed = 0;
        // MapFileAndCheckSumA returns both the stored PE header checksum and one computed over the
        // file; a nonzero stored value equal to the computed one means the stored checksum covers
        // the file as branded.
        ASSERT_EQ(CHECKSUM_SUCCESS, MapFileAndCheckSumA(path.c_str(), &stored, &computed));
        EXPECT_NE(0u, stored);
        EXPECT_EQ(computed, stored);
    }
}

TEST(Branding, TheIconIsTheOneGiven) {
    Launcher plain("plain.exe");
    Launcher branded("branded.exe");
    ASSERT_TRUE(plain.Module() && branded.Module());
    for (int size : {32, 16}) {
        SCOPED_TRACE(size);
        // Loads icon group 128 at each size, so the system picks the 32- and the 16-pixel image
        // from the group.
        HICON icon =
            (HICON)LoadImageA(branded.Module(), MAKEINTRESOURCEA(128), IMAGE_ICON, size, size, 0);
        ASSERT_TRUE(icon != NULL) << GetLastError();
        ICONINFO info;
        // GetIconInfo hands back new colour and mask bitmaps that the caller owns, hence the two
        // DeleteObject calls before DestroyIcon.
        ASSERT_TRUE(GetIconInfo(icon, &info));
        // Red at the edge, white in the middle, as drawn for the fixture.
        EXPECT_EQ(RGB(0xC0, 0x30, 0x20), PixelOf(info.hbmColor, size, size, 1, 1));
        EXPECT_EQ(RGB(255, 255, 255), PixelOf(info.hbmColor, size, size, size / 2, size / 2));
        DeleteObject(info.hbmColor);
        DeleteObject(info.hbmMask);
        DestroyIcon(icon);
    }
    // LoadIcon finds the group by the id the dialog asks for, in both.
    EXPECT_TRUE(LoadIconA(branded.Module(), MAKEINTRESOURCEA(128)) != NULL);
    EXPECT_TRUE(LoadIconA(plain.Module(), MAKEINTRESOURCEA(128)) != NULL);
}

TEST(Branding, TheArtIsTheOneGivenOrDrawnWithTheTitle) {
    struct Case {
        const char* file;
        int x, y;
        bool red; // the red bar of the fixture's art
    };
    const Case cases[] = {{"plain.exe", 200, 11, false}, {"art.exe", 200, 11, true}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.file);
        Launcher launcher(c.file);
        ASSERT_TRUE(launcher.Module() != NULL);
        // Reads the packed art by id 102; both fixtures must give a 410 by 216 bitmap.
        HBITMAP art = LoadSkinBitmap(102, launcher.Module());
        ASSERT_TRUE(art != NULL) << GetLastError();
        BITMAP shape;
        ASSERT_TRUE(GetObjectA(art, sizeof shape, &shape));
        EXPECT_EQ(410, shape.bmWidth);
        EXPECT_EQ(216, shape.bmHeight);
        EXPECT_EQ(RGB(0, 255, 0), PixelOf(art, 410, 216, 0, 0)); // a cut corner
        COLORREF bar = PixelOf(art, 410, 216, c.x, c.y);
        // Comparing a bool makes the plain launcher pass when the pixel at (200, 11) is anything
        // but that red, and art.exe pass only when it is that red.
        EXPECT_EQ(c.red, bar == RGB(0xB0, 0x10, 0x10)) << std::hex << bar;
        DeleteObject(art);
    }
    // The branded launcher's title is drawn into the header: the art differs
    // from the plain one there, and only there.
    Launcher plain("plain.exe");
    Launcher branded("branded.exe");
    HBITMAP a = LoadSkinBitmap(102, plain.Module());
    HBITMAP b = LoadSkinBitmap(102, branded.Module());
    ASSERT_TRUE(a && b);
    std::vector<COLORREF> before = PixelsOf(a, 410, 216), after = PixelsOf(b, 410, 216);
    ASSERT_EQ(before.size(), after.size());
    ASSERT_FALSE(before.empty());
    // Counts pixels that differ inside the header band, rows 20 to 44 and columns 84 to 391; more
    // than 200 shows a title was drawn there, and the two exact colours checked after it show the
    // rest kept.
    int inTitle = 0;
    for (int y = 20; y < 45; ++y)
        for (int x = 84; x < 392; ++x)
            inTitle += before[y * 410 + x] != after[y * 410 + x];
    EXPECT_GT(inTitle, 200);
    // The exact colours stay exact: the panel behind the texts, the cut corners.
    EXPECT_EQ(RGB(204, 204, 204), after[100 * 410 + 100]);
    // (409, 215) is the last pixel, the bottom right cut corner.
    EXPECT_EQ(RGB(0, 255, 0), after[215 * 410 + 409]);
    DeleteObject(a);
    DeleteObject(b);
}

} // namespace
