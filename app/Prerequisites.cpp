#include "app/Prerequisites.h"

#include "app/ExitCodes.h"
#include "app/SetupLog.h"
#include "app/WideText.h"
#include "archive/PrerequisiteChain.h"
#include "checks/FileVersion.h"
#include "folders/AnsiPath.h"
#include "reglink/RegistryLink.h"
#include "reglink/RegistryLinkSyntax.h"
#include "win/Scoped.h"

#include <stdio.h>

// The packer writes a few hundred bytes; far more is no chain of its.
static const DWORD kMostChainSize = 1 << 20;
static const DWORD kRestartRequired = 3010;
static const DWORD kRestartStarted = 1641;

static DWORD s_exitCode;
static bool s_restartNeeded;

DWORD PrerequisiteExitCode() {
    return s_exitCode;
}

bool RestartNeededByPrerequisite() {
    return s_restartNeeded;
}

// Reads the chain from the extraction folder: true with an empty chain when
// the payload holds none, false when it cannot be read.
static bool ReadChain(PrerequisiteChain& chain) {
    ScopedFile file(CreateFileA(InExtractFolder(kPrerequisiteChainName).c_str(), GENERIC_READ,
                                FILE_SHARE_READ, NULL, OPEN_EXISTING, 0, NULL));
    if (!file.IsValid())
        return GetLastError() == ERROR_FILE_NOT_FOUND;
    DWORD size = GetFileSize(file.Get(), NULL), read = 0;
    String text;
    return size <= kMostChainSize &&
           ReadFile(file.Get(), text.GetBuffer(size), size, &read, NULL) && read == size &&
           chain.Parse(text.c_str(), size);
}

bool IsPrerequisitePresent(const String& detect) {
    String ansi;
    // No detection (an empty one) is neither a link nor a file: it always runs.
    if (!AnsiPathFromWide(WideText(detect.c_str()).Get(), ansi))
        return false;
    if (IsRegistryLink(ansi))
        return RegistryLinkIsSet(ansi);
    String path;
    unsigned long high, low;
    char expanded[MAX_PATH];
    VS_FIXEDFILEINFO info;
    if (!ParseFileDetection(ansi.c_str(), path, high, low) ||
        ExpandEnvironmentStringsA(path.c_str(), expanded, MAX_PATH) - 1 >= MAX_PATH ||
        ReadFixedFileInfo(expanded, info) != S_OK)
        return false;
    return info.dwFileVersionMS > high ||
           (info.dwFileVersionMS == high && info.dwFileVersionLS >= low);
}

// Starts prerequisite `index` of `chain` by its full path in the run's
// folder: a package through msiexec, a program with its arguments.
static bool StartPrerequisite(const PrerequisiteChain& chain, size_t index,
                              const SetupOptions& options, HANDLE& process) {
    const String& package = chain.Field(index, PrerequisitePackage);
    if (!package.IsEmpty()) {
        // The restart, if one is needed, is the product's to ask for.
        SetupOptions prerequisite;
        prerequisite.ui = options.ui;
        prerequisite.restart = "norestart";
        return StartMsiexec(InExtractFolder(package.c_str()).c_str(), prerequisite, process);
    }
    String program = InExtractFolder(chain.Field(index, PrerequisiteProgram).c_str());
    char path[kTextPathSize];
    String commandLine("\"");
    commandLine += TextFromAnsi(program.c_str(), path);
    commandLine += "\" ";
    commandLine += chain.Field(index, options.Unattended() ? PrerequisiteQuietArguments
                                                           : PrerequisiteArguments);
    return StartInstallerProcess(program.c_str(), commandLine, process);
}

int InstallPrerequisites(SetupRequest& request, String& message, SetupStatus& status) {
    PrerequisiteChain chain;
    if (!ReadChain(chain)) {
        status = StatusArchiveDamaged;
        return 0;
    }
    for (size_t i = 0; i < chain.GetCount(); ++i) {
        const String& name = chain.Field(i, PrerequisiteName);
        if (IsPrerequisitePresent(chain.Field(i, PrerequisiteDetect))) {
            SetupLog("Prerequisite present: ", name.c_str());
            continue;
        }
        SetupLog("Prerequisite: ", name.c_str());
        if (request.announce)
            request.announce(request.progressContext, name.c_str());
        HANDLE process;
        DWORD code = StartPrerequisite(chain, i, request.options, process)
                         ? WaitForProcess(process, &request)
                         : (DWORD)ExitInstallFailure;
        char text[12];
        _snprintf(text, sizeof text, "%lu", code);
        SetupLog("Prerequisite's exit code: ", text);
        if (code == kRestartRequired || code == kRestartStarted) {
            s_restartNeeded = true;
        } else if (code) {
            s_exitCode = code;
            status = StatusPrerequisiteCancelled;
            if (code != ExitUserCancelled) {
                status = StatusPrerequisiteFailed;
                message = name;
            }
            return 0;
        }
    }
    return 1;
}
