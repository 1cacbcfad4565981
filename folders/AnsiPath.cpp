#include "folders/AnsiPath.h"

#include <string.h>
#include <windows.h>

// True when `wide` converts to the ANSI code page and back unchanged: a
// character the code page lacks becomes '?' or a look-alike ("best fit"),
// which would name another file or none.
static bool ConvertExactly(const wchar_t* wide, String& ansi) {
    char converted[MAX_PATH];
    wchar_t back[MAX_PATH];
    // `back` ends with its NUL: equal bytes up to it mean equal strings.
    int length;
    if (!WideCharToMultiByte(CP_ACP, 0, wide, -1, converted, MAX_PATH, NULL, NULL) ||
        !(length = MultiByteToWideChar(CP_ACP, 0, converted, -1, back, MAX_PATH)) ||
        memcmp(back, wide, length * sizeof(wchar_t)) != 0)
        return false;
    ansi = converted;
    return true;
}

bool AnsiPathFromWide(const wchar_t* path, String& ansi) {
    if (ConvertExactly(path, ansi))
        return true;
    wchar_t shortPath[MAX_PATH];
    DWORD length = GetShortPathNameW(path, shortPath, MAX_PATH);
    return length > 0 && length < MAX_PATH && ConvertExactly(shortPath, ansi);
}
