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
    if (!CreateDirectoryA(folder, NULL) && GetLastError() != ERROR_ALREADY_EXISTS)
        return ExitTempUnwritable;
    PayloadArchive archive(ProgramPath);
    archive.SetDestinationFolder(String(folder));
    switch (archive.Extract()) {
    case PayloadArchive::kExtracted:
        return ExitSuccess;
    case PayloadArchive::kFolderOrWrite:
    case PayloadArchive::kPathTooLong:
        return ExitTempUnwritable;
    default:
        return ExitPackageInvalid;
    }
}
