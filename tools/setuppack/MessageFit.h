#ifndef SETUPPACK_MESSAGEFIT_H
#define SETUPPACK_MESSAGEFIT_H

#include <string>

// The launcher's message area, where its greeting stands: a read-only,
// word-wrapping edit control of 366 x 65 pixels in Arial 16. Its margins
// leave lines of 358 pixels, and 4 lines of 16 pixels fit its height; a fifth
// is cut off, since the control has no scroll bar.
const int kMessageLineWidth = 358;
const int kMessageLines = 4;

// The width of a text on one line of the message area, in pixels.
int TextWidth(const std::u16string& text);

// The lines the message area wraps `text` into ("\r\n" breaks a line).
int MessageLines(const std::u16string& text);

// The greeting as the launcher writes it: "NAME ver. VERSION", a blank line,
// and the greeting's text.
std::u16string GreetingMessage(const std::u16string& name, const std::u16string& version,
                               const std::u16string& greeting);
bool GreetingFits(const std::u16string& name, const std::u16string& version,
                  const std::u16string& greeting);

// The name shortened so that the greeting fits: its leading whole words and
// "...", or where even the first word is too long, its leading characters
// and "..."; empty when not even one character fits (the greeting itself
// is too long).
std::u16string ShortenedName(const std::u16string& name, const std::u16string& version,
                             const std::u16string& greeting);

#endif
