#ifndef FOLDERS_FOLDERREMOVAL_H
#define FOLDERS_FOLDERREMOVAL_H

#include "folders/FolderEntryList.h"

// Deletes `path` with everything in it; true when it is all gone. A trailing
// backslash makes no difference. A tree whose path occurs anywhere in the
// current folder's path is refused untouched, since the process may stand in
// it. The removal stops at the first file or folder that cannot be deleted
// (open elsewhere, read-only): what went before stays deleted, what comes
// after stays in place. Moves the process's current folder while it works
// and puts it back afterwards, on failure too.
bool RemoveFolderTree(const char* path);

// Deletes everything inside `folder`, depth first in listing order.
// `returnTo` lies outside the subfolders being removed and is made current
// before each of them is deleted. On success `folder` is left as the current
// folder; on failure the current folder is wherever the removal stopped.
bool EmptyFolder(const char* folder, const char* returnTo);

// Makes `folder` current and lists its entries, "." and ".." left out, into
// `entries`. Returns their number, or -1 (with `entries` empty) when the
// folder cannot be entered or read or the names do not fit in memory.
int ListFolderEntries(const char* folder, FolderEntryList& entries);

#endif
