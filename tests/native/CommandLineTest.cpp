/*
 * Tests the launcher's command-line path from end to end. SplitCommandLine turns one line into a
 * StringList whose first entry is the program part. ParseSetupOptions reads the rest into
 * SetupOptions and reports whether every argument was understood. PlanLaunch turns that result and
 * the desktop's visibility into a LaunchPlan, and InstallerCommandLine writes the options back out
 * as an msiexec line. The round-trip test joins the two ends by splitting the written line again
 * and comparing it with what was parsed.
 */
#include "app/CommandLine.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

// Copies the StringList into a std::vector so EXPECT_EQ can compare whole argument lists and print
// them on failure.
std::vector<std::string> Split(const char* line) {
    StringList arguments;
    SplitCommandLine(line, arguments);
    std::vector<std::string> result;
    for (size_t i = 0; i < arguments.GetCount(); ++i)
        result.push_back(arguments[i].c_str());
    return result;
}

using Args = std::vector<std::string>;

// The forms msiexec users write, split as msiexec splits them: a backslash
// is a plain character, also before a quote; and the program part as
// Windows takes it.
TEST(SplitCommandLine, ReadsArgumentsAsMsiexecDoes) {
    // Each row pairs a line with its full argument list, program part included. Trace of s a\\\"b
    // c" d: the three backslashes are kept as written, the quote after them opens a quoted run
    // that holds the blank, and the next quote closes it, so the second argument is a\\\b c.
    struct {
        const char* line;
        Args expected;
    } cases[] = {
        {R"(setup.exe)", {"setup.exe"}},
        {R"("C:\Setup Files\setup.exe")", {R"(C:\Setup Files\setup.exe)"}},
        {R"("C:\Setup Files\setup.exe"   /q  )", {R"(C:\Setup Files\setup.exe)", "/q"}},
        {R"(C:\a\b\setup.exe /log "C:\My Logs\s.log")",
         {R"(C:\a\b\setup.exe)", "/log", R"(C:\My Logs\s.log)"}},
        // A trailing backslash stays, and the quote after it closes.
        {R"(s /quiet INSTALLDIR="C:\Program Files\Q\" /norestart)",
         {"s", "/quiet", R"(INSTALLDIR=C:\Program Files\Q\)", "/norestart"}},
        {R"(s A="C:\\" B=C:\x\ /q)", {"s", R"(A=C:\\)", R"(B=C:\x\)", "/q"}},
        {R"(s "NAME=C:\P F\" /q)", {"s", R"(NAME=C:\P F\)", "/q"}},
        {R"(s a\\\"b c" d)", {"s", R"(a\\\b c)", "d"}},
        // Two quotes inside quotes give one.
        {R"(s Q="say ""hi""" /x)", {"s", R"(Q=say "hi")", "/x"}},
        {R"(s Q="""" R="a""" /x)", {"s", R"(Q=")", R"(R=a")", "/x"}},
        // An empty value.
        {R"(s NAME="" /norestart)", {"s", "NAME=", "/norestart"}},
        {R"(s NAME= /norestart)", {"s", "NAME=", "/norestart"}},
        // Quotes in the middle group blanks and go.
        {R"(s NAME=a"b c"d /q)", {"s", "NAME=ab cd", "/q"}},
        {R"(s "abc" d e)", {"s", "abc", "d", "e"}},
        {"s\tA=\"x\ty\"\t\t/q\t", {"s", "A=x\ty", "/q"}},
        {R"(s "" "a b)", {"s", "", "a b"}},
        // The program part knows no backslash rules either.
        {R"("C:\dir\\"x y)", {R"(C:\dir\\)", "x", "y"}},
        {"", {""}},
    };
    // The last row shows that an empty line still yields one empty program part. The row before it
    // ends the program part at its closing quote, so x becomes the next argument though no blank
    // comes before it.
    for (const auto& c : cases)
        EXPECT_EQ(Split(c.line), c.expected) << c.line;
}

// Splits and parses in one step. The result is true only when every argument after the program
// part was understood, and options keeps whatever was read either way.
bool Parse(const char* line, SetupOptions& options) {
    StringList arguments;
    SplitCommandLine(line, arguments);
    return ParseSetupOptions(arguments, options);
}

// Short, long, msiexec and silent-installer spellings all map onto three interface levels, matched
// in any case and with either a slash or a dash.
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
        // Unattended() must be true for every interface but the dialog, so for quiet and passive
        // alike.
        EXPECT_EQ(options.Unattended(), c.ui != InterfaceDialog) << c.line;
    }

    // A switch that takes a value takes the next argument whole, so the quoted log path keeps its
    // blanks. NAME=value arguments are collected as properties in the order written.
    SetupOptions options;
    ASSERT_TRUE(Parse(
        R"(setup.exe /q /NoRestart -log "C:\l o g.txt" A=1 B.2="x y" /extract D:\out)", options));
    // restart holds the switch name in lower case, whatever case was written; here it comes from
    // /NoRestart.
    EXPECT_STREQ(options.restart, "norestart");
    EXPECT_STREQ(options.logFile.c_str(), R"(C:\l o g.txt)");
    EXPECT_STREQ(options.extractTo.c_str(), R"(D:\out)");
    // The second property shows that a dot is allowed in a name and that the quotes around its
    // value are gone after splitting.
    ASSERT_EQ(options.properties.GetCount(), 2u);
    EXPECT_STREQ(options.properties[1].c_str(), "B.2=x y");
    // Each help spelling, question mark or word, with either prefix and in any case, must leave
    // help set and still count as understood.
    for (const char* help : {"setup.exe /?", "setup.exe -help", "setup.exe /HELP"}) {
        EXPECT_TRUE(Parse(help, options)) << help;
        EXPECT_TRUE(options.help) << help;
    }
}

// The forms deployment tools write for msiexec, for bundles, for NSIS and
// for Inno Setup installers, each read as the launcher's own.
TEST(ParseSetupOptions, DeploymentToolConventions) {
    // Each row gives the whole expected outcome; a null restart and an empty log or folder mean
    // none was given. /LOG= splits only at the first '=', so -Log=x=y.log yields x=y.log.
    // Repeating the same switch is accepted, and /SUPPRESSMSGBOXES is accepted but changes
    // nothing.
    struct {
        const char* line;
        SetupInterface ui;
        SetupMode mode;
        const char* restart;
        const char* log;
        const char* extractTo;
    } cases[] = {
        {"s /qb", InterfacePassive, ModeInstall, nullptr, "", ""},
        {"s -QB", InterfacePassive, ModeInstall, nullptr, "", ""},
        {R"(s /l*v C:\a.log)", InterfaceDialog, ModeInstall, nullptr, R"(C:\a.log)", ""},
        {R"(s /L*V "C:\l o g" /q)", InterfaceQuiet, ModeInstall, nullptr, R"(C:\l o g)", ""},
        {"s -lv x.log", InterfaceDialog, ModeInstall, nullptr, "x.log", ""},
        {"s /forcerestart", InterfaceDialog, ModeInstall, "forcerestart", "", ""},
        {"s /PromptRestart /q", InterfaceQuiet, ModeInstall, "promptrestart", "", ""},
        {"s /norestart /NORESTART", InterfaceDialog, ModeInstall, "norestart", "", ""},
        {R"(s -layout D:\x\y)", InterfaceDialog, ModeInstall, nullptr, "", R"(D:\x\y)"},
        {R"(s /Layout "D:\a b")", InterfaceDialog, ModeInstall, nullptr, "", R"(D:\a b)"},
        {"s -uninstall -quiet", InterfaceQuiet, ModeUninstall, nullptr, "", ""},
        {"s /UNINSTALL", InterfaceDialog, ModeUninstall, nullptr, "", ""},
        {"s -repair /passive", InterfacePassive, ModeRepair, nullptr, "", ""},
        {"s -repair -repair", InterfaceDialog, ModeRepair, nullptr, "", ""},
        {"s /S", InterfaceQuiet, ModeInstall, nullptr, "", ""},
        {"s /VERYSILENT", InterfaceQuiet, ModeInstall, nullptr, "", ""},
        {"s /SILENT", InterfaceQuiet, ModeInstall, nullptr, "", ""},
        {"s /SUPPRESSMSGBOXES", InterfaceDialog, ModeInstall, nullptr, "", ""},
        {"s /VERYSILENT /SUPPRESSMSGBOXES /NORESTART", InterfaceQuiet, ModeInstall, "norestart", "",
         ""},
        {R"(s /LOG=C:\i.log)", InterfaceDialog, ModeInstall, nullptr, R"(C:\i.log)", ""},
        {R"(s /log="C:\a b\i.log" /verysilent)", InterfaceQuiet, ModeInstall, nullptr,
         R"(C:\a b\i.log)", ""},
        {"s -Log=x=y.log", InterfaceDialog, ModeInstall, nullptr, "x=y.log", ""},
    };
    for (const auto& c : cases) {
        SetupOptions options;
        EXPECT_TRUE(Parse(c.line, options)) << c.line << ": " << options.unknown.c_str();
        EXPECT_EQ(options.ui, c.ui) << c.line;
        EXPECT_EQ(options.mode, c.mode) << c.line;
        // Null restarts on either side are printed as (none), so a missing and a present value
        // compare as two readable strings.
        EXPECT_STREQ(options.restart ? options.restart : "(none)", c.restart ? c.restart : "(none)")
            << c.line;
        EXPECT_STREQ(options.logFile.c_str(), c.log) << c.line;
        EXPECT_STREQ(options.extractTo.c_str(), c.extractTo) << c.line;
        // extract must be set exactly when a folder was read, whether it came through /extract or
        // -layout.
        EXPECT_EQ(options.extract, *c.extractTo != 0) << c.line;
    }
}

// Every row must fail and leave in unknown the first argument not understood, exactly as written
// and in its own case. A switch whose value is missing, empty or begins with a slash or dash is
// named itself. A second mode, or a second and different restart switch, is a contradiction, and
// the later one is named. Names that start with '=' or a digit, or that hold a dash, are not
// properties.
TEST(ParseSetupOptions, NamesWhatItDoesNotUnderstand) {
    struct {
        const char* line;
        const char* unknown;
    } cases[] = {
        {"setup.exe /quiet /frobnicate", "/frobnicate"},
        {"setup.exe /log", "/log"},
        {"setup.exe /extract \"\"", "/extract"},
        // A value that is itself a switch is no value.
        {"setup.exe /log /quiet", "/log"},
        {"setup.exe /extract -q", "/extract"},
        {"setup.exe /log \"/x.log\"", "/log"},
        {"setup.exe stray", "stray"},
        {"setup.exe \"\"", ""},
        {"setup.exe =1", "=1"},
        {"setup.exe 1A=1", "1A=1"},
        {"setup.exe A-B=1", "A-B=1"},
        {"setup.exe /", "/"},
        // The first of several.
        {"setup.exe /norestartt /quiet /x", "/norestartt"},
        // The new forms' values and contradictions.
        {"setup.exe /LOG=", "/LOG="},
        {"setup.exe /quiet -log=", "-log="},
        {"setup.exe -layout", "-layout"},
        {"setup.exe -layout /quiet", "-layout"},
        {"setup.exe /l*v", "/l*v"},
        {"setup.exe /lv -uninstall", "/lv"},
        {"setup.exe /l*v+ x.log", "/l*v+"},
        {"setup.exe /extract=D:\\x", "/extract=D:\\x"},
        {"setup.exe /quiet=1", "/quiet=1"},
        {"setup.exe -uninstall -repair", "-repair"},
        {"setup.exe -repair /q -uninstall", "-uninstall"},
        {"setup.exe /norestart /forcerestart", "/forcerestart"},
        {"setup.exe /promptrestart /NoRestart", "/NoRestart"},
        {"setup.exe /VERYSILENTT", "/VERYSILENTT"},
        {"setup.exe /qb!", "/qb!"},
    };
    for (const auto& c : cases) {
        SetupOptions options;
        EXPECT_FALSE(Parse(c.line, options)) << c.line;
        // The "" row fails with an empty unknown, so only the return value tells success, not an
        // empty unknown.
        EXPECT_STREQ(options.unknown.c_str(), c.unknown) << c.line;
    }
}

// Every argument is read, also after one that is not understood, so a
// switch for a silent run is seen wherever it stands.
TEST(ParseSetupOptions, ReadsEveryArgument) {
    // silent gives what Silent() must report although parsing failed. It is true for a quiet or
    // passive switch anywhere, and for /extract even without its folder. It is false when only
    // /norestart was read.
    struct {
        const char* line;
        bool silent;
        SetupInterface ui;
    } cases[] = {
        {"setup.exe /norestartt /quiet", true, InterfaceQuiet},
        {"setup.exe bogus -S", true, InterfaceQuiet},
        {"setup.exe /log /quiet", true, InterfaceQuiet},
        {"setup.exe 1A=1 /passive", true, InterfacePassive},
        {"setup.exe /extract /quiet", true, InterfaceQuiet},
        {"setup.exe /bogus /extract", true, InterfaceDialog},
        {"setup.exe /bogus /norestart", false, InterfaceDialog},
        {"setup.exe /log /norestart", false, InterfaceDialog},
    };
    for (const auto& c : cases) {
        SetupOptions options;
        EXPECT_FALSE(Parse(c.line, options)) << c.line;
        EXPECT_EQ(options.Silent(), c.silent) << c.line;
        EXPECT_EQ(options.ui, c.ui) << c.line;
        // A switch whose value was missing leaves its field empty, rather than taking the
        // following switch as the value.
        EXPECT_TRUE(options.logFile.IsEmpty()) << c.line;
        EXPECT_TRUE(options.extractTo.IsEmpty()) << c.line;
    }
}

// Any argument not understood rejects the line, even beside /? as in /quiet /? /x. Otherwise help
// is shown, extraction wins over an interface switch, and an interface switch makes the run
// unattended. A dialog is planned only while the desktop is visible, else LaunchNeedsDesktop. Help
// shows messages whenever the desktop is visible, even with /quiet. A rejected line shows them
// only when the desktop is visible and the line asked for no silent run.
TEST(PlanLaunch, KeepsWindowsFromRunsNobodyAnswers) {
    struct {
        const char* line;
        bool desktopVisible;
        LaunchAction action;
        bool showMessages;
    } cases[] = {
        {"s", true, LaunchDialog, true},
        {"s A=1", true, LaunchDialog, true},
        {"s", false, LaunchNeedsDesktop, false},
        {"s A=1 /norestart", false, LaunchNeedsDesktop, false},
        {"s /norestartt", true, LaunchRejectArguments, true},
        {"s /norestartt", false, LaunchRejectArguments, false},
        {"s /norestartt /quiet", true, LaunchRejectArguments, false},
        {"s /log /quiet", true, LaunchRejectArguments, false},
        {"s /extract /quiet", true, LaunchRejectArguments, false},
        {"s /extract", true, LaunchRejectArguments, false},
        {"s /?", true, LaunchShowHelp, true},
        {"s /?", false, LaunchShowHelp, false},
        {"s /quiet /help", true, LaunchShowHelp, true},
        {"s /quiet /? /x", true, LaunchRejectArguments, false},
        {"s /q", true, LaunchUnattended, false},
        {"s /q", false, LaunchUnattended, false},
        {"s /passive", true, LaunchUnattended, false},
        {"s /extract D:\\x", true, LaunchExtract, false},
        {"s /extract D:\\x", false, LaunchExtract, false},
        {"s /quiet /extract D:\\x", true, LaunchExtract, false},
        {"s -layout D:\\x", true, LaunchExtract, false},
        {"s /qb", true, LaunchUnattended, false},
        {"s /VERYSILENT /LOG=x", true, LaunchUnattended, false},
        {"s -uninstall /q", true, LaunchUnattended, false},
        {"s -repair", true, LaunchDialog, true},
        {"s /SUPPRESSMSGBOXES", true, LaunchDialog, true},
        {"s /LOG= /VERYSILENT", true, LaunchRejectArguments, false},
    };
    for (const auto& c : cases) {
        SetupOptions options;
        bool understood = Parse(c.line, options);
        // understood is passed beside options, so a failed parse still brings the switches it did
        // read into the plan.
        LaunchPlan plan = PlanLaunch(understood, options, c.desktopVisible);
        EXPECT_EQ(plan.action, c.action) << c.line << (c.desktopVisible ? "" : ", hidden");
        EXPECT_EQ(plan.showMessages, c.showMessages)
            << c.line << (c.desktopVisible ? "" : ", hidden");
    }
}

// With default options only the program, /i and the package are written, each quoted whether or
// not it holds a blank.
TEST(InstallerCommandLine, QuotesPathsAndValuesAsMsiexecReadsThem) {
    SetupOptions options;
    EXPECT_STREQ(
        InstallerCommandLine(R"(C:\W\system32\msiexec.exe)", R"(C:\T\a b.msi)", options).c_str(),
        R"("C:\W\system32\msiexec.exe" /i "C:\T\a b.msi")");

    ASSERT_TRUE(
        Parse(R"(s /quiet /norestart /log C:\l.txt TARGET="C:\P F" Q="say ""hi""" E=)", options));
    // The order written is interface, properties, restart, then log. Quiet becomes /qn. Every
    // property value is quoted again with its inner quotes doubled, an empty value becomes "", and
    // the log is always passed as /l*v+ with the path quoted.
    EXPECT_STREQ(
        InstallerCommandLine("m.exe", "p.msi", options).c_str(),
        R"("m.exe" /i "p.msi" /qn TARGET="C:\P F" Q="say ""hi""" E="" /norestart /l*v+ "C:\l.txt")");
    // Once properties, restart and log are cleared, only the interface switch is left, and passive
    // is written as /passive.
    options.ui = InterfacePassive;
    options.properties.RemoveAll();
    options.restart = nullptr;
    options.logFile.Empty();
    EXPECT_STREQ(InstallerCommandLine("m.exe", "p.msi", options).c_str(),
                 R"("m.exe" /i "p.msi" /passive)");
}

// Uninstall and repair take the package as an install does; repair
// reinstalls every feature, restart switches and the log follow.
TEST(InstallerCommandLine, UninstallRepairRestartAndLog) {
    // Uninstall writes /x in place of /i. Repair keeps /i and adds REINSTALL=ALL
    // REINSTALLMODE=pmus after the user's properties and before restart and log. /qb and
    // /VERYSILENT reach msiexec as /passive and /qn, and /LOG= becomes /l*v+.
    struct {
        const char* line;
        const char* expected;
    } cases[] = {
        {"s -uninstall /quiet", R"("m.exe" /x "p.msi" /qn)"},
        {"s /qb -uninstall /norestart", R"("m.exe" /x "p.msi" /passive /norestart)"},
        {"s -repair /VERYSILENT A=1",
         R"("m.exe" /i "p.msi" /qn A="1" REINSTALL=ALL REINSTALLMODE=pmus)"},
        {"s -repair /forcerestart", R"("m.exe" /i "p.msi" REINSTALL=ALL REINSTALLMODE=pmus )"
                                    R"(/forcerestart)"},
        {R"(s /q /PROMPTRESTART /LOG=C:\l.txt)",
         R"("m.exe" /i "p.msi" /qn /promptrestart /l*v+ "C:\l.txt")"},
        {R"(s /passive /lv "C:\a b.log")", R"("m.exe" /i "p.msi" /passive /l*v+ "C:\a b.log")"},
    };
    for (const auto& c : cases) {
        SetupOptions options;
        ASSERT_TRUE(Parse(c.line, options)) << c.line;
        EXPECT_STREQ(InstallerCommandLine("m.exe", "p.msi", options).c_str(), c.expected) << c.line;
    }
}

// What msiexec reads back from the launcher's command line for it is what
// the user wrote for the launcher: the same property values, switches and
// log, whatever backslashes and quotes they hold.
TEST(InstallerCommandLine, MsiexecReadsBackWhatTheUserWrote) {
    // Each line holds values that end in a backslash or contain quotes, a tab or a quoted run in
    // mid-argument. The written line must come back unchanged when split by rules with no
    // backslash escaping.
    const char* lines[] = {
        R"(s /quiet INSTALLDIR="C:\Program Files\Q\" /norestart)",
        R"(s /passive A="C:\\" B=C:\x\ C="\" /log "C:\My Logs\")",
        R"(s Q="say ""hi""" E="" F= G=a"b c"d /norestart)",
        "s /q\tT=\"x\ty\\\"\t/norestart",
        R"(s P="a ""b"" \""" /log C:\l.txt)",
    };
    for (const char* line : lines) {
        SetupOptions options;
        ASSERT_TRUE(Parse(line, options)) << line;
        String written = InstallerCommandLine("C:\\W\\msiexec.exe", "C:\\T\\p.msi", options);
        Args expected = {"C:\\W\\msiexec.exe", "/i", "C:\\T\\p.msi"};
        // expected is rebuilt from the parsed options in the order InstallerCommandLine writes
        // them, so only the quoting is under test.
        if (options.ui != InterfaceDialog)
            expected.push_back(options.ui == InterfaceQuiet ? "/qn" : "/passive");
        for (size_t i = 0; i < options.properties.GetCount(); ++i)
            expected.push_back(options.properties[i].c_str());
        if (options.restart)
            expected.push_back(std::string("/") + options.restart);
        if (!options.logFile.IsEmpty()) {
            expected.push_back("/l*v+");
            expected.push_back(options.logFile.c_str());
        }
        // The written line is printed on failure, beside the line it came from.
        EXPECT_EQ(Split(written.c_str()), expected) << line << "\n" << written.c_str();
    }

    SetupOptions options;
    // A value ending in a backslash is written with that backslash directly before the closing
    // quote, since the splitting rules keep the backslash and let the quote close.
    ASSERT_TRUE(Parse(R"(s /quiet INSTALLDIR="C:\Program Files\Q\" /norestart)", options));
    EXPECT_STREQ(options.properties[0].c_str(), R"(INSTALLDIR=C:\Program Files\Q\)");
    EXPECT_STREQ(InstallerCommandLine("m.exe", "p.msi", options).c_str(),
                 R"("m.exe" /i "p.msi" /qn INSTALLDIR="C:\Program Files\Q\" /norestart)");
}

} // namespace
