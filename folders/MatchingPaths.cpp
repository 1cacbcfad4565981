/*
 * Expands a wildcard pattern into full paths. FindFirstFileA and FindNextFileA enumerate the
 * matches, and FolderOfPattern supplies the folder to put in front of each name. That folder is
 * the pattern's text before its last separator or, for a bare pattern, the current folder.
 */
#include "folders/MatchingPaths.h"

#include "folders/FolderEntryList.h"
#include "win/Scoped.h"

#include <direct.h>
#include <string.h>

// Buffer size for _getcwd; when the current folder does not fit, _getcwd fails and the list comes
// back empty.
static const size_t CurrentFolderSize = 500;

// The folder the found names belong to, without a trailing separator; false
// when the current folder cannot be read.
static bool FolderOfPattern(const char* pattern, String& folder) {
    const char* separator = 0;
    for (const char* c = pattern; *c; ++c)
        if (*c == '\\' || *c == '/')
            separator = c;
    if (separator) {
        folder.Empty();
        folder.Append(pattern, (size_t)(separator - pattern));
        return true;
    }
    char cwd[CurrentFolderSize];
    if (!_getcwd(cwd, sizeof cwd))
        return false;
    size_t length = strlen(cwd);
    // A drive root such as "C:\" comes back with its separator; cutting it gives "C:", so joining
    // a name yields "C:\name" and not "C:\\name".
    if (length > 0 && (cwd[length - 1] == '\\' || cwd[length - 1] == '/'))
        cwd[length - 1] = 0;
    folder = cwd;
    return true;
}

int ListMatchingPaths(const char* pattern, StringList& paths) {
    paths.RemoveAll();
    if (!pattern)
        return 0;
    WIN32_FIND_DATAA found;
    ScopedFind search(FindFirstFileA(pattern, &found));
    if (!search.IsValid())
        return 0;
    String folder;
    if (!FolderOfPattern(pattern, folder))
        return 0;
    do {
        if (FolderEntryList::IsDotName(found.cFileName))
            continue;
        String path(folder);
        path += '\\';
        path += found.cFileName;
        paths.Add(path);
    } while (FindNextFileA(search.Get(), &found));
    return (int)paths.GetCount();
}
