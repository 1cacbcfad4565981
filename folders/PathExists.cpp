/*
 * Strips one pair of surrounding quotes into a MAX_PATH buffer, then asks FindFirstFileA about the
 * result.
 */
#include "folders/PathExists.h"

#include "win/Scoped.h"

#include <string.h>

bool PathExists(const char* path) {
    if (!path)
        return false;
    if (*path == '"')
        ++path;
    size_t length = strlen(path);
    // The copy and its NUL must fit.
    if (length >= MAX_PATH)
        return false;
    char copy[MAX_PATH];
    memcpy(copy, path, length + 1);
    if (length > 0 && copy[length - 1] == '"')
        copy[length - 1] = 0;
    WIN32_FIND_DATAA found;
    ScopedFind search(FindFirstFileA(copy, &found));
    return search.IsValid();
}
