#ifndef APP_RUNSETUP_H
#define APP_RUNSETUP_H

#include "app/CommandLine.h"
#include "app/SetupStatus.h"
#include "archive/PayloadArchive.h"
#include "base/String.h"
#include "checks/InstallerCheck.h"

#include <windows.h>

// The checks a run asks before it touches anything. A run normally asks the
// machine; a test can play another machine.
struct SetupChecks {
    bool (*checkAdministratorRights)(bool& isAdministrator);
    InstallerCheckResult (*checkWindowsInstaller)();
};

extern const SetupChecks kMachineChecks;

// What a run is asked beyond what the machine holds, and what it leaves for
// its caller. The dialog run without switches keeps the defaults.
struct SetupRequest {
    // The switches; they outlive the run.
    const SetupOptions& options;
    // Told how far extraction has come (PayloadArchive's progress).
    PayloadArchive::ProgressFunction progress;
    void* progressContext;
    // Out: the started installer's process, for WaitForInstaller; NULL when
    // the shell gave none.
    HANDLE installer;

    explicit SetupRequest(const SetupOptions& switches)
        : options(switches), progress(0), progressContext(0), installer(NULL) {}
};

// The launcher's work, in order: the administrator and Windows Installer
// checks, a fresh extraction folder below ExtractLocation, the payload
// extracted from ProgramPath, every extracted entry and then the folder
// recorded for deletion at the next restart, "splashscreen.exe" started if
// present and one second's pause (not in unattended runs), and the first
// .msi handed to Windows Installer: through the shell's default action in
// the dialog run without switches, otherwise as a command line for msiexec.exe
// in the system folder (InstallerCommandLine).
// Returns 1 when the package has been handed over, with `status` StatusOk and
// `message` empty; 0 at the first failure, with its status and message. A
// failed extraction leaves nothing behind.
int RunSetup(const SetupChecks& checks, SetupRequest& request, String& message,
             SetupStatus& status);
// The same for the dialog run without switches; the installer is not waited for.
int RunSetup(String& message, SetupStatus& status);
int RunSetup(const SetupChecks& checks, String& message, SetupStatus& status);

// Waits for the installer that RunSetup started and closes its handle, then
// deletes the extraction folder at once (what cannot go now stays recorded
// for the restart). Returns the installer's exit code; 0 without a process.
DWORD WaitForInstaller(HANDLE installer);

// Opens `path` with the default action of its type and returns at once.
bool LaunchFile(const char* path);

#endif
