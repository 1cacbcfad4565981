#ifndef FOLDERS_FOLDERPICKER_H
#define FOLDERS_FOLDERPICKER_H

#include "base/String.h"

#include <windows.h>

// Results of BrowseForFolder.
const int FolderChosen = 0;
const int FolderNotChosen = -1;
const int FolderNameUnusable = -2;

// Shows the system's folder picker, owned by `owner`, with `title` and the
// BIF_ flags `flags`; it opens on ExtractLocation. FolderChosen sets `folder`
// to the chosen folder's ANSI path (its short form where the ANSI code page
// lacks a character of its name). FolderNotChosen when the user cancels or
// the chosen item has no file-system path (then after the message box "Could
// not find directory"); FolderNameUnusable when the path has no ANSI form.
// `folder` changes only with FolderChosen.
int BrowseForFolder(HWND owner, const char* title, UINT flags, String& folder);

// The picker's callback: opens it on ExtractLocation and shows the selected
// folder's path as status text. Always 0.
int CALLBACK BrowseCallback(HWND picker, UINT message, LPARAM parameter, LPARAM userData);

#endif
