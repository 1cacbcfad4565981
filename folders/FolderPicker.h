#ifndef FOLDERS_FOLDERPICKER_H
#define FOLDERS_FOLDERPICKER_H

#include "base/String.h"

#include <windows.h>

// Shows the system's folder picker, owned by `owner`, with `title` and the
// BIF_ flags `flags`; it opens on ExtractLocation. Returns the chosen folder's
// path, or an empty string when the user cancels or the chosen item has no
// file-system path (then after the message box "Could not find directory").
String BrowseForFolder(HWND owner, const char* title, UINT flags);

// The picker's callback: opens it on ExtractLocation and shows the selected
// folder's path as status text. Always 0.
int CALLBACK BrowseCallback(HWND picker, UINT message, LPARAM parameter, LPARAM userData);

#endif
