#ifndef CHECKS_INSTALLERCHECK_H
#define CHECKS_INSTALLERCHECK_H

#include <windows.h>

enum InstallerCheckResult {
    InstallerOk = 0,           // present and recent enough
    InstallerNotFound = 1,     // no msiexec.exe in the system directory
    InstallerTooOld = 2,       // older than 1.10.1029, or its version cannot be read
    SystemPathUnavailable = 3, // the system directory is not known
};

// Fills `buffer` of `size` characters with the system directory; returns its
// length, or 0 on failure (the contract of GetSystemDirectoryA).
typedef UINT(WINAPI* SystemDirectoryQuery)(LPSTR buffer, UINT size);

// Whether msiexec.exe in the system directory has product version 1.10.1029
// or later. The file version is not consulted.
InstallerCheckResult CheckWindowsInstaller();

// The same, with the system directory taken from `querySystemDirectory`.
InstallerCheckResult CheckWindowsInstaller(SystemDirectoryQuery querySystemDirectory);

#endif
