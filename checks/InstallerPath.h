#ifndef CHECKS_INSTALLERPATH_H
#define CHECKS_INSTALLERPATH_H

#include "base/String.h"

// The path of msiexec.exe in `systemDirectory`. One trailing backslash is
// dropped first, so a root directory such as C:\ gives C:\msiexec.exe.
String InstallerPathIn(const char* systemDirectory);

#endif
