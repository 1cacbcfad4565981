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
    // Told how far extraction has come (PayloadArchive's progress), and
    // with -1 while the run waits for a prerequisite.
    PayloadArchive::ProgressFunction progress;
    void* progressContext;
    // Told the name (text) of each prerequisite before it is started.
    void (*announce)(void* context, const char* name);
    // Out: the started installer's process, for WaitForInstaller; NULL when
    // the shell gave none.
    HANDLE installer;
    // Out: the string of the table that the run's message is, for a window
    // that shows it in Unicode; 0 when the message is another text (a
    // folder's failure, a launch failure with the package's ANSI path).
    UINT messageId;

    explicit SetupRequest(const SetupOptions& switches)
        : options(switches), progress(0), progressContext(0), announce(0), installer(NULL),
          messageId(0) {}
};

// The launcher's work, in order: the administrator and Windows Installer
// checks, a fresh extraction folder below ExtractLocation, the payload
// extracted from ProgramPath, every extracted entry and then the folder
// recorded for deletion at the next restart, the prerequisites installed
// (InstallPrerequisites; not for a removal), "splashscreen.exe" started if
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
// for the restart). Returns the installer's exit code, or 3010 where it is 0
// and a prerequisite asked for a restart; 0 without a process.
DWORD WaitForInstaller(HANDLE installer);

// The exit code of a run that stopped with `status`: a prerequisite's own
// code where one stopped it, else ExitCodeOfStatus.
int ExitCodeOfRun(SetupStatus status);

// Waits for `process`, answering `request`'s window meanwhile when it has
// one, closes its handle and returns its exit code.
DWORD WaitForProcess(HANDLE process, SetupRequest* request);

// Starts `program` (an ANSI path) with `commandLine` (text) as
// StartProcess does, and logs the command line.
bool StartInstallerProcess(const char* program, String& commandLine, HANDLE& process);

// Starts msiexec.exe of the system folder for `package` (an ANSI path) as
// `options` ask (InstallerCommandLine).
bool StartMsiexec(const char* package, const SetupOptions& options, HANDLE& process);

// The path of `name` in the run's extraction folder.
String InExtractFolder(const char* name);

// Opens `path` with the default action of its type and returns at once.
bool LaunchFile(const char* path);

#endif
