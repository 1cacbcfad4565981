#ifndef FOLDERS_MATCHINGPATHS_H
#define FOLDERS_MATCHINGPATHS_H

#include "base/StringList.h"

// Fills `paths` (emptied first) with the full path of every file or folder
// that matches the wildcard `pattern`, "." and ".." left out, in the order the
// system finds them; returns their number, 0 when nothing matches. A pattern
// with a folder part ("C:\X\*.msi" or "C:/X/*.msi") gives that folder part, a
// backslash and the name; a bare pattern gives the current folder, a
// backslash and the name.
int ListMatchingPaths(const char* pattern, StringList& paths);

#endif
