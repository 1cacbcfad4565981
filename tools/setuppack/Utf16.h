#ifndef SETUPPACK_UTF16_H
#define SETUPPACK_UTF16_H

#include <cstdint>
#include <string>
#include <vector>

// UTF-8 to UTF-16, as the launcher's resources hold text. False on malformed
// input or on a control character, which no caption or greeting line should
// hold.
bool ToUtf16(const std::string& text, std::u16string& out);

// UTF-16 to UTF-8; unpaired surrogates become U+FFFD.
std::string ToUtf8(const std::u16string& text);

// ToUtf16 of a text already checked; empty when it is not valid.
std::u16string Wide(const std::string& text);

// A text as the string table and the version resource hold it: UTF-16LE.
std::vector<uint8_t> Utf16Bytes(const std::string& text);

// The byte that stands for `c` in Windows-1252, the ANSI code page of a
// Western system; -1 where it has none.
int Windows1252Byte(char16_t c);

// Whether Windows 95/98/Me shows some character of the UTF-8 `text` as '?'
// on a Western system: one outside Windows-1252 (false for a text that is not
// valid UTF-8, which is refused elsewhere).
bool OutsideWindows1252(const std::string& text);

#endif
