#ifndef FOLDERS_FOLDERREMOVAL_H
#define FOLDERS_FOLDERREMOVAL_H

#include "folders/FolderEntryList.h"

// Deletes `path` with everything in it; true when it is all gone. A trailing
// backslash makes no difference. A tree whose path occurs anywhere in the
// current folder's path is refused untouched, since the process may stand in
// it. The current folder is never moved.
//
// All or nothing: the tree is first renamed to a fresh name beside it ("~0",
// "~1", ...), which Windows refuses while a file inside is open, and then
// every file in it is opened without sharing; when any entry cannot go (open
// elsewhere, read-only) or a link in it cannot be removed, the tree gets its
// name back and nothing in it is deleted (links removed before a link that
// cannot be are gone; they hold none of its data). Should a deletion fail
// after the check all the same, what is left gets its name back too.
//
// Links are never entered: a junction or symbolic link inside the tree is
// removed as the link itself, and a tree that is itself a link is removed as
// that link alone; what a link names is left as it is. Where the system can
// only remove a link by deleting what it names (Wine), the link stays and the
// tree with it.
//
// Full paths of up to MAX_PATH - 1 characters are handled; longer ones inside
// the tree (a leftover whose files the ANSI calls cannot name) are reached
// through the shorter renamed root and the short (8.3) names.
bool RemoveFolderTree(const char* path);

// Deletes everything inside `folder` as RemoveFolderTree does, but in place:
// every entry is checked before the first is deleted. `returnTo` lies outside
// the subfolders being removed and is made current first. On success
// `folder` is left as the current folder.
bool EmptyFolder(const char* folder, const char* returnTo);

// Makes `folder` current and lists its entries, "." and ".." left out, into
// `entries`. Returns their number, or -1 (with `entries` empty) when the
// folder cannot be entered or read or the names do not fit in memory.
int ListFolderEntries(const char* folder, FolderEntryList& entries);

#endif
