#ifndef FOLDERS_DEFERREDDELETION_H
#define FOLDERS_DEFERREDDELETION_H

// Asks Windows to delete `path` (a file, or an empty folder) when it next
// starts; true when the request was recorded.
//
// Windows NT family: MoveFileExA with MOVEFILE_DELAY_UNTIL_REBOOT; every
// request is kept, and they are carried out in the order they were made.
// Windows 95/98/Me: a line "NUL=<short path>" appended to section [rename] of
// wininit.ini in the Windows folder (file and section made when missing),
// every line already there kept; the lines are carried out in file order. A
// path without a short form (one that does not exist) is refused there, and
// so is a file that cannot be rewritten.
//
// A link (junction or symbolic link) is refused on both: the deletion at
// restart goes by name and may follow the link to what it names (Wine's
// start-up deletes the target).
//
// Paths of 260 characters or more are refused on both.
bool DeleteAtRestart(const char* path);

#endif
