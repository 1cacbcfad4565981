#ifndef SKIN_LINKCOMMAND_H
#define SKIN_LINKCOMMAND_H

#include "base/String.h"

// The portable half of opening a link: the fallback command line built from
// the program registered for .htm files, and the texts that explain a link
// that cannot be opened.

// Tells whether a byte starts a two-byte character in the system's ANSI code
// page; the Win32 side passes IsDBCSLeadByte.
typedef bool (*LeadByteTest)(unsigned char byte);

// The command buffer holds 519 characters and the terminating NUL.
const unsigned kFallbackCommandSize = 520;

// Builds the command that opens `link` with the registered `command`: cut at
// a quoted "%1" (at its opening quote), else at a bare %1, else kept whole;
// then a space and the link. False when the result would not fit the buffer.
bool ComposeFallbackCommand(const char* command, const char* link, LeadByteTest isLeadByte,
                            String& result);

// "Unable to open hyperlink:\n\n" and the text for a ShellExecute or WinExec
// result code.
String OpenErrorText(int code);

#endif
