/*
 * Checks ProgramPathFromCommandLine against a table: every double quote is removed wherever it
 * sits, whitespace after the closing quote is trimmed, arguments stay in the path, and ".exe" is
 * appended unless the path already ends in it in either case (".exe" alone still gets one).
 */
#include "app/ProgramPath.h"

#include <gtest/gtest.h>

TEST(ProgramPath, FromTheCommandLine) {
    struct {
        const char* commandLine;
        const char* path;
    } cases[] = {
        {"\"C:\\Setup Files\\setup.exe\"", "C:\\Setup Files\\setup.exe"},
        {"C:\\SETUP\\SETUP.EXE", "C:\\SETUP\\SETUP.EXE"},
        {"\"C:\\Setup\\setup\"", "C:\\Setup\\setup.exe"},
        {"\"C:\\Setup\\setup.exe\"  \t\r\n", "C:\\Setup\\setup.exe"},
        {".exe", ".exe.exe"},
        {"a.ex", "a.ex.exe"},
        {"", ".exe"},
        {"\"C:\\Setup\\setup.exe\" /q", "C:\\Setup\\setup.exe /q.exe"},
        {"C:\\a\"b\"c.exe", "C:\\abc.exe"},
        {"C:\\setup.exe.bak", "C:\\setup.exe.bak.exe"},
    };
    for (const auto& c : cases)
        EXPECT_STREQ(ProgramPathFromCommandLine(c.commandLine).c_str(), c.path) << c.commandLine;
}
