#ifndef APP_PREREQUISITES_H
#define APP_PREREQUISITES_H

#include "app/RunSetup.h"

// Installs what the product needs first, as the payload's chain file
// (archive/PrerequisiteChain.h) lists it, from the run's extraction folder:
// each prerequisite in order is detected and, when absent, announced
// (request.announce), started by its full path and waited for, the
// window answering (request.progress with -1). An .exe gets the chain's
// arguments (its quiet ones in unattended runs); a package goes to msiexec
// with the run's interface switches and no restart. Every step is logged:
// "Prerequisite present: NAME", or "Prerequisite: NAME", its command line
// ("Installer: ...") and "Prerequisite's exit code: N".
// Returns 1 when every prerequisite is present, ended with 0, or asked for a
// restart (3010, 1641: RestartNeededByPrerequisite() then says so); 1 too
// without a chain. Returns 0 with `status` at the first that did not:
// StatusPrerequisiteCancelled for 1602 (its user cancelled),
// StatusPrerequisiteFailed for any other code or a start that failed, with
// `message` the prerequisite's name (text) and PrerequisiteExitCode() its
// code; StatusArchiveDamaged for a chain that cannot be read (the caller
// says so as for any damaged payload).
int InstallPrerequisites(SetupRequest& request, String& message, SetupStatus& status);

// Whether the detection `detect` (text: a reg:// link, or
// file://PATH>=VERSION with PATH's environment variables expanded) finds a
// prerequisite in place: a registry value that is set (RegistryLinkIsSet),
// or a file whose version resource holds at least VERSION. What cannot be
// read (no such value or file, a name the code page lacks, a malformed
// detection) counts as absent, never as present: the prerequisite then runs.
bool IsPrerequisitePresent(const String& detect);

// The exit code of the prerequisite that stopped the run.
DWORD PrerequisiteExitCode();

// Whether a prerequisite asked for a restart: the run then ends with 3010
// unless the product's own code says more.
bool RestartNeededByPrerequisite();

#endif
