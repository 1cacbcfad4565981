#include "folders/DeferredDeletion.h"

#include <windows.h>
#include <string.h>

static bool DeleteAtRestartThroughWininit(const char* path) {
    char iniFile[MAX_PATH];
    static const char IniName[] = "wininit.ini";
    UINT length = GetWindowsDirectoryA(iniFile, MAX_PATH);
    if (length == 0 || length >= MAX_PATH)
        return false;
    if (iniFile[length - 1] != '\\')
        iniFile[length++] = '\\';
    if (length + sizeof IniName > MAX_PATH)
        return false;
    memcpy(iniFile + length, IniName, sizeof IniName);

    char shortPath[MAX_PATH];
    DWORD shortLength = GetShortPathNameA(path, shortPath, MAX_PATH);
    if (shortLength == 0 || shortLength >= MAX_PATH)
        return false;

    // The system caches initialisation files; flush it so that the entry goes
    // into the file as it is on disk now.
    WritePrivateProfileStringA(NULL, NULL, NULL, iniFile);
    return WritePrivateProfileStringA("rename", "NUL", shortPath, iniFile) != FALSE;
}

bool DeleteAtRestart(const char* path) {
    if (!path || !*path || strlen(path) >= MAX_PATH)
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
