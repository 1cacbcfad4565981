#include "app/UnattendedRun.h"

#include "app/ExitCodes.h"
#include "app/ProgramPath.h"
#include "app/RunSetup.h"
#include "folders/ExtractionFolder.h"

int RunUnattended(const SetupOptions& options) {
    SetupRequest request(options);
    String message;
    SetupStatus status;
    FindTempDirectory();
    if (!RunSetup(kMachineChecks, request, message, status))
        return ExitCodeOfStatus(status);
    return (int)WaitForInstaller(request.installer);
}

int ExtractOnly(const char* folder) {
    // The folder itself may be new; the folders above it must be there.
    bool made = CreateDirectoryA(folder, NULL) != FALSE;
    if (!made && GetLastError() != ERROR_ALREADY_EXISTS)
        return ExitTempUnwritable;
    PayloadArchive archive(ProgramPath);
    archive.SetDestinationFolder(String(folder));
    int result = archive.Extract();
    // The extraction took back its files; a folder it made goes too.
    if (result != PayloadArchive::kExtracted && made)
        RemoveDirectoryA(folder);
    switch (result) {
    case PayloadArchive::kExtracted:
        return ExitSuccess;
    case PayloadArchive::kFileExists:
        return ExitFileExists;
    case PayloadArchive::kFolderOrWrite:
    case PayloadArchive::kPathTooLong:
        return ExitTempUnwritable;
    default:
        return ExitPackageInvalid;
    }
}
