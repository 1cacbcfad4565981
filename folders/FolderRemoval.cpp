#include "folders/FolderRemoval.h"

#include "win/Platform.h"
#include "win/Scoped.h"

#include <direct.h>
#include <string.h>
#include <windows.h>

// Builds `folder` + "\" + `name` into `path` (MAX_PATH bytes); false when it
// does not fit. A path is never cut, which could name another entry.
static bool JoinPath(const char* folder, const char* name, char* path) {
    size_t folderLength = strlen(folder);
    size_t nameLength = strlen(name);
    bool separator = folderLength == 0 || folder[folderLength - 1] != '\\';
    if (folderLength + separator + nameLength >= MAX_PATH)
        return false;
    memcpy(path, folder, folderLength);
    if (separator)
        path[folderLength++] = '\\';
    memcpy(path + folderLength, name, nameLength + 1);
    return true;
}

// Lists `folder` without entering it. An entry whose full path would not fit
// the ANSI calls (a folder keeps room for its own "\*") is kept by its short
// name where it has one.
static int ListEntries(const char* folder, FolderEntryList& entries) {
    entries.Clear();
    char pattern[MAX_PATH];
    if (!JoinPath(folder, "*", pattern))
        return -1;
    WIN32_FIND_DATAA found;
    ScopedFind search(FindFirstFileA(pattern, &found));
    if (!search.IsValid())
        return -1;
    size_t room = MAX_PATH - strlen(folder) - 2;
    do {
        const char* name = found.cFileName;
        if (FolderEntryList::IsDotName(name))
            continue;
        DWORD attributes = found.dwFileAttributes;
        FolderEntryList::EntryKind kind =
            (attributes & FILE_ATTRIBUTE_REPARSE_POINT) ? FolderEntryList::LinkEntry
            : (attributes & FILE_ATTRIBUTE_DIRECTORY)   ? FolderEntryList::FolderEntry
                                                        : FolderEntryList::FileEntry;
        size_t needed = strlen(name) + (kind == FolderEntryList::FolderEntry ? 2 : 0);
        if (needed > room && found.cAlternateFileName[0])
            name = found.cAlternateFileName;
        if (!entries.Add(name, kind)) {
            entries.Clear();
            return -1;
        }
    } while (FindNextFileA(search.Get(), &found));
    return entries.GetCount();
}

// Removes a link itself, never what it names. Windows removes a junction or
// a symbolic link without following it; Wine deletes the folder or file that
// the link names instead. Holding the target open without delete sharing
// meanwhile makes such a removal fail rather than reach the target; a link
// whose target cannot be held is left alone.
static bool RemoveLink(const char* path) {
    ScopedFile target(CreateFileA(path, GENERIC_READ, FILE_SHARE_READ | FILE_SHARE_WRITE, NULL,
                                  OPEN_EXISTING, FILE_FLAG_BACKUP_SEMANTICS, NULL));
    return target.IsValid() && (RemoveDirectoryA(path) || DeleteFileA(path));
}

// Whether the entry can be deleted now: not read-only and, for a file, not
// open anywhere (an open without sharing fails then). On the NT family the
// open asks for delete access too, which also fails for a running program's
// file and where the user may not delete.
static bool CanDelete(const char* path, bool isFolder) {
    DWORD attributes = GetFileAttributesA(path);
    if (attributes == INVALID_FILE_ATTRIBUTES || (attributes & FILE_ATTRIBUTE_READONLY))
        return false;
    if (isFolder)
        return true;
    DWORD access = GENERIC_READ | (IsWindowsNT() ? DELETE : 0);
    ScopedFile file(CreateFileA(path, access, 0, NULL, OPEN_EXISTING, 0, NULL));
    return file.IsValid();
}

// The passes over a tree: check that every entry can go, remove the links
// (which hold none of the tree's data), delete depth first.
enum TreePass { CheckPass, UnlinkPass, DeletePass };

// Goes through everything below `folder`; links are never entered.
static bool VisitTree(const char* folder, TreePass pass) {
    FolderEntryList entries;
    int count = ListEntries(folder, entries);
    if (count < 0)
        return false;
    for (int i = 0; i < count; ++i) {
        char path[MAX_PATH];
        if (!JoinPath(folder, entries.GetName(i), path))
            return false;
        bool isFolder = entries.IsFolder(i);
        bool done;
        if (entries.IsLink(i))
            done = pass == CheckPass || RemoveLink(path);
        else if (pass == CheckPass)
            done = CanDelete(path, isFolder) && (!isFolder || VisitTree(path, pass));
        else if (isFolder)
            done = VisitTree(path, pass) && (pass == UnlinkPass || RemoveDirectoryA(path));
        else
            done = pass == UnlinkPass || DeleteFileA(path);
        if (!done)
            return false;
    }
    return true;
}

// Checks every entry below `folder`, then removes the links; false, with
// nothing else deleted, when either fails.
static bool CheckAndUnlink(const char* folder) {
    return VisitTree(folder, CheckPass) && VisitTree(folder, UnlinkPass);
}

// Renames `tree` to the first free name of "~0" to "~99" beside it, written
// to `moved` (MAX_PATH bytes). Such a name is no longer than the extraction
// folder's, so every path inside stays as short or gets shorter.
static bool MoveAside(const char* tree, char* moved) {
    size_t parentLength = 0;
    for (size_t i = 0; tree[i]; ++i)
        if (tree[i] == '\\')
            parentLength = i + 1;
    if (parentLength + 4 >= MAX_PATH)
        return false;
    memcpy(moved, tree, parentLength);
    for (unsigned n = 0; n < 100; ++n) {
        char* name = moved + parentLength;
        *name++ = '~';
        if (n >= 10)
            *name++ = (char)('0' + n / 10);
        *name++ = (char)('0' + n % 10);
        *name = 0;
        if (MoveFileA(tree, moved))
            return true;
        DWORD error = GetLastError();
        if (error != ERROR_ALREADY_EXISTS && error != ERROR_FILE_EXISTS)
            return false;
    }
    return false;
}

bool RemoveFolderTree(const char* path) {
    if (!path)
        return false;
    size_t length = strlen(path);
    if (length >= MAX_PATH)
        return false;
    char tree[MAX_PATH];
    memcpy(tree, path, length + 1);
    if (length > 0 && tree[length - 1] == '\\')
        tree[--length] = 0;
    if (length == 0)
        return false;

    // Refuse while the process stands in the tree. The plain substring test
    // also refuses a sibling whose name extends the tree's; that errs safe.
    // _getcwd (imported for the archive already) fails where the current
    // folder's path would not fit.
    char started[MAX_PATH];
    if (!_getcwd(started, MAX_PATH) || strstr(started, tree))
        return false;

    DWORD attributes = GetFileAttributesA(tree);
    if (attributes == INVALID_FILE_ATTRIBUTES || !(attributes & FILE_ATTRIBUTE_DIRECTORY))
        return false;
    if (attributes & FILE_ATTRIBUTE_REPARSE_POINT)
        return RemoveLink(tree);

    // Under its new name no one else finds the tree while it is checked and
    // deleted. Wine renames a folder with an open file inside all the same;
    // the check below finds that file.
    char moved[MAX_PATH];
    if (!MoveAside(tree, moved))
        return false;
    char shortForm[MAX_PATH];
    DWORD shortLength = GetShortPathNameA(moved, shortForm, MAX_PATH);
    const char* work = shortLength > 0 && shortLength < MAX_PATH ? shortForm : moved;
    if (!CheckAndUnlink(work)) {
        MoveFileA(moved, tree);
        return false;
    }
    if (VisitTree(work, DeletePass) && RemoveDirectoryA(work))
        return true;
    // Refused after the check all the same (Wine lets a running program's
    // file be deleted, and it stays until the program ends): what is left
    // gets its name back, so that what was recorded for the restart still
    // names it and no path of the tree is left free for anyone to take.
    MoveFileA(moved, tree);
    return false;
}

bool EmptyFolder(const char* folder, const char* returnTo) {
    return SetCurrentDirectoryA(returnTo) && CheckAndUnlink(folder) &&
           VisitTree(folder, DeletePass) && SetCurrentDirectoryA(folder);
}

int ListFolderEntries(const char* folder, FolderEntryList& entries) {
    entries.Clear();
    if (!folder || !SetCurrentDirectoryA(folder))
        return -1;
    return ListEntries(".", entries);
}
