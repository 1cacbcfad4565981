// The launcher's message area as the packer measures it: lines of 358
// pixels in Arial 16, wrapped as the edit control wraps them.

#include "tools/setuppack/MessageFit.h"

#include <gtest/gtest.h>

namespace {

// Line counts that the edit control itself gave for these texts, with the
// launcher's font, under Wine with Liberation Sans for Arial
// (tools/textmetrics/MessageMetrics.c): near the line's end, words broken
// inside, blanks at the break.
TEST(MessageFit, WrapsAsTheEditControlDoes) {
    struct Case {
        const char16_t* text;
        int lines;
    } cases[] = {
        {u"Halcyra ver. 1.62.5027\r\n\r\nAbout to extract and launch setup - press button to "
         u"continue",
         4},
        {u"Quillmark Notes ver. 2.3.1\r\n\r\nReady to install Quillmark Notes.", 3},
        {u"Shared iiiiii Microsoft Components 14.29.30133 brown fox C++ IVI over", 2},
        {u"IVI Redistributable .NET 14.29.30133 x64", 1},
        {u"Edition  Installer C++ .NET over .NET mmm dog Redistributable Redistributable mmm C++ "
         u"Shared Quillmark",
         3},
        {u"Professional for C++ Components WWWWWW lazy dog Shared lazy Professional WWWWWW", 2},
        {u"WWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWW", 3},
        {u"WWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWW", 2},
        {u"iiiiiiiiiiiiiiiiiiiiiiiiiiiiiiiiiiiiiiiiiiiiiiiiiiiiiiiiiiiiiiiiiiiiiiiiiiiiiiiiiiii"
         u"iiiiiiiiiiiiiiiiiiiiiiiiiiiiiiiiii end",
         2},
        {u"brown  quick iiiiii IVI Microsoft 14.29.30133 mmm jumps Quillmark Edition Components "
         u"Visual quick Redistributable",
         3},
    };
    for (const Case& c : cases) {
        std::u16string text = c.text;
        SCOPED_TRACE(std::string(text.begin(), text.end()));
        EXPECT_EQ(MessageLines(text), c.lines);
    }
    // Exactly a line's width stays on one line; a pixel more does not: 25
    // capitals W of 13 pixels and 11 letters i of 3 make 358.
    std::u16string line = std::u16string(25, u'W') + std::u16string(11, u'i');
    ASSERT_EQ(TextWidth(line), kMessageLineWidth);
    EXPECT_EQ(MessageLines(line), 1);
    EXPECT_EQ(MessageLines(line + u"."), 2);
}

// A name that does not fit is shortened to its leading words and "...", as
// many as fit; a first word longer than the room is cut inside.
TEST(MessageFit, ShortensANameAtAWord) {
    const std::u16string greeting = u"About to extract and launch setup - press button to continue";
    struct Case {
        const char16_t* name;
        bool atWord;
    } cases[] = {
        {u"IVI.NET Shared Components 1.3 for .NET 2.0 with the Instrument Drivers Runtime", true},
        {u"Microsoft Visual C++ 2015-2022 Redistributable (x64) - 14.29.30133, and more", true},
        {u"WWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWW", false},
    };
    for (const Case& c : cases) {
        std::u16string name = c.name;
        SCOPED_TRACE(std::string(name.begin(), name.end()));
        EXPECT_FALSE(GreetingFits(name, u"1.3", greeting));
        std::u16string shown = ShortenedName(name, u"1.3", greeting);
        ASSERT_GT(shown.size(), 3u);
        ASSERT_EQ(shown.substr(shown.size() - 3), u"...");
        std::u16string kept = shown.substr(0, shown.size() - 3);
        ASSERT_EQ(name.compare(0, kept.size(), kept), 0) << "not a start of the name";
        EXPECT_TRUE(GreetingFits(shown, u"1.3", greeting));
        if (c.atWord) {
            // Ends where a word ends, and the next word would not fit.
            size_t next = name.find(u' ', kept.size() + 1);
            ASSERT_EQ(name[kept.size()], u' ');
            EXPECT_FALSE(GreetingFits(name.substr(0, next) + u"...", u"1.3", greeting));
        } else {
            EXPECT_FALSE(GreetingFits(name.substr(0, kept.size() + 1) + u"...", u"1.3", greeting));
        }
    }
    // A trailing comma or dash goes with the cut.
    std::u16string listed = ShortenedName(
        u"Quillmark Notes, Quillmark Sheets, Quillmark Slides, Quillmark Mail, Quillmark Chat",
        u"1.3", greeting);
    EXPECT_EQ(listed.find(u",..."), std::u16string::npos)
        << std::string(listed.begin(), listed.end());
    // A name that fits stays whole; a greeting of four lines leaves no room.
    EXPECT_TRUE(GreetingFits(u"~TestMSIWithExternalCab", u"1.0", greeting));
    EXPECT_EQ(ShortenedName(u"Quillmark", u"1.0", greeting + greeting + greeting), u"");
}

} // namespace
