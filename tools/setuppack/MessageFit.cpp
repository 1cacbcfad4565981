#include "tools/setuppack/MessageFit.h"

#include "tools/setuppack/Utf16.h"

namespace {

// Advance widths in pixels of the ANSI characters 0x20 to 0xFF (Windows-1252)
// in the message font: Arial, 16 pixels high, light, as the launcher creates
// it. Measured with GetCharWidth32 by tools/textmetrics/MessageMetrics.c
// under Wine, which draws Arial with its metric twin Liberation Sans.
const unsigned char kWidths[224] = {
    4,  4,  5,  8,  8,  12, 9,  3,  5,  5,  5,  8,  4,  5,  4,  4,  // 0x20
    8,  8,  8,  8,  8,  8,  8,  8,  8,  8,  4,  4,  8,  8,  8,  8,  // 0x30
    14, 9,  9,  10, 10, 9,  9,  11, 10, 4,  7,  9,  8,  12, 10, 11, // 0x40
    9,  11, 10, 9,  9,  10, 9,  13, 9,  9,  9,  4,  4,  4,  7,  8,  // 0x50
    5,  8,  8,  7,  8,  8,  4,  8,  8,  3,  3,  7,  3,  12, 8,  8,  // 0x60
    8,  8,  5,  7,  4,  8,  7,  10, 7,  7,  7,  5,  4,  5,  8,  5,  // 0x70
    8,  5,  3,  8,  5,  14, 8,  8,  5,  14, 9,  5,  14, 5,  9,  5,  // 0x80
    5,  3,  3,  5,  5,  5,  8,  14, 5,  14, 7,  5,  13, 5,  7,  9,  // 0x90
    4,  5,  8,  8,  8,  8,  4,  8,  5,  10, 5,  8,  8,  5,  10, 8,  // 0xA0
    6,  8,  5,  5,  5,  8,  8,  4,  5,  5,  5,  8,  12, 12, 12, 9,  // 0xB0
    9,  9,  9,  9,  9,  9,  14, 10, 9,  9,  9,  9,  4,  4,  4,  4,  // 0xC0
    10, 10, 11, 11, 11, 11, 11, 8,  11, 10, 10, 10, 10, 9,  9,  9,  // 0xD0
    8,  8,  8,  8,  8,  8,  12, 7,  8,  8,  8,  8,  4,  4,  4,  4,  // 0xE0
    8,  8,  8,  8,  8,  8,  8,  8,  9,  8,  8,  8,  8,  7,  8,  7,  // 0xF0
};

// A character the table lacks is drawn by the system from some other font,
// or as a question mark where the code page has no such character: counted
// as wide as the widest of the table's, so that the check never lets a text
// pass that the dialog would cut.
const int kUnknownWidth = 16;

int CharacterWidth(char16_t c) {
    int ansi = Windows1252Byte(c);
    // The control characters, DEL among them, have no width of their own.
    if (ansi < 0x20 || ansi == 0x7F)
        return kUnknownWidth;
    return kWidths[ansi - 0x20];
}

// The lines one paragraph (a text without line breaks) wraps into, as the
// edit control wraps it: each line takes whole words while they fit, the
// blanks where it breaks hang past its end, and a word longer than a line is
// broken between characters.
int ParagraphLines(const std::u16string& text) {
    int lines = 1;
    int width = 0;
    size_t i = 0;
    while (i < text.size()) {
        size_t wordEnd = i;
        int wordWidth = 0;
        while (wordEnd < text.size() && text[wordEnd] != u' ')
            wordWidth += CharacterWidth(text[wordEnd++]);
        if (width + wordWidth > kMessageLineWidth && width > 0) {
            ++lines;
            width = 0;
            // The blanks before the word hung on the line before.
            while (i < wordEnd && text[i] == u' ')
                ++i;
            continue;
        }
        for (; i < wordEnd; ++i) {
            int w = CharacterWidth(text[i]);
            if (width + w > kMessageLineWidth && width > 0) {
                ++lines;
                width = 0;
            }
            width += w;
        }
        while (i < text.size() && text[i] == u' ')
            width += CharacterWidth(text[i++]);
    }
    return lines;
}

} // namespace

int TextWidth(const std::u16string& text) {
    int width = 0;
    for (char16_t c : text)
        width += CharacterWidth(c);
    return width;
}

int MessageLines(const std::u16string& text) {
    int lines = 0;
    size_t start = 0;
    for (;;) {
        size_t end = text.find(u"\r\n", start);
        lines +=
            ParagraphLines(text.substr(start, end == std::u16string::npos ? end : end - start));
        if (end == std::u16string::npos)
            return lines;
        start = end + 2;
    }
}

std::u16string GreetingMessage(const std::u16string& name, const std::u16string& version,
                               const std::u16string& greeting) {
    return name + u" ver. " + version + u"\r\n\r\n" + greeting;
}

bool GreetingFits(const std::u16string& name, const std::u16string& version,
                  const std::u16string& greeting) {
    return MessageLines(GreetingMessage(name, version, greeting)) <= kMessageLines;
}

std::u16string ShortenedName(const std::u16string& name, const std::u16string& version,
                             const std::u16string& greeting) {
    const std::u16string kEllipsis = u"...";
    auto fits = [&](const std::u16string& shown) { return GreetingFits(shown, version, greeting); };
    auto trimmed = [](std::u16string text) {
        while (!text.empty() &&
               (text.back() == u' ' || text.back() == u',' || text.back() == u'-' ||
                text.back() == u':' || text.back() == u';' || text.back() == u'('))
            text.pop_back();
        return text;
    };
    // Whole words first: the longest run of leading words that fits.
    for (size_t end = name.rfind(u' '); end != std::u16string::npos && end > 0;
         end = name.rfind(u' ', end - 1)) {
        std::u16string shown = trimmed(name.substr(0, end));
        if (!shown.empty() && fits(shown + kEllipsis))
            return shown + kEllipsis;
    }
    for (size_t length = name.size(); length > 0; --length) {
        // Never between the halves of a surrogate pair.
        if (length < name.size() && name[length] >= 0xDC00 && name[length] < 0xE000)
            continue;
        std::u16string shown = trimmed(name.substr(0, length));
        if (!shown.empty() && fits(shown + kEllipsis))
            return shown + kEllipsis;
    }
    return std::u16string();
}
