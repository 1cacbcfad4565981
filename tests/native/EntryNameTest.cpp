/*
 * Tests the checks on entry names taken from the payload archive. IsSafeFileName must accept only
 * a bare name for a file in the target folder, and PayloadArchive::SplitPath must keep what
 * follows the last slash or backslash.
 */
#include "archive/EntryName.h"
#include "archive/PayloadArchive.h"

#include <gtest/gtest.h>

// Refused are names made only of dots and blanks, and names holding a colon, either separator, a
// control character, a wildcard or a redirection character. Also refused are Windows device names,
// with or without an extension or a trailing blank, and any name ending in a dot or blank.
TEST(EntryName, RefusesNamesThatAddressAnythingButAFileInTheFolder) {
    const char* refused[] = {
        "",         ".",           "..",           "...",
        ". .",      "C:x",         "a.msi:stream", "a\\b",
        "a/b",      "tab\there",   "new\nline",    "del\x7f",
        "what?",    "star*",       "pipe|",        "<in",
        "out>",     "\"quoted\"",  "CON",          "con",
        "NUL.txt",  "Aux.tar.gz",  "PRN ",         "COM1",
        "com9.log", "LPT1",        "lpt9.msi",     "CON .txt",
        "COM0",     "lpt\xb9.txt", "aaa.msi.",     "setup.msi ",
        "readme.",  "CONIN$",      "conout$",      "CONOUT$.txt",
        "Clock$",
    };
    for (const char* name : refused)
        EXPECT_FALSE(IsSafeFileName(name)) << '"' << name << '"';
    // A device name counts only as the whole part before the first dot, so CONSOLE, COMA, COM10
    // and CONIN pass. Leading and inner dots pass too.
    const char* accepted[] = {
        "setup.msi",
        "splashscreen.exe",
        ".hidden",
        "a..b",
        "CONSOLE.txt",
        "COMA",
        "COM10",
        "LPT",
        "nul_device.txt",
        "Caf\xe9.txt",
        "name with spaces.msi",
        "x",
        "CONIN",
        "CONOUT$X",
        "name. with.dots and spaces.txt",
    };
    for (const char* name : accepted)
        EXPECT_TRUE(IsSafeFileName(name)) << '"' << name << '"';
}

TEST(EntryName, SplitPathTakesThePartAfterTheLastSeparator) {
    struct {
        const char* name;
        const char* filePart;
    } cases[] = {
        {"setup.msi", "setup.msi"},
        {"sub\\setup.msi", "setup.msi"},
        {"a/b\\c/data.cab", "data.cab"},
        {"folder\\", ""},
        {"\\", ""},
    };
    for (const auto& c : cases)
        EXPECT_STREQ(PayloadArchive::SplitPath(c.name).c_str(), c.filePart) << c.name;
}
