#include "app/RunSetup.h"

#include "app/ProgramPath.h"
#include "archive/PayloadArchive.h"
#include "base/StringList.h"
#include "checks/AdministratorCheck.h"
#include "checks/InstallerPath.h"
#include "folders/DeferredDeletion.h"
#include "folders/ExtractionFolder.h"
#include "folders/FolderRemoval.h"
#include "folders/MatchingPaths.h"

#include <shellapi.h>
#include <stdio.h>
#include <windows.h>

static const char kAdminUnknownMessage[] = "Could not determine if the current user has "
                                           "administrative privileges which is required by the "
                                           "installation";
static const char kNotAdminMessage[] =
    "You must have administrative rights on this machine in order to run this installation";
static const char kNoSystemPathMessage[] = "Could not retrieve Windows System path";
static const char kInstallerNotFoundMessage[] =
    "No Microsoft Windows Installer found on this computer. Please click on the link below or "
    "go to the Microsoft website to install the correct version of Microsoft Windows Installer.";
static const char kInstallerTooOldMessage[] =
    "This software requires at least Microsoft Windows Installer 1.10.1029. Click on the link "
    "below or go to the Microsoft website to install the correct version of Microsoft Windows "
    "Installer.";
static const char kEmptyExtractPathMessage[] = "Empty extract path";
static const char kExtractFailedMessage[] = "Unable to extract archive.  Please select a temporary "
                                            "folder location by clicking on button below.";
static const char kArchiveDamagedMessage[] =
    "The setup file is damaged or incomplete. Please download it again.";
static const char kPathTooLongMessage[] =
    "Could not create temporary folder: its path is too long for the files of this setup."
    "\r\n\r\nPlease select a temporary folder location:";
static const char kNoPackageMessage[] = "No MSI script installer file found. Please check that "
                                        "you have downloaded the correct package.";
static const char kLaunchFailedFormat[] = "Could not launch MSI script installer file : %s";

// Messages with a variable part are formatted into a buffer of this size.
static const size_t kMessageBufferSize = 499;

static const char kSplashScreenName[] = "splashscreen.exe";
static const DWORD kSplashPause = 1000;

static bool CheckAdministratorRightsOfMachine(bool& isAdministrator) {
    return CheckAdministratorRights(isAdministrator);
}

static InstallerCheckResult CheckWindowsInstallerOfMachine() {
    return CheckWindowsInstaller();
}

const SetupChecks kMachineChecks = {CheckAdministratorRightsOfMachine,
                                    CheckWindowsInstallerOfMachine};

static int Fail(SetupStatus code, const char* text, String& message, SetupStatus& status) {
    status = code;
    message = text;
    return 0;
}

static String InExtractFolder(const char* name) {
    String pattern(ExtractFolder);
    pattern += '\\';
    pattern += name;
    return pattern;
}

// The installer still uses the files when the launcher ends: they go at the
// next restart, the folder after everything in it.
static void DeleteExtractFolderAtRestart() {
    StringList paths;
    ListMatchingPaths(InExtractFolder("*.*").c_str(), paths);
    for (size_t i = 0; i < paths.GetCount(); ++i)
        DeleteAtRestart(paths[i].c_str());
    DeleteAtRestart(ExtractFolder.c_str());
}

// Opens `path` with the default action of its type; `process` receives the
// started program's process where the shell tells it (else NULL).
static bool OpenWithShell(const char* path, HANDLE* process) {
    SHELLEXECUTEINFOA info;
    ZeroMemory(&info, sizeof info);
    info.cbSize = sizeof info;
    info.fMask = process ? SEE_MASK_NOCLOSEPROCESS : 0;
    info.lpFile = path;
    info.nShow = SW_SHOWMAXIMIZED;
    if (!ShellExecuteExA(&info))
        return false;
    if (process)
        *process = info.hProcess;
    return true;
}

bool LaunchFile(const char* path) {
    return OpenWithShell(path, 0);
}

// Hands `package` to Windows Installer: by the shell's default action, as
// the launcher always has, when the run has no switches for it; otherwise
// as a command line for msiexec.exe in the system folder, which carries them.
static bool StartInstaller(const char* package, SetupRequest& request) {
    const SetupOptions& options = request.options;
    if (!options.Unattended() && options.properties.IsEmpty() && !options.noRestart &&
        options.logFile.IsEmpty())
        return OpenWithShell(package, &request.installer);
    char system[MAX_PATH];
    UINT length = GetSystemDirectoryA(system, MAX_PATH);
    if (length == 0 || length >= MAX_PATH)
        return false;
    String msiexec = InstallerPathIn(system);
    String commandLine = InstallerCommandLine(msiexec.c_str(), package, options);
    STARTUPINFOA startup;
    ZeroMemory(&startup, sizeof startup);
    startup.cb = sizeof startup;
    PROCESS_INFORMATION started;
    if (!CreateProcessA(msiexec.c_str(), commandLine.GetBuffer(0), NULL, NULL, FALSE, 0, NULL,
                        NULL, &startup, &started))
        return false;
    CloseHandle(started.hThread);
    request.installer = started.hProcess;
    return true;
}

DWORD WaitForInstaller(HANDLE installer) {
    DWORD code = 0;
    if (installer) {
        WaitForSingleObject(installer, INFINITE);
        if (!GetExitCodeProcess(installer, &code))
            code = ERROR_INSTALL_FAILURE;
        CloseHandle(installer);
    }
    // All or nothing: a file still in use keeps the folder whole, and the
    // restart records made before the installer started take it then.
    RemoveFolderTree(ExtractFolder.c_str());
    return code;
}

int RunSetup(String& message, SetupStatus& status) {
    return RunSetup(kMachineChecks, message, status);
}

int RunSetup(const SetupChecks& checks, String& message, SetupStatus& status) {
    SetupRequest request;
    int handedOver = RunSetup(checks, request, message, status);
    if (request.installer)
        CloseHandle(request.installer);
    return handedOver;
}

int RunSetup(const SetupChecks& checks, SetupRequest& request, String& message,
             SetupStatus& status) {
    status = StatusOk;
    request.installer = NULL;

    bool isAdministrator = false;
    if (!checks.checkAdministratorRights(isAdministrator))
        return Fail(StatusAdminUnknown, kAdminUnknownMessage, message, status);
    if (!isAdministrator)
        return Fail(StatusNotAdmin, kNotAdminMessage, message, status);

    switch (checks.checkWindowsInstaller()) {
    case SystemPathUnavailable:
        return Fail(StatusNoSystemPath, kNoSystemPathMessage, message, status);
    case InstallerNotFound:
        return Fail(StatusInstallerNotFound, kInstallerNotFoundMessage, message, status);
    case InstallerTooOld:
        return Fail(StatusInstallerTooOld, kInstallerTooOldMessage, message, status);
    case InstallerOk:
        break;
    }

    if (ExtractLocation.IsEmpty())
        return Fail(StatusEmptyExtractPath, kEmptyExtractPathMessage, message, status);
    if (!CreateExtractionFolder(message, status))
        return 0;

    int extracted;
    {
        PayloadArchive archive(ProgramPath);
        if (!ExtractFolder.IsEmpty())
            archive.SetDestinationFolder(ExtractFolder);
        // Every later step (opening, scheduling, removing) takes paths of
        // at most this length.
        archive.SetPathLimit(MAX_PATH - 1);
        archive.SetProgress(request.progress, request.progressContext);
        extracted = archive.Extract();
    }
    if (extracted != PayloadArchive::kExtracted) {
        // The extraction took back its files; the folder is this run's too.
        if (!RemoveFolderTree(ExtractFolder.c_str()))
            DeleteExtractFolderAtRestart();
        if (extracted == PayloadArchive::kFolderOrWrite)
            return Fail(StatusExtractFailed, kExtractFailedMessage, message, status);
        if (extracted == PayloadArchive::kPathTooLong)
            return Fail(StatusCreateFolderFailed, kPathTooLongMessage, message, status);
        return Fail(StatusArchiveDamaged, kArchiveDamagedMessage, message, status);
    }

    DeleteExtractFolderAtRestart();
    StringList paths;

    // Unattended runs show nothing, a splash screen neither.
    if (!request.options.Unattended()) {
        if (ListMatchingPaths(InExtractFolder(kSplashScreenName).c_str(), paths) > 0)
            LaunchFile(paths[0].c_str());
        Sleep(kSplashPause);
    }

    if (ListMatchingPaths(InExtractFolder("*.msi").c_str(), paths) == 0)
        return Fail(StatusNoPackage, kNoPackageMessage, message, status);
    if (!StartInstaller(paths[0].c_str(), request)) {
        char text[kMessageBufferSize];
        _snprintf(text, sizeof text, kLaunchFailedFormat, paths[0].c_str());
        text[sizeof text - 1] = 0;
        return Fail(StatusLaunchFailed, text, message, status);
    }
    message.Empty();
    return 1;
}
