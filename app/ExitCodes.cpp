/*
 * Maps the status a run stopped with to the Windows Installer exit code that deployment tools
 * already read, so that several failure statuses share one code.
 */
#include "app/ExitCodes.h"

int ExitCodeOfStatus(SetupStatus status) {
    switch (status) {
    case StatusOk:
        return ExitSuccess;
    case StatusInstallerNotFound:
    case StatusInstallerTooOld:
        return ExitInstallerTooOld;
    case StatusNoPackage:
    case StatusArchiveDamaged:
        return ExitPackageInvalid;
    case StatusEmptyExtractPath:
    case StatusExtractFailed:
    case StatusCreateFolderFailed:
        return ExitTempUnwritable;
    case StatusPrerequisiteCancelled:
        return ExitUserCancelled;
    case StatusAdminUnknown:
    case StatusNotAdmin:
        return ExitAccessDenied;
    // Every other status, a failed prerequisite among them, ends as a general installation
    // failure.
    default:
        return ExitInstallFailure;
    }
}
