#ifndef APP_UNATTENDEDRUN_H
#define APP_UNATTENDEDRUN_H

#include "app/CommandLine.h"

// The setup without its dialog (/quiet or /passive): the same checks in the
// same order, no splash screen, the package installed by msiexec.exe with the
// switches given, waited for, and the extraction folder deleted when it
// ends. Returns the exit code: the installer's own, or the one of the check
// that stopped the run (ExitCodes.h).
int RunUnattended(const SetupOptions& options);

// /extract: writes the payload into `folder` (text; made when missing, with
// every folder above it that is missing), starts nothing and records
// nothing for the restart. Every file is created new: nothing there is ever
// overwritten. A failed extraction leaves nothing of itself there: the
// files it wrote and the folders it made go, what was there stays. Returns ExitSuccess,
// ExitFileExists when a file of the payload's name is there already, ExitTempUnwritable when the
// folder cannot take the files, or ExitPackageInvalid when the setup file is damaged.
int ExtractOnly(const char* folder);

#endif
