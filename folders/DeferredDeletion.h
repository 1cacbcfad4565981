#ifndef FOLDERS_DEFERREDDELETION_H
#define FOLDERS_DEFERREDDELETION_H

// Asks Windows to delete `path` (a file, or an empty folder) when it next
// starts; true when the request was recorded.
//
// Windows NT family: MoveFileExA with MOVEFILE_DELAY_UNTIL_REBOOT; every
// request is kept, and they are carried out in the order they were made.
// Windows 95/98/Me: the key "NUL" in section "rename" of wininit.ini in the
// Windows folder, holding the short (8.3) form of the path. The profile calls
// keep one value per key, so each request replaces the one before it; the
// caller makes its most important request last. A path without a short form
// (one that does not exist) is refused there.
//
// Paths of 260 characters or more are refused on both.
bool DeleteAtRestart(const char* path);

#endif
