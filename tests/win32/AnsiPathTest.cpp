// ANSI forms of UTF-16 paths, against real folders whose names the ANSI code
// page lacks. The prefix's code page must lack Cyrillic (cp1252 is Wine's
// default for an English or C locale).
#include "FolderTestSupport.h"
#include "folders/AnsiPath.h"

#include <gtest/gtest.h>

namespace {

std::wstring Wide(const std::string& ansi) {
    wchar_t wide[MAX_PATH];
    MultiByteToWideChar(CP_ACP, 0, ansi.c_str(), -1, wide, MAX_PATH);
    return wide;
}

bool CodePageLacks(const wchar_t* text) {
    BOOL usedDefault = FALSE;
    char converted[MAX_PATH];
    WideCharToMultiByte(CP_ACP, 0, text, -1, converted, MAX_PATH, NULL, &usedDefault);
    return usedDefault != FALSE;
}

// Folders made with the wide calls, removed in reverse order at the end
// (the scratch folder's ANSI removal cannot name them).
class WideFolders {
public:
    ~WideFolders() {
        for (size_t i = m_paths.size(); i-- > 0;)
            RemoveDirectoryW(m_paths[i].c_str());
    }
    bool Make(const std::wstring& path) {
        if (!CreateDirectoryW(path.c_str(), NULL))
            return false;
        m_paths.push_back(path);
        return true;
    }

private:
    std::vector<std::wstring> m_paths;
};

} // namespace

TEST(AnsiPathFromWide, ShortFormsWhereTheCodePageLacksACharacter) {
    const wchar_t cyrillic[] = L"\u0417\u0430\u0433\u0440\u0443\u0437\u043a\u0438"; // Загрузки
    // "Ā" becomes "A" by best fit in cp1252, without the default character.
    const wchar_t bestFit[] = L"\u0100bc";
    if (!CodePageLacks(cyrillic))
        GTEST_SKIP() << "the ANSI code page " << GetACP() << " holds Cyrillic";
    ScratchFolder scratch;
    const std::wstring base = Wide(scratch.Path());
    WideFolders folders;
    ASSERT_TRUE(folders.Make(base + L"\\" + cyrillic));
    ASSERT_TRUE(folders.Make(base + L"\\" + bestFit));
    ASSERT_TRUE(folders.Make(base + L"\\" + cyrillic + L"\\plain name"));

    struct {
        std::wstring path;
        bool shortForm; // else the path itself
    } cases[] = {
        {base, false},
        {base + L"\\" + cyrillic, true},
        {base + L"\\" + cyrillic + L"\\", true},
        {base + L"\\" + cyrillic + L"\\plain name", true},
        {base + L"\\" + bestFit, true},
    };
    for (const auto& c : cases) {
        String ansi;
        ASSERT_TRUE(AnsiPathFromWide(c.path.c_str(), ansi)) << scratch.Path();
        wchar_t expected[MAX_PATH];
        if (c.shortForm)
            ASSERT_NE(GetShortPathNameW(c.path.c_str(), expected, MAX_PATH), 0u);
        else
            wcscpy(expected, c.path.c_str());
        EXPECT_EQ(Wide(ansi.c_str()), expected);
        // The ANSI form names the same folder.
        wchar_t fromAnsi[MAX_PATH], fromPath[MAX_PATH];
        ASSERT_NE(GetLongPathNameA(ansi.c_str(), NULL, 0), 0u) << ansi.c_str();
        ASSERT_NE(GetLongPathNameW(Wide(ansi.c_str()).c_str(), fromAnsi, MAX_PATH), 0u);
        ASSERT_NE(GetLongPathNameW(c.path.c_str(), fromPath, MAX_PATH), 0u);
        EXPECT_EQ(std::wstring(fromAnsi), std::wstring(fromPath));
        for (const char* p = ansi.c_str(); *p; ++p)
            EXPECT_LT((unsigned char)*p, 0x80) << "not plain ASCII: " << ansi.c_str();
    }
}

TEST(AnsiPathFromWide, NoFormForAMissingPathOutsideTheCodePage) {
    const wchar_t cyrillic[] =
        L"C:\\\u041d\u0435\u0442 \u0442\u0430\u043a\u043e\u0439"; // Нет такой
    if (!CodePageLacks(cyrillic))
        GTEST_SKIP() << "the ANSI code page " << GetACP() << " holds Cyrillic";
    const wchar_t* missing[] = {cyrillic, L"C:\\\u0100bc missing"};
    for (const wchar_t* path : missing) {
        String ansi("unchanged");
        EXPECT_FALSE(AnsiPathFromWide(path, ansi));
        EXPECT_STREQ(ansi.c_str(), "unchanged");
    }
    // A missing path that the code page holds is no trouble.
    String ansi;
    EXPECT_TRUE(AnsiPathFromWide(L"C:\\no such folder\\", ansi));
    EXPECT_STREQ(ansi.c_str(), "C:\\no such folder\\");
}
