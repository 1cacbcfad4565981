#ifndef FOLDERS_ANSIPATH_H
#define FOLDERS_ANSIPATH_H

#include "base/String.h"

#include <wchar.h>

// The launcher works with ANSI paths. A path that the system gives in UTF-16
// (its own file, the temporary folder, a picked folder) may hold characters
// that the ANSI code page lacks: a user name or folder in another script.
// Sets `ansi` to the path itself when the code page holds it exactly, else to
// its short (8.3) form, which the code page does hold. False, with `ansi`
// unchanged, when neither exists (short names turned off, or no such path).
bool AnsiPathFromWide(const wchar_t* path, String& ansi);

#endif
