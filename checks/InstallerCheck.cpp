#include "checks/InstallerCheck.h"

#include "checks/FileVersion.h"
#include "checks/InstallerPath.h"
#include "folders/PathExists.h"

// 1.10.1029, as the two words of a product version; the revision is ignored.
static const DWORD kMinimumVersionMS = 0x0001000A;
static const DWORD kMinimumVersionLS = 0x04050000;

InstallerCheckResult CheckWindowsInstaller() {
    return CheckWindowsInstaller(GetSystemDirectoryA);
}

InstallerCheckResult CheckWindowsInstaller(SystemDirectoryQuery querySystemDirectory) {
    char directory[MAX_PATH];
    UINT length = querySystemDirectory(directory, MAX_PATH);
    // A result as large as the buffer is the size it would need: the buffer
    // then holds no usable path.
    if (length == 0 || length >= MAX_PATH)
        return SystemPathUnavailable;

    String path = InstallerPathIn(directory);
    if (!PathExists(path.c_str()))
        return InstallerNotFound;

    // An msiexec.exe whose version cannot be read is damaged or not what it
    // claims to be: it cannot be shown to meet the minimum, and installing a
    // current Windows Installer, which the "too old" answer offers, repairs it.
    VS_FIXEDFILEINFO info;
    if (ReadFixedFileInfo(path.c_str(), info) != S_OK)
        return InstallerTooOld;

    if (info.dwProductVersionMS != kMinimumVersionMS)
        return info.dwProductVersionMS > kMinimumVersionMS ? InstallerOk : InstallerTooOld;
    return info.dwProductVersionLS >= kMinimumVersionLS ? InstallerOk : InstallerTooOld;
}
