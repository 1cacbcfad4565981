#ifndef APP_EXITCODES_H
#define APP_EXITCODES_H

#include "app/SetupStatus.h"

// The launcher's exit codes: those of Windows Installer, which deployment
// tools already read. After the installer ran, the launcher ends with the
// installer's own code (0, 3010 restart needed, 1603 failed, ...).
const int ExitSuccess = 0;
const int ExitAccessDenied = 5;               // no administrator rights, or they cannot be told
const int ExitFileExists = 80;                // /extract: a file of the payload's is there already
const int ExitInvalidParameter = 87;          // an argument the launcher does not understand
const int ExitNeedsInteractiveStation = 1459; // the dialog run where no one sees windows
const int ExitUserCancelled = 1602;           // the user ended the dialog
const int ExitInstallFailure = 1603;          // the package could not be started
const int ExitInstallerTooOld = 1613;         // Windows Installer missing or too old
const int ExitAlreadyRunning = 1618;          // another setup of this kind runs
const int ExitPackageInvalid = 1620;          // the setup file is damaged or holds no package
const int ExitTempUnwritable = 1632;          // the temporary or given folder cannot be used

// The exit code of a run that stopped with `status`.
int ExitCodeOfStatus(SetupStatus status);

#endif
