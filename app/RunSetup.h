#ifndef APP_RUNSETUP_H
#define APP_RUNSETUP_H

#include "app/SetupStatus.h"
#include "base/String.h"
#include "checks/InstallerCheck.h"

// The checks a run asks before it touches anything. A run normally asks the
// machine; a test can play another machine.
struct SetupChecks {
    bool (*checkAdministratorRights)(bool& isAdministrator);
    InstallerCheckResult (*checkWindowsInstaller)();
};

extern const SetupChecks kMachineChecks;

// The launcher's work, in order: the administrator and Windows Installer
// checks, a fresh extraction folder below ExtractLocation, the payload
// extracted from ProgramPath, every extracted entry and then the folder
// recorded for deletion at the next restart, "splashscreen.exe" started if
// present, one second's pause, and the first .msi opened through the shell.
// Returns 1 when the package has been handed over, with `status` StatusOk and
// `message` empty; 0 at the first failure, with its status and message.
int RunSetup(String& message, SetupStatus& status);
int RunSetup(const SetupChecks& checks, String& message, SetupStatus& status);

// Opens `path` with the default action of its type and returns at once.
bool LaunchFile(const char* path);

#endif
