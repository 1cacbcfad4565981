#ifndef WIN_SYSTEMLIBRARY_H
#define WIN_SYSTEMLIBRARY_H

#include <windows.h>

// A downloaded setup.exe usually runs from a folder that also holds whatever
// else was downloaded. So that no DLL planted there is ever loaded, the
// launcher imports at load time only DLLs that Windows takes from its known
// set, narrows the search for later loads to the system directory, and loads
// any other DLL by its full path in the system directory.

// Limits where Windows looks for DLLs loaded from now on: only the system
// directory where that can be said (SetDefaultDllDirectories), else at least
// not the current folder (SetDllDirectoryA ""). Call first thing.
void HardenLibraryLoading();

// Loads `name` from the system directory by its full path; NULL on failure.
// The module stays loaded for the rest of the process.
HMODULE LoadSystemLibrary(const char* name);

// The address of function `name` of `module`; NULL when there is no module
// or it has no such function.
FARPROC ModuleProcedure(HMODULE module, const char* name);

// A function of `module` as a typed pointer; NULL when it has none.
template <class Function> Function ModuleFunction(HMODULE module, const char* name) {
    // Through void*: function pointer types do not convert into each other.
    return (Function)(void*)ModuleProcedure(module, name);
}

// Makes sure the common controls (tooltips) are registered.
void EnsureCommonControls();

// Asks for WM_MOUSELEAVE (or cancels it) through user32's TrackMouseEvent,
// or comctl32's emulation where user32 has none (Windows 95).
BOOL TrackMouseLeave(TRACKMOUSEEVENT* track);

#endif
