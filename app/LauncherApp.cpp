#include "app/LauncherApp.h"

#include "app/LauncherDialog.h"
#include "app/LauncherResources.h"
#include "app/ProgramPath.h"
#include "folders/AnsiPath.h"

static const char kInstanceEventName[] = "VelnaraSetupLauncherExistsEvent";
static const COLORREF kDialogBackground = RGB(204, 204, 204);
static const COLORREF kDialogText = RGB(0, 0, 0);

// The launcher's own file, as the system knows it: the command line may
// name it otherwise, or in characters the ANSI code page lacks. Windows
// 95/98/Me have only the ANSI call, and there every path is ANSI.
static bool FindProgramPath() {
    wchar_t wide[MAX_PATH];
    DWORD length = GetModuleFileNameW(NULL, wide, MAX_PATH);
    if (length > 0 && length < MAX_PATH)
        return AnsiPathFromWide(wide, ProgramPath);
    char* path = ProgramPath.GetBuffer(MAX_PATH);
    length = GetModuleFileNameA(NULL, path, MAX_PATH);
    ProgramPath.ReleaseBuffer(length < MAX_PATH ? (int)length : 0);
    return !ProgramPath.IsEmpty();
}

bool LauncherApp::InitInstance() {
    // The event lives as long as this process: its handle is never closed.
    HANDLE marker = CreateEventA(NULL, TRUE, FALSE, kInstanceEventName);
    UINT stop = 0;
    if (marker && GetLastError() == ERROR_ALREADY_EXISTS)
        stop = IDS_ANOTHER_INSTANCE;
    else if (!FindProgramPath())
        stop = IDS_UNUSABLE_PROGRAM_PATH;
    if (stop) {
        MessageBoxA(NULL, ResourceString(stop).c_str(), ResourceString(IDS_CAPTION).c_str(),
                    MB_ICONHAND);
        return false;
    }

    SetDialogColors(kDialogBackground, kDialogText);
    LauncherDialog dialog(NULL);
    dialog.DoModal();
    return false;
}
