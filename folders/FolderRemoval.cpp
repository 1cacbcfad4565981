#include "folders/FolderRemoval.h"

#include <direct.h>
#include <io.h>
#include <stdio.h>
#include <string.h>

// Sizes of the path buffers, terminating NUL included. A path that does not
// fit fails the operation instead of being cut, which could name another
// folder.
static const size_t RemovedPathSize = 300;
static const size_t MaxRemovedPathLength = 259;
static const size_t CurrentFolderSize = 250;
static const size_t EntryPathSize = 252;

bool RemoveFolderTree(const char* path) {
    if (!path || !*path)
        return false;
    size_t length = strlen(path);
    if (length >= RemovedPathSize)
        return false;
    char tree[RemovedPathSize];
    memcpy(tree, path, length + 1);
    if (tree[length - 1] == '\\')
        tree[--length] = 0;
    if (length == 0 || length > MaxRemovedPathLength)
        return false;

    char started[CurrentFolderSize];
    if (!_getcwd(started, sizeof started))
        return false;
    // Refuse while the process stands in the tree. The plain substring test
    // also refuses a sibling whose name extends the tree's; that errs safe.
    if (strstr(started, tree))
        return false;

    bool emptied = EmptyFolder(tree, tree);
    // Going back on failure too: a process whose current folder stays in the
    // leftover keeps it from being deleted, by a later attempt of its own or
    // by anyone else.
    if (_chdir(started) != 0 || !emptied)
        return false;
    return _rmdir(tree) == 0;
}

// Builds `folder` + "\" + `name` into `fullPath` (EntryPathSize bytes);
// false when it does not fit.
static bool BuildEntryPath(const char* folder, const char* name, char* fullPath) {
    size_t folderLength = strlen(folder);
    size_t nameLength = strlen(name);
    bool separator = folderLength == 0 || folder[folderLength - 1] != '\\';
    size_t total = folderLength + (separator ? 1 : 0) + nameLength;
    if (total >= EntryPathSize)
        return false;
    memcpy(fullPath, folder, folderLength);
    if (separator)
        fullPath[folderLength++] = '\\';
    memcpy(fullPath + folderLength, name, nameLength + 1);
    return true;
}

bool EmptyFolder(const char* folder, const char* returnTo) {
    FolderEntryList entries;
    int count = ListFolderEntries(folder, entries);
    if (count < 0)
        return false;
    for (int i = 0; i < count; ++i) {
        char cwd[CurrentFolderSize];
        if (!_getcwd(cwd, sizeof cwd))
            return false;
        char fullPath[EntryPathSize];
        if (!BuildEntryPath(cwd, entries.GetName(i), fullPath))
            return false;
        if (entries.IsFolder(i)) {
            if (!EmptyFolder(fullPath, cwd) || _chdir(returnTo) != 0 || _rmdir(fullPath) != 0 ||
                _chdir(cwd) != 0)
                return false;
        } else if (remove(fullPath) != 0) {
            return false;
        }
    }
    return true;
}

int ListFolderEntries(const char* folder, FolderEntryList& entries) {
    entries.Clear();
    if (!folder || strlen(folder) > MaxRemovedPathLength || _chdir(folder) != 0)
        return -1;
    struct _finddata_t found;
    intptr_t search = _findfirst("*.*", &found);
    if (search == -1)
        return -1;
    do {
        if (strcmp(found.name, ".") == 0 || strcmp(found.name, "..") == 0)
            continue;
        if (!entries.Add(found.name, (found.attrib & _A_SUBDIR) != 0)) {
            _findclose(search);
            entries.Clear();
            return -1;
        }
    } while (_findnext(search, &found) == 0);
    _findclose(search);
    return entries.GetCount();
}
