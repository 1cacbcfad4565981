#include "app/RunSetup.h"

#include "app/ExitCodes.h"
#include "app/LauncherResources.h"
#include "app/Prerequisites.h"
#include "app/ProgramPath.h"
#include "app/SetupLog.h"
#include "app/WideText.h"
#include "archive/PayloadArchive.h"
#include "base/StringList.h"
#include "checks/AdministratorCheck.h"
#include "checks/InstallerPath.h"
#include "folders/DeferredDeletion.h"
#include "folders/ExtractionFolder.h"
#include "folders/FolderRemoval.h"
#include "folders/MatchingPaths.h"
#include "win/Application.h"
#include "win/Scoped.h"

#include <shellapi.h>
#include <stdio.h>
#include <windows.h>

// Messages with a variable part are formatted into a buffer of this size.
static const size_t kMessageBufferSize = 499;

static const char kSplashScreenName[] = "splashscreen.exe";
static const DWORD kSplashPause = 1000;
static const DWORD kProgressInterval = 50;

static bool CheckAdministratorRightsOfMachine(bool& isAdministrator) {
    return CheckAdministratorRights(isAdministrator);
}

static InstallerCheckResult CheckWindowsInstallerOfMachine() {
    return CheckWindowsInstaller();
}

const SetupChecks kMachineChecks = {CheckAdministratorRightsOfMachine,
                                    CheckWindowsInstallerOfMachine};

// The messages live in the string table, beside the other texts the
// launcher shows.
static int Fail(SetupRequest& request, SetupStatus code, UINT text, String& message,
                SetupStatus& status) {
    status = code;
    request.messageId = text;
    message = Application::ResourceString(text);
    SetupLog("Stopped: ", message.c_str());
    return 0;
}

String InExtractFolder(const char* name) {
    String pattern(ExtractFolder);
    pattern += '\\';
    pattern += name;
    return pattern;
}

// What this run asked of the next restart.
static RestartRecords s_restartRecords;

// The installer may still use the files when the launcher ends: they go at
// the next restart, the folder after everything in it, unless the run
// removes them itself first. `paths` receives the files.
static void DeleteExtractFolderAtRestart(StringList& paths) {
    ListMatchingPaths(InExtractFolder("*.*").c_str(), paths);
    for (size_t i = 0; i < paths.GetCount(); ++i)
        s_restartRecords.Add(paths[i].c_str());
    s_restartRecords.Add(ExtractFolder.c_str());
    s_restartRecords.Commit();
}

// Tells the log what was extracted, `paths`, and how long it took since
// `started` (a tick count). Their sizes are asked only for a log.
static void LogExtraction(const StringList& paths, DWORD started) {
    if (!SetupLogStarted())
        return;
    DWORD elapsed = GetTickCount() - started, bytes = 0;
    for (size_t i = 0; i < paths.GetCount(); ++i) {
        WIN32_FIND_DATAA found;
        ScopedFind find(FindFirstFileA(paths[i].c_str(), &found));
        if (find.IsValid())
            bytes += found.nFileSizeLow;
    }
    char line[64];
    _snprintf(line, sizeof line, "%u files, %lu bytes in %lu ms", (unsigned)paths.GetCount(), bytes,
              elapsed);
    SetupLog("Extracted ", line);
}

// Removes the run's folder at once, all or nothing. Once it is gone, so are
// the restart records made for it: left behind, they would name a path that
// anyone may take in the meantime (a link put there), and the restart would
// delete what that names. A folder still in use keeps its records.
static bool RemoveExtractFolder() {
    ReleaseExtractionFolder();
    if (!RemoveFolderTree(ExtractFolder.c_str()))
        return false;
    s_restartRecords.Withdraw();
    return true;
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

bool StartMsiexec(const char* package, const SetupOptions& options, HANDLE& process) {
    char system[MAX_PATH];
    UINT length = GetSystemDirectoryA(system, MAX_PATH);
    if (length == 0 || length >= MAX_PATH)
        return false;
    String msiexec = InstallerPathIn(system);
    // The folders' paths are ANSI, the switches' values text: all as text.
    char program[kTextPathSize], path[kTextPathSize];
    String commandLine = InstallerCommandLine(TextFromAnsi(msiexec.c_str(), program),
                                              TextFromAnsi(package, path), options);
    return StartInstallerProcess(msiexec.c_str(), commandLine, process);
}

bool StartInstallerProcess(const char* program, String& commandLine, HANDLE& process) {
    SetupLog("Installer: ", commandLine.c_str());
    return StartProcess(program, commandLine, process);
}

// Hands `package` to Windows Installer: by the shell's default action, as
// the launcher always has, when the run has no switches for it; otherwise
// as a command line for msiexec.exe in the system folder, which carries them.
static bool StartInstaller(const char* package, SetupRequest& request) {
    const SetupOptions& options = request.options;
    if (!options.Unattended() && options.properties.IsEmpty() && !options.restart &&
        options.mode == ModeInstall && options.logFile.IsEmpty())
        return OpenWithShell(package, &request.installer);
    return StartMsiexec(package, options, request.installer);
}

DWORD WaitForProcess(HANDLE process, SetupRequest* request) {
    while (WaitForSingleObject(process, kProgressInterval) == WAIT_TIMEOUT)
        if (request && request->progress)
            request->progress(request->progressContext, -1);
    DWORD code;
    if (!GetExitCodeProcess(process, &code))
        code = ERROR_INSTALL_FAILURE;
    CloseHandle(process);
    return code;
}

DWORD WaitForInstaller(HANDLE installer) {
    DWORD code = 0;
    if (installer) {
        code = WaitForProcess(installer, NULL);
        KeepSetupLogLines();
    }
    // All or nothing: a file still in use keeps the folder whole, and the
    // restart records made before the installer started take it then.
    RemoveExtractFolder();
    return code == 0 && RestartNeededByPrerequisite() ? ERROR_SUCCESS_REBOOT_REQUIRED : code;
}

int ExitCodeOfRun(SetupStatus status) {
    return status == StatusPrerequisiteFailed ? (int)PrerequisiteExitCode()
                                              : ExitCodeOfStatus(status);
}

int RunSetup(String& message, SetupStatus& status) {
    return RunSetup(kMachineChecks, message, status);
}

int RunSetup(const SetupChecks& checks, String& message, SetupStatus& status) {
    SetupOptions none;
    SetupRequest request(none);
    int handedOver = RunSetup(checks, request, message, status);
    if (request.installer)
        CloseHandle(request.installer);
    return handedOver;
}

int RunSetup(const SetupChecks& checks, SetupRequest& request, String& message,
             SetupStatus& status) {
    status = StatusOk;
    request.installer = NULL;
    request.messageId = 0;

    bool isAdministrator = false;
    if (!checks.checkAdministratorRights(isAdministrator))
        return Fail(request, StatusAdminUnknown, IDS_ADMIN_UNKNOWN, message, status);
    if (!isAdministrator)
        return Fail(request, StatusNotAdmin, IDS_NOT_ADMIN, message, status);

    switch (checks.checkWindowsInstaller()) {
    case SystemPathUnavailable:
        return Fail(request, StatusNoSystemPath, IDS_NO_SYSTEM_PATH, message, status);
    case InstallerNotFound:
        return Fail(request, StatusInstallerNotFound, IDS_INSTALLER_NOT_FOUND, message, status);
    case InstallerTooOld:
        return Fail(request, StatusInstallerTooOld, IDS_INSTALLER_TOO_OLD, message, status);
    case InstallerOk:
        break;
    }
    SetupLog("Administrator rights: yes; Windows Installer: usable", "");

    if (ExtractLocation.IsEmpty())
        return Fail(request, StatusEmptyExtractPath, IDS_EMPTY_EXTRACT_PATH, message, status);
    if (!CreateExtractionFolder(message, status)) {
        SetupLog("Stopped: ", message.c_str());
        return 0;
    }
    char folder[kTextPathSize];
    SetupLog("Extraction folder: ", TextFromAnsi(ExtractFolder.c_str(), folder));

    int extracted;
    DWORD started = GetTickCount();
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
        StringList left;
        if (!RemoveExtractFolder())
            DeleteExtractFolderAtRestart(left);
        if (extracted == PayloadArchive::kFolderOrWrite)
            return Fail(request, StatusExtractFailed, IDS_EXTRACT_FAILED, message, status);
        if (extracted == PayloadArchive::kPathTooLong)
            return Fail(request, StatusCreateFolderFailed, IDS_PATH_TOO_LONG, message, status);
        return Fail(request, StatusArchiveDamaged, IDS_ARCHIVE_DAMAGED, message, status);
    }

    StringList paths;
    DeleteExtractFolderAtRestart(paths);
    LogExtraction(paths, started);

    // What the product needs comes first; a removal needs none of it.
    if (request.options.mode != ModeUninstall && !InstallPrerequisites(request, message, status)) {
        RemoveExtractFolder();
        if (status == StatusArchiveDamaged)
            return Fail(request, StatusArchiveDamaged, IDS_ARCHIVE_DAMAGED, message, status);
        return 0;
    }

    // Unattended runs show nothing, a splash screen neither.
    if (!request.options.Unattended()) {
        if (ListMatchingPaths(InExtractFolder(kSplashScreenName).c_str(), paths) > 0)
            LaunchFile(paths[0].c_str());
        // The caller hears from the run through the pause as through the
        // extraction, so that its window keeps answering.
        for (DWORD waited = 0; waited < kSplashPause; waited += kProgressInterval) {
            Sleep(kProgressInterval);
            if (request.progress)
                request.progress(request.progressContext, 100);
        }
    }

    if (ListMatchingPaths(InExtractFolder("*.msi").c_str(), paths) == 0) {
        RemoveExtractFolder();
        return Fail(request, StatusNoPackage, IDS_NO_PACKAGE, message, status);
    }
    if (!StartInstaller(paths[0].c_str(), request)) {
        RemoveExtractFolder();
        char text[kMessageBufferSize];
        _snprintf(text, sizeof text, Application::ResourceString(IDS_LAUNCH_FAILED).c_str(),
                  paths[0].c_str());
        text[sizeof text - 1] = 0;
        status = StatusLaunchFailed;
        message = text;
        SetupLog("Stopped: ", text);
        return 0;
    }
    message.Empty();
    return 1;
}
