#include "app/LauncherApp.h"

#include "app/LauncherDialog.h"
#include "app/LauncherResources.h"
#include "app/ProgramPath.h"

static const char kInstanceEventName[] = "VelnaraSetupLauncherExistsEvent";
static const COLORREF kDialogBackground = RGB(204, 204, 204);
static const COLORREF kDialogText = RGB(0, 0, 0);

bool LauncherApp::InitInstance() {
    // The event lives as long as this process: its handle is never closed.
    HANDLE marker = CreateEventA(NULL, TRUE, FALSE, kInstanceEventName);
    if (marker && GetLastError() == ERROR_ALREADY_EXISTS) {
        MessageBoxA(NULL, ResourceString(IDS_ANOTHER_INSTANCE).c_str(),
                    ResourceString(IDS_CAPTION).c_str(), MB_ICONHAND);
        return false;
    }

    SetDialogColors(kDialogBackground, kDialogText);
    ProgramPath = ProgramPathFromCommandLine(GetCommandLineA());

    LauncherDialog dialog(NULL);
    dialog.DoModal();
    return false;
}
