/*
 * Finds functions by name when the program runs rather than importing them, so that systems
 * lacking them still start the launcher. Lookups of optional functions go through ModuleProcedure,
 * which accepts a null module. EnsureCommonControls and TrackMouseLeave do their loading once and
 * keep the result.
 */
#include "win/SystemLibrary.h"

#include <string.h>

#ifndef LOAD_LIBRARY_SEARCH_SYSTEM32
// Defined here for headers too old to declare it.
#define LOAD_LIBRARY_SEARCH_SYSTEM32 0x00000800
#endif

typedef BOOL(WINAPI* SetDefaultDllDirectoriesFunction)(DWORD);
typedef BOOL(WINAPI* SetDllDirectoryFunction)(LPCSTR);
typedef void(WINAPI* InitCommonControlsFunction)(void);
typedef BOOL(WINAPI* TrackMouseEventFunction)(TRACKMOUSEEVENT*);

FARPROC ModuleProcedure(HMODULE module, const char* name) {
    return module ? GetProcAddress(module, name) : NULL;
}

void HardenLibraryLoading() {
    HMODULE kernel = GetModuleHandleA("kernel32.dll");
    SetDefaultDllDirectoriesFunction setDefault =
        ModuleFunction<SetDefaultDllDirectoriesFunction>(kernel, "SetDefaultDllDirectories");
    if (setDefault && setDefault(LOAD_LIBRARY_SEARCH_SYSTEM32))
        return;
    SetDllDirectoryFunction setDirectory =
        ModuleFunction<SetDllDirectoryFunction>(kernel, "SetDllDirectoryA");
    if (setDirectory)
        setDirectory("");
}

HMODULE LoadSystemLibrary(const char* name) {
    char path[MAX_PATH];
    UINT length = GetSystemDirectoryA(path, MAX_PATH);
    // The length must leave room for the separator, the name and the NUL. For example, 19
    // characters of folder plus 1 plus a 12-character name gives 32, which is well under MAX_PATH.
    // A buffer that is too small makes GetSystemDirectoryA return more than MAX_PATH, so the check
    // fails.
    if (length == 0 || length + 1 + strlen(name) >= MAX_PATH)
        return NULL;
    // A root such as "C:\" already ends in the separator.
    if (path[length - 1] != '\\')
        path[length++] = '\\';
    memcpy(path + length, name, strlen(name) + 1);
    // LoadLibraryExA without flags is LoadLibraryA, whose import the
    // launcher then does without.
    return LoadLibraryExA(path, NULL, 0);
}

void EnsureCommonControls() {
    static bool s_bDone = false;
    if (s_bDone)
        return;
    // The flag is set before loading, so a failure is not retried on every call.
    s_bDone = true;
    HMODULE controls = LoadSystemLibrary("comctl32.dll");
    InitCommonControlsFunction init =
        ModuleFunction<InitCommonControlsFunction>(controls, "InitCommonControls");
    if (init)
        init();
}

BOOL TrackMouseLeave(TRACKMOUSEEVENT* track) {
    static TrackMouseEventFunction s_pfnTrack = NULL;
    // Only a successful lookup is kept; when both lookups fail, they are tried again on each call,
    // and each call returns FALSE.
    if (!s_pfnTrack) {
        s_pfnTrack = ModuleFunction<TrackMouseEventFunction>(GetModuleHandleA("user32.dll"),
                                                             "TrackMouseEvent");
        if (!s_pfnTrack)
            s_pfnTrack = ModuleFunction<TrackMouseEventFunction>(LoadSystemLibrary("comctl32.dll"),
                                                                 "_TrackMouseEvent");
    }
    return s_pfnTrack ? s_pfnTrack(track) : FALSE;
}
