/*
 * Checks how a fallback command line for opening a link is built from a registered command
 * template, and the texts shown when a link fails to open. ComposeFallbackCommand takes the
 * template, the link, an optional lead-byte test for two-byte code pages and an output string. It
 * returns false and leaves the output alone when the result would be too long.
 */
#include "skin/LinkCommand.h"

#include <gtest/gtest.h>

#include <string>

namespace {

// Lead bytes of code page 932 (Shift JIS).
bool ShiftJisLead(unsigned char byte) {
    return (byte >= 0x81 && byte <= 0x9F) || (byte >= 0xE0 && byte <= 0xFC);
}

TEST(LinkCommand, FallbackCommandsForEachPlaceholderForm) {
    const char* link = "http://example.test/msi";
    struct {
        const char* registered;
        const char* composed;
    } cases[] = {
        {"\"C:\\Browser\\browser.exe\" -nohome \"%1\"",
         "\"C:\\Browser\\browser.exe\" -nohome  http://example.test/msi"},
        {"C:\\Browser\\browser.exe %1 -new", "C:\\Browser\\browser.exe  http://example.test/msi"},
        {"C:\\Browser\\browser.exe -nohome",
         "C:\\Browser\\browser.exe -nohome http://example.test/msi"},
        {"\"%1\"", " http://example.test/msi"},
    };
    // Traced from the cases: the template is cut at the %1 placeholder, taking a quote just before
    // it too, and what follows is dropped; then a space and the link are appended. With no
    // placeholder the space and link go on the end.
    for (const auto& c : cases) {
        String result;
        ASSERT_TRUE(ComposeFallbackCommand(c.registered, link, ShiftJisLead, result));
        EXPECT_STREQ(result.c_str(), c.composed) << c.registered;
    }
}

// A trail byte that looks like '%' must not start a match.
TEST(LinkCommand, PlaceholderSearchRespectsTwoByteCharacters) {
    std::string command = "C:\\\x83%1\\viewer.exe"; // 0x83 0x25 is one character
    String result;
    ASSERT_TRUE(ComposeFallbackCommand(command.c_str(), "x", ShiftJisLead, result));
    EXPECT_EQ(std::string(result.c_str()), command + " x");
    // With no lead-byte test every byte is its own character, so the trail byte 0x25 followed by
    // '1' is taken for the placeholder and the command is cut right after 0x83.
    ASSERT_TRUE(ComposeFallbackCommand(command.c_str(), "x", nullptr, result));
    EXPECT_EQ(std::string(result.c_str()), "C:\\\x83 x");
}

TEST(LinkCommand, CommandThatWouldNotFitIsRefused) {
    std::string command(300, 'c');
    String result("untouched");
    // The longest result accepted is 519 characters; one more link character makes 520, which is
    // refused with the output unchanged.
    EXPECT_TRUE(ComposeFallbackCommand(command.c_str(), std::string(218, 'l').c_str(), nullptr,
                                       result)); // 300 + 1 + 218 = 519
    EXPECT_EQ(result.GetLength(), 519u);
    result = "untouched";
    EXPECT_FALSE(
        ComposeFallbackCommand(command.c_str(), std::string(219, 'l').c_str(), nullptr, result));
    EXPECT_STREQ(result.c_str(), "untouched");
}

TEST(LinkCommand, ErrorTexts) {
    struct {
        int code;
        const char* text;
    } cases[] = {
        {3, "The specified path was not found."},
        {26, "A sharing violation occurred. "},
        {30, "The DDE transaction could not\nbe completed because other DDE transactions\nwere "
             "being processed."},
        {4, "Unknown Error (4) occurred."},
        {-1, "Unknown Error (-1) occurred."},
    };
    // Codes 3, 26 and 30 have texts of their own; every other code, a negative one too, gets the
    // unknown-error text with its number, after the same lead-in.
    for (const auto& c : cases)
        EXPECT_EQ(std::string(OpenErrorText(c.code).c_str()),
                  std::string("Unable to open hyperlink:\n\n") + c.text);
}

} // namespace
