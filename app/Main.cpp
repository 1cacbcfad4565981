// The launcher's entry point. The process starts here, not in the C run-time
// library's start-up code: that prepares what the launcher never uses
// (argument vectors, thread-local storage callbacks, pseudo-relocations,
// floating-point state, its own exception handler) and would be a tenth of
// the stub's code. msvcrt.dll initialises itself as it loads, so its stdio
// works as usual.
#include "app/LauncherApp.h"
#include "win/SystemLibrary.h"

#include <stdlib.h>

extern "C" void __main(); // runs the static constructors (MinGW's run-time library)

// The static destructors, registered as the constructors run. The import
// library offers msvcrt.dll's atexit only as data: a call to it would need a
// pseudo-relocation, which only the left-out start-up code applies (the link
// refuses any such reference).
static void (*s_exitFunctions[32])(void);
static unsigned s_exitCount;

extern "C" int atexit(void (*function)(void)) {
    if (s_exitCount == sizeof s_exitFunctions / sizeof s_exitFunctions[0])
        return -1;
    s_exitFunctions[s_exitCount++] = function;
    return 0;
}

static LauncherApp theApp;

// Windows keeps the stack 4-byte aligned only; the compiler may assume more.
extern "C" __attribute__((force_align_arg_pointer)) void WinMainCRTStartup() {
    __main();
    // The common controls are loaded only when the link's tip is first
    // needed (HyperlinkControl): loading them here slowed every start.
    HardenLibraryLoading();
    int status = theApp.Run(GetModuleHandleA(NULL));
    while (s_exitCount > 0)
        s_exitFunctions[--s_exitCount]();
    ExitProcess((UINT)status);
}
