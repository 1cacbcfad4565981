#include "app/LauncherApp.h"

#include "app/CommandLine.h"
#include "app/ExitCodes.h"
#include "app/LauncherDialog.h"
#include "app/LauncherResources.h"
#include "app/ProgramPath.h"
#include "app/RunSetup.h"
#include "app/SetupLog.h"
#include "app/UnattendedRun.h"
#include "app/WideText.h"
#include "folders/AnsiPath.h"
#include "win/WindowStation.h"

#include <stdio.h>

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

static void ShowResourceMessage(UINT id, UINT style) {
    wchar_t text[kMaxShownText];
    wchar_t caption[256];
    ShowMessageBox(NULL, Application::ResourceText(id, text, kMaxShownText),
                   Application::ResourceText(IDS_CAPTION, caption, 256), style);
}

// The exit code of a run that stops before it starts: the message says why,
// unless the run was asked to show no window.
static int Stop(UINT id, int code, bool silent) {
    if (!silent)
        ShowResourceMessage(id, MB_ICONHAND);
    return code;
}

static int RunLauncher() {
    String commandLine;
    ReadCommandLine(commandLine);
    StringList arguments;
    SplitCommandLine(commandLine.c_str(), arguments);
    SetupOptions options;
    bool understood = ParseSetupOptions(arguments, options);
    LaunchPlan plan = PlanLaunch(understood, options, WindowStationIsVisible());
    bool silent = !plan.showMessages;
    if (plan.action == LaunchRejectArguments || plan.action == LaunchShowHelp) {
        if (!silent)
            ShowResourceMessage(IDS_HELP, understood ? MB_ICONINFORMATION : MB_ICONHAND);
        return understood ? ExitSuccess : ExitInvalidParameter;
    }
    if (plan.action == LaunchNeedsDesktop)
        return ExitNeedsInteractiveStation;

    // The event lives as long as this process: its handle is never closed.
    HANDLE marker = CreateEventA(NULL, TRUE, FALSE, kInstanceEventName);
    if (marker && GetLastError() == ERROR_ALREADY_EXISTS)
        return Stop(IDS_ANOTHER_INSTANCE, ExitAlreadyRunning, silent);
    if (!FindProgramPath())
        return Stop(IDS_UNUSABLE_PROGRAM_PATH, ExitPackageInvalid, silent);
    // Started once no other setup runs, which might be writing the same
    // log. The dialog run writes one only when asked: its user reads
    // what happens on the screen.
    if (!options.logFile.IsEmpty() || options.Silent())
        StartSetupLog(options.logFile.IsEmpty() ? NULL : options.logFile.c_str(),
                      commandLine.c_str());

    if (plan.action == LaunchExtract)
        return ExtractOnly(options.extractTo.c_str());
    if (plan.action == LaunchUnattended)
        return RunUnattended(options);

    Application::Get()->SetDialogColors(kDialogBackground, kDialogText);
    LauncherDialog dialog(NULL, options);
    dialog.DoModal();
    // The dialog has closed; the installer it started may run for long.
    if (dialog.HandedOver())
        return (int)WaitForInstaller(dialog.TakeInstaller());
    return dialog.Ran() ? ExitCodeOfRun(dialog.LastStatus()) : ExitUserCancelled;
}

bool LauncherApp::InitInstance() {
    int code = RunLauncher();
    char text[12];
    _snprintf(text, sizeof text, "%d", code);
    SetupLog("Exit code: ", text);
    SetExitCode(code);
    return false;
}
