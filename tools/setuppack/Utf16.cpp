/*
 * Converts text between UTF-8 and UTF-16 and checks it against Windows-1252. ToUtf16 is the strict
 * decoder the other helpers build on: Wide and Utf16Bytes call it, and OutsideWindows1252 passes
 * each unit it decodes through Windows1252Byte, which looks up 0x80 to 0x9F in kAnsi80.
 */
#include "tools/setuppack/Utf16.h"

#include "tools/setuppack/ByteFields.h"

namespace {

// Windows-1252's characters 0x80 to 0x9F, by their Unicode code points; 0
// where it has none.
const char16_t kAnsi80[32] = {
    0x20AC, 0,      0x201A, 0x0192, 0x201E, 0x2026, 0x2020, 0x2021, 0x02C6, 0x2030, 0x0160,
    0x2039, 0x0152, 0,      0x017D, 0,      0,      0x2018, 0x2019, 0x201C, 0x201D, 0x2022,
    0x2013, 0x2014, 0x02DC, 0x2122, 0x0161, 0x203A, 0x0153, 0,      0x017E, 0x0178,
};

} // namespace

bool ToUtf16(const std::string& text, std::u16string& out) {
    out.clear();
    for (size_t i = 0; i < text.size();) {
        unsigned char c = text[i];
        uint32_t code;
        size_t length;
        // The lead byte gives the sequence length and its payload bits. For example, "é" is C3 A9:
        // C3 gives code 3 and length 2, and A9 then makes (3 << 6) | 0x29 = 0xE9.
        if (c < 0x80) {
            code = c;
            length = 1;
        } else if ((c & 0xE0) == 0xC0) {
            code = c & 0x1F;
            length = 2;
        } else if ((c & 0xF0) == 0xE0) {
            code = c & 0x0F;
            length = 3;
        } else if ((c & 0xF8) == 0xF0) {
            code = c & 0x07;
            length = 4;
        } else {
            return false;
        }
        // A sequence cut off by the end of the text is refused; because i < text.size(), the
        // subtraction cannot wrap.
        if (text.size() - i < length)
            return false;
        for (size_t k = 1; k < length; ++k) {
            unsigned char next = text[i + k];
            if ((next & 0xC0) != 0x80)
                return false;
            code = (code << 6) | (next & 0x3F);
        }
        // kLeast refuses overlong forms such as C0 80, where code 0 with length 2 is below 0x80.
        // Surrogate code points and values above U+10FFFF are refused as well.
        static const uint32_t kLeast[] = {0, 0, 0x80, 0x800, 0x10000};
        if (code < kLeast[length] || code > 0x10FFFF || (code >= 0xD800 && code < 0xE000))
            return false;
        // C0 controls (tab and newline among them), DEL and C1 controls are refused even though
        // they are well-formed.
        if (code < 0x20 || (code >= 0x7F && code < 0xA0))
            return false;
        // Example: U+1F600 less 0x10000 is 0xF600, which gives the units 0xD800 + 0x3D = 0xD83D
        // and 0xDC00 + 0x200 = 0xDE00.
        if (code >= 0x10000) {
            code -= 0x10000;
            out.push_back(char16_t(0xD800 + (code >> 10)));
            out.push_back(char16_t(0xDC00 + (code & 0x3FF)));
        } else {
            out.push_back(char16_t(code));
        }
        i += length;
    }
    return true;
}

std::string ToUtf8(const std::u16string& text) {
    std::string out;
    for (size_t i = 0; i < text.size(); ++i) {
        // A high surrogate followed by a low one is joined back into one code point; any other
        // surrogate unit becomes U+FFFD.
        uint32_t code = text[i];
        if (code >= 0xD800 && code < 0xDC00 && i + 1 < text.size() && text[i + 1] >= 0xDC00 &&
            text[i + 1] < 0xE000) {
            code = 0x10000 + ((code - 0xD800) << 10) + (text[i + 1] - 0xDC00);
            ++i;
        } else if (code >= 0xD800 && code < 0xE000) {
            code = 0xFFFD;
        }
        if (code < 0x80) {
            out += char(code);
        } else if (code < 0x800) {
            out += char(0xC0 | (code >> 6));
            out += char(0x80 | (code & 0x3F));
        } else if (code < 0x10000) {
            out += char(0xE0 | (code >> 12));
            out += char(0x80 | ((code >> 6) & 0x3F));
            out += char(0x80 | (code & 0x3F));
        } else {
            out += char(0xF0 | (code >> 18));
            out += char(0x80 | ((code >> 12) & 0x3F));
            out += char(0x80 | ((code >> 6) & 0x3F));
            out += char(0x80 | (code & 0x3F));
        }
    }
    return out;
}

std::u16string Wide(const std::string& text) {
    std::u16string wide;
    ToUtf16(text, wide);
    return wide;
}

std::vector<uint8_t> Utf16Bytes(const std::string& text) {
    std::vector<uint8_t> bytes;
    for (char16_t c : Wide(text))
        Append16(bytes, c);
    return bytes;
}

int Windows1252Byte(char16_t c) {
    // ASCII and Latin-1 (0xA0 to 0xFF) stand for themselves.
    if (c < 0x80 || (c >= 0xA0 && c <= 0xFF))
        return c;
    for (int i = 0; i < 32; ++i)
        if (kAnsi80[i] && kAnsi80[i] == c)
            return 0x80 + i;
    return -1;
}

// ToUtf16 is run first so the check sees code points rather than UTF-8 bytes.
bool OutsideWindows1252(const std::string& text) {
    std::u16string wide;
    if (!ToUtf16(text, wide))
        return false; // refused as it is
    for (char16_t c : wide)
        if (Windows1252Byte(c) < 0)
            return true;
    return false;
}
