/*
 * Tests the reader of the prerequisite chain text and of file detections. Each test builds a fresh
 * PrerequisiteChain, hands Parse a buffer and its length, then reads back GetCount and Field by
 * index, or Error and ErrorLine after a refusal. The damage cases pin both the error kind and the
 * 1-based line it is charged to. ParseFileDetection is checked on its own for the path it keeps
 * and the two packed halves of the version.
 */
#include "archive/PrerequisiteChain.h"

#include <gtest/gtest.h>

#include <string>

namespace {

// Passes the length with the data, so a NUL inside the text reaches the parser instead of ending
// the string early.
bool Parse(PrerequisiteChain& chain, const std::string& text) {
    return chain.Parse(text.data(), text.size());
}

// The text mixes CRLF and LF line ends, has a blank line between entries, a non-ASCII name and a
// last line with no line break. Keys not given, and quiet-args= given empty, both read back as
// empty strings.
TEST(PrerequisiteChainTest, ReadsEveryFieldInOrder) {
    PrerequisiteChain chain;
    ASSERT_TRUE(Parse(chain, "setup prerequisites 1\r\n"
                             "[C++ run-time]\r\n"
                             "exe=vc_redist.x86.exe\r\n"
                             "detect=reg://HKLM\\SOFTWARE\\Vendor\\Installed\r\n"
                             "args=/install /passive\r\n"
                             "quiet-args=/install /quiet\r\n"
                             "\r\n"
                             "[Сервис=x]\n"
                             "quiet-args=\n"
                             "msi=service.msi.prereq"));
    ASSERT_EQ(2u, chain.GetCount());
    EXPECT_STREQ("C++ run-time", chain.Field(0, PrerequisiteName).c_str());
    EXPECT_STREQ("vc_redist.x86.exe", chain.Field(0, PrerequisiteProgram).c_str());
    EXPECT_STREQ("", chain.Field(0, PrerequisitePackage).c_str());
    EXPECT_STREQ("reg://HKLM\\SOFTWARE\\Vendor\\Installed", chain.Field(0, PrerequisiteDetect).c_str());
    EXPECT_STREQ("/install /passive", chain.Field(0, PrerequisiteArguments).c_str());
    EXPECT_STREQ("/install /quiet", chain.Field(0, PrerequisiteQuietArguments).c_str());
    // Everything between the brackets is the name, so an '=' inside it stays in the name.
    EXPECT_STREQ("Сервис=x", chain.Field(1, PrerequisiteName).c_str());
    EXPECT_STREQ("", chain.Field(1, PrerequisiteProgram).c_str());
    EXPECT_STREQ("service.msi.prereq", chain.Field(1, PrerequisitePackage).c_str());
    EXPECT_STREQ("", chain.Field(1, PrerequisiteDetect).c_str());
    EXPECT_STREQ("", chain.Field(1, PrerequisiteQuietArguments).c_str());
}

// The header alone is a sound chain of no entries, whether or not it ends in a line break.
TEST(PrerequisiteChainTest, AnEmptyChainHasOnlyItsHeader) {
    PrerequisiteChain chain;
    EXPECT_TRUE(Parse(chain, "setup prerequisites 1\n"));
    EXPECT_EQ(0u, chain.GetCount());
    EXPECT_TRUE(Parse(chain, "setup prerequisites 1"));
}

TEST(PrerequisiteChainTest, RefusesDamageAndSaysWhere) {
    const std::string head = "setup prerequisites 1\n";
    struct Case {
        std::string text;
        ChainError error;
        size_t line;
    } cases[] = {
        {"", ChainBadHeader, 1},
        {"setup prerequisite 1\n[a]\nexe=a.exe\n", ChainBadHeader, 1},
        {"\xEF\xBB\xBFsetup prerequisites 1\n", ChainBadHeader, 1},
        {"setup prerequisites 2\n[a]\nexe=a.exe\n", ChainNewerVersion, 1},
        {head + "[a]\nexe=a.exe\nExe=b.exe\n", ChainBadLine, 4},
        {head + "[a]\nexe=a.exe\n args=x\n", ChainBadLine, 4},
        {head + "[]\nexe=a.exe\n", ChainBadLine, 2},
        {head + "[a]\nexe=a.exe\ndetect=x" + std::string(1, '\0') + "y\n", ChainBadLine, 4},
        {head + "exe=a.exe\n[a]\n", ChainOutsideEntry, 2},
        {head + "[a]\nexe=a.exe\nargs=1\nargs=2\n", ChainRepeatedKey, 5},
        {head + "[a]\nexe=a.exe\nmsi=a.msi.prereq\n", ChainRepeatedKey, 4},
        {head + "[a]\nexe=\nexe=a.exe\n", ChainNoFile, 2},
        {head + "[a]\nexe=a.exe\n[b]\nargs=x\n[c]\nexe=c.exe\n", ChainNoFile, 4},
        {head + "[a]\nexe=a.exe\n[b]\nexe=\n", ChainNoFile, 4},
        {head + "[a]\nargs=x", ChainNoFile, 2},
    };
    for (const Case& c : cases) {
        PrerequisiteChain chain;
        EXPECT_FALSE(Parse(chain, c.text)) << c.text;
        EXPECT_EQ(c.error, chain.Error()) << c.text;
        EXPECT_EQ(c.line, chain.ErrorLine()) << c.text;
        // A refused text keeps no entries, not even those that were sound before the damage.
        EXPECT_EQ(0u, chain.GetCount()) << c.text;
    }
}

TEST(PrerequisiteChainTest, ReadsFileDetections) {
    struct Case {
        const char* detect;
        bool valid;
        const char* path;
        unsigned long high, low;
    } cases[] = {
        {"file://%SystemRoot%\\System32\\foo.dll>=14.30", true, "%SystemRoot%\\System32\\foo.dll",
         14ul << 16 | 30, 0},
        {"file://C:\\a.dll>=1.2.3.4", true, "C:\\a.dll", 1ul << 16 | 2, 3ul << 16 | 4},
        {"file://C:\\a.dll>=65535.0.0.65535", true, "C:\\a.dll", 0xFFFF0000ul, 0xFFFFul},
        {"file://C:\\a.dll>=7", true, "C:\\a.dll", 7ul << 16, 0},
        {"file://C:\\a.dll>=65536", false, "", 0, 0},
        {"file://C:\\a.dll>=1.2.3.4.5", false, "", 0, 0},
        {"file://C:\\a.dll>=1..2", false, "", 0, 0},
        {"file://C:\\a.dll>=1.", false, "", 0, 0},
        {"file://C:\\a.dll>=", false, "", 0, 0},
        {"file://C:\\a.dll>=v1", false, "", 0, 0},
        {"file://C:\\a.dll>=1 ", false, "", 0, 0},
        {"file://C:\\a.dll", false, "", 0, 0},
        {"file://>=1.0", false, "", 0, 0},
        {"FILE://C:\\a.dll>=1.0", false, "", 0, 0},
        {"reg://HKLM\\a\\b", false, "", 0, 0},
    };
    for (const Case& c : cases) {
        String path;
        // The outputs start at 1, so a result that left them unset would fail the checks where 0
        // is expected.
        unsigned long high = 1, low = 1;
        ASSERT_EQ(c.valid, ParseFileDetection(c.detect, path, high, low)) << c.detect;
        // For refused detections only the false return is checked, not what the outputs hold.
        if (!c.valid)
            continue;
        EXPECT_STREQ(c.path, path.c_str()) << c.detect;
        EXPECT_EQ(c.high, high) << c.detect;
        EXPECT_EQ(c.low, low) << c.detect;
    }
}

} // namespace
