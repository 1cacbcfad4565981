#ifndef APP_SETUPSTATUS_H
#define APP_SETUPSTATUS_H

// The outcome of one setup run, as the main dialog acts on it.
typedef int SetupStatus;

const SetupStatus StatusOk = 0;
const SetupStatus StatusInstallerNotFound = 1;
const SetupStatus StatusInstallerTooOld = 2;
const SetupStatus StatusNoPackage = 3;
const SetupStatus StatusLaunchFailed = 4;
const SetupStatus StatusEmptyExtractPath = 5;
const SetupStatus StatusNoSystemPath = 6;
const SetupStatus StatusExtractFailed = 7;
const SetupStatus StatusCreateFolderFailed = 8;
const SetupStatus StatusAdminUnknown = 9;
const SetupStatus StatusNotAdmin = 10;
// The archive is damaged or cut short: no other folder helps, only a new download.
const SetupStatus StatusArchiveDamaged = 11;
// A prerequisite ended with a code that stops the run (its own is the
// run's exit code), or could not be started.
const SetupStatus StatusPrerequisiteFailed = 12;
// A prerequisite's user cancelled it (1602): the run ends as a cancel.
const SetupStatus StatusPrerequisiteCancelled = 13;

#endif
