// The launcher's entry point.
#include "app/LauncherApp.h"
#include "win/SystemLibrary.h"

static LauncherApp theApp;

int WINAPI WinMain(HINSTANCE instance, HINSTANCE, LPSTR, int) {
    HardenLibraryLoading();
    EnsureCommonControls();
    return theApp.Run(instance);
}
