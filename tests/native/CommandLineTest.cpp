#include "app/CommandLine.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

std::vector<std::string> Split(const char* line) {
    StringList arguments;
    SplitCommandLine(line, arguments);
    std::vector<std::string> result;
    for (size_t i = 0; i < arguments.GetCount(); ++i)
        result.push_back(arguments[i].c_str());
    return result;
}

using Args = std::vector<std::string>;

// The cases Microsoft documents for the run-time library, and the program
// part as Windows takes it.
TEST(SplitCommandLine, FollowsTheRunTimeLibraryRules) {
    struct {
        const char* line;
        Args expected;
    } cases[] = {
        {R"(setup.exe)", {"setup.exe"}},
        {R"("C:\Setup Files\setup.exe")", {R"(C:\Setup Files\setup.exe)"}},
        {R"("C:\Setup Files\setup.exe"   /q  )", {R"(C:\Setup Files\setup.exe)", "/q"}},
        {R"(C:\a\b\setup.exe /log "C:\My Logs\s.log")",
         {R"(C:\a\b\setup.exe)", "/log", R"(C:\My Logs\s.log)"}},
        {R"(s "abc" d e)", {"s", "abc", "d", "e"}},
        {R"(s a\\\b d"e f"g h)", {"s", R"(a\\\b)", "de fg", "h"}},
        {R"(s a\\\"b c d)", {"s", R"(a\"b)", "c", "d"}},
        {R"(s a\\\\"b c" d e)", {"s", R"(a\\b c)", "d", "e"}},
        {R"(s a"b"" c d)", {"s", R"(ab" c d)"}},
        {R"(s INSTALLDIR="C:\Program Files\Q" X=1)",
         {"s", R"(INSTALLDIR=C:\Program Files\Q)", "X=1"}},
        {R"(s "" "a b)", {"s", "", "a b"}},
        {"s\tx\t\ty", {"s", "x", "y"}},
        // The program part knows no backslash rules.
        {R"("C:\dir\\"x y)", {R"(C:\dir\\)", "x", "y"}},
        {"", {""}},
    };
    for (const auto& c : cases)
        EXPECT_EQ(Split(c.line), c.expected) << c.line;
}

bool Parse(const char* line, SetupOptions& options) {
    StringList arguments;
    SplitCommandLine(line, arguments);
    return ParseSetupOptions(arguments, options);
}

TEST(ParseSetupOptions, SwitchesInEitherFormAndAnyCase) {
    struct {
        const char* line;
        SetupInterface ui;
    } cases[] = {
        {"setup.exe", InterfaceDialog},           {"setup.exe /quiet", InterfaceQuiet},
        {"setup.exe -Q", InterfaceQuiet},         {"setup.exe /qn", InterfaceQuiet},
        {"setup.exe /S", InterfaceQuiet},         {"setup.exe -silent", InterfaceQuiet},
        {"setup.exe /PASSIVE", InterfacePassive},
    };
    for (const auto& c : cases) {
        SetupOptions options;
        EXPECT_TRUE(Parse(c.line, options)) << c.line;
        EXPECT_EQ(options.ui, c.ui) << c.line;
        EXPECT_EQ(options.Unattended(), c.ui != InterfaceDialog) << c.line;
    }

    SetupOptions options;
    ASSERT_TRUE(Parse(
        R"(setup.exe /q /NoRestart -log "C:\l o g.txt" A=1 B.2="x y" /extract D:\out)", options));
    EXPECT_TRUE(options.noRestart);
    EXPECT_STREQ(options.logFile.c_str(), R"(C:\l o g.txt)");
    EXPECT_STREQ(options.extractTo.c_str(), R"(D:\out)");
    ASSERT_EQ(options.properties.GetCount(), 2u);
    EXPECT_STREQ(options.properties[1].c_str(), "B.2=x y");
    for (const char* help : {"setup.exe /?", "setup.exe -help", "setup.exe /HELP"}) {
        EXPECT_TRUE(Parse(help, options)) << help;
        EXPECT_TRUE(options.help) << help;
    }
}

TEST(ParseSetupOptions, NamesWhatItDoesNotUnderstand) {
    struct {
        const char* line;
        const char* unknown;
    } cases[] = {
        {"setup.exe /quiet /frobnicate", "/frobnicate"},
        {"setup.exe /log", "/log"},
        {"setup.exe /extract \"\"", "/extract"},
        {"setup.exe stray", "stray"},
        {"setup.exe =1", "=1"},
        {"setup.exe 1A=1", "1A=1"},
        {"setup.exe A-B=1", "A-B=1"},
        {"setup.exe /", "/"},
    };
    for (const auto& c : cases) {
        SetupOptions options;
        EXPECT_FALSE(Parse(c.line, options)) << c.line;
        EXPECT_STREQ(options.unknown.c_str(), c.unknown) << c.line;
    }
}

TEST(InstallerCommandLine, QuotesPathsAndValuesAsMsiexecReadsThem) {
    SetupOptions options;
    EXPECT_STREQ(
        InstallerCommandLine(R"(C:\W\system32\msiexec.exe)", R"(C:\T\a b.msi)", options).c_str(),
        R"("C:\W\system32\msiexec.exe" /i "C:\T\a b.msi")");

    ASSERT_TRUE(
        Parse(R"(s /quiet /norestart /log C:\l.txt TARGET="C:\P F" Q="say ""hi""" E=)", options));
    EXPECT_STREQ(
        InstallerCommandLine("m.exe", "p.msi", options).c_str(),
        R"("m.exe" /i "p.msi" /qn TARGET="C:\P F" Q="say ""hi""" E="" /norestart /l*v "C:\l.txt")");
    options.ui = InterfacePassive;
    options.properties.RemoveAll();
    options.noRestart = false;
    options.logFile.Empty();
    EXPECT_STREQ(InstallerCommandLine("m.exe", "p.msi", options).c_str(),
                 R"("m.exe" /i "p.msi" /passive)");
}

} // namespace
