#ifndef FOLDERS_PATHEXISTS_H
#define FOLDERS_PATHEXISTS_H

// True when FindFirstFileA finds anything for `path`. A double quote at the
// first position is left out and a trailing one cut, so a quoted path tests
// the path inside the quotes. A pattern with wildcards exists when anything
// matches it. Paths of 260 characters or more do not exist.
bool PathExists(const char* path);

#endif
