#include "folders/DeferredDeletion.h"

#include "win/Scoped.h"

#include <windows.h>
#include <stdio.h>
#include <string.h>

static const char RenameSection[] = "[rename]";
// wininit.ini of Windows 95/98/Me is read whole at start-up; a file far
// larger than that is damaged, not ours to rewrite.
static const DWORD MaxWininitSize = 0x100000;

// Where a new line of section [rename] goes in `text`: after the section's
// last line that is not blank, so that the lines stay in request order
// before any blank lines or the next section. `found` tells whether the
// section exists; without it the answer is the end of the text.
static size_t FindRenameInsertion(const char* text, size_t size, bool& found) {
    found = false;
    size_t insert = size;
    for (size_t line = 0; line < size;) {
        size_t next = line;
        while (next < size && text[next++] != '\n') {
        }
        size_t start = line;
        while (start < next && (text[start] == ' ' || text[start] == '\t'))
            ++start;
        bool blank = start == next || text[start] == '\r' || text[start] == '\n';
        if (!blank && text[start] == '[') {
            if (found)
                break;
            found = next - start >= sizeof RenameSection - 1 &&
                    _strnicmp(text + start, RenameSection, sizeof RenameSection - 1) == 0;
        }
        if (found && !blank)
            insert = next;
        line = next;
    }
    return insert;
}

static bool WriteAll(HANDLE file, const char* data, size_t size) {
    DWORD written = 0;
    return WriteFile(file, data, (DWORD)size, &written, NULL) && written == size;
}

// Appends "NUL=<shortPath>" to section [rename] of `iniFile`, keeping every
// other byte. The new text goes to `tempFile` first and replaces the old file
// only when written whole.
static bool AppendRenameLine(const char* iniFile, const char* tempFile, const char* shortPath) {
    ScopedFile in(
        CreateFileA(iniFile, GENERIC_READ, FILE_SHARE_READ, NULL, OPEN_EXISTING, 0, NULL));
    DWORD size = 0;
    if (in.IsValid()) {
        size = GetFileSize(in.Get(), NULL);
        if (size > MaxWininitSize)
            return false;
    } else if (GetLastError() != ERROR_FILE_NOT_FOUND) {
        return false;
    }
    ScopedHeapBlock block(size + 1);
    char* text = (char*)block.Get();
    DWORD got = 0;
    if (!text || (size > 0 && (!ReadFile(in.Get(), text, size, &got, NULL) || got != size)))
        return false;
    in.Close();

    bool found;
    size_t insert = FindRenameInsertion(text, size, found);
    // At most a line break, the header, "NUL=", the path and a line break.
    char added[MAX_PATH + 24];
    _snprintf(added, sizeof added, "%s%sNUL=%s\r\n",
              insert > 0 && text[insert - 1] != '\n' ? "\r\n" : "", found ? "" : "[rename]\r\n",
              shortPath);

    ScopedFile out(CreateFileA(tempFile, GENERIC_WRITE, 0, NULL, CREATE_ALWAYS, 0, NULL));
    bool written = out.IsValid() && WriteAll(out.Get(), text, insert) &&
                   WriteAll(out.Get(), added, strlen(added)) &&
                   WriteAll(out.Get(), text + insert, size - insert);
    out.Close();
    // Windows 95/98/Me have no replacing move: the old file goes first, and
    // only after the new one is complete beside it.
    if (written && (DeleteFileA(iniFile) || GetLastError() == ERROR_FILE_NOT_FOUND) &&
        MoveFileA(tempFile, iniFile))
        return true;
    DeleteFileA(tempFile);
    return false;
}

static bool DeleteAtRestartThroughWininit(const char* path) {
    char iniFile[MAX_PATH];
    char tempFile[MAX_PATH];
    static const char IniName[] = "wininit.ini";
    static const char TempName[] = "wininit.new";
    UINT length = GetWindowsDirectoryA(iniFile, MAX_PATH);
    if (length == 0 || length >= MAX_PATH)
        return false;
    if (iniFile[length - 1] != '\\')
        iniFile[length++] = '\\';
    if (length + sizeof IniName > MAX_PATH)
        return false;
    memcpy(tempFile, iniFile, length);
    memcpy(iniFile + length, IniName, sizeof IniName);
    memcpy(tempFile + length, TempName, sizeof TempName);

    char shortPath[MAX_PATH];
    DWORD shortLength = GetShortPathNameA(path, shortPath, MAX_PATH);
    if (shortLength == 0 || shortLength >= MAX_PATH)
        return false;

    // The system caches initialisation files; flush it so that the file on
    // disk is complete before it is read.
    WritePrivateProfileStringA(NULL, NULL, NULL, iniFile);
    return AppendRenameLine(iniFile, tempFile, shortPath);
}

bool DeleteAtRestart(const char* path) {
    if (!path || !*path || strlen(path) >= MAX_PATH)
        return false;
    // Windows 95/98/Me know no links; the attribute is never set there.
    DWORD attributes = GetFileAttributesA(path);
    if (attributes != INVALID_FILE_ATTRIBUTES && (attributes & FILE_ATTRIBUTE_REPARSE_POINT))
        return false;
    OSVERSIONINFOA version;
    memset(&version, 0, sizeof version);
    version.dwOSVersionInfoSize = sizeof version;
    if (!GetVersionExA(&version))
        return false;
    switch (version.dwPlatformId) {
    case VER_PLATFORM_WIN32_WINDOWS:
        return DeleteAtRestartThroughWininit(path);
    case VER_PLATFORM_WIN32_NT:
        return MoveFileExA(path, NULL, MOVEFILE_DELAY_UNTIL_REBOOT) != FALSE;
    default:
        return false;
    }
}
