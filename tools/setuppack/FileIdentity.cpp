/*
 * Looks up the pair that tells whether two paths lead to the same file. On Windows that is the
 * volume serial and 64-bit file index, read through an opened handle. Elsewhere it is the device
 * and inode from stat, which follows symbolic links, so a link reports its target.
 */
#include "tools/setuppack/FileIdentity.h"

#ifdef _WIN32
#include <windows.h>
#else
#include <sys/stat.h>
#endif

bool GetFileIdentity(const std::string& path, FileIdentity& identity) {
#ifdef _WIN32
    // Backup semantics open folders too; no access right is asked for, so a
    // file that another program holds open still answers.
    HANDLE file =
        CreateFileA(path.c_str(), 0, FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE,
                    nullptr, OPEN_EXISTING, FILE_FLAG_BACKUP_SEMANTICS, nullptr);
    if (file == INVALID_HANDLE_VALUE)
        return false;
    BY_HANDLE_FILE_INFORMATION information;
    bool known = GetFileInformationByHandle(file, &information) != 0;
    CloseHandle(file);
    if (!known)
        return false;
    identity.device = information.dwVolumeSerialNumber;
    // The index arrives as two 32-bit halves, and the high half goes above bit 32.
    identity.index = (static_cast<unsigned long long>(information.nFileIndexHigh) << 32) |
                     information.nFileIndexLow;
#else
    struct stat status;
    if (stat(path.c_str(), &status) != 0)
        return false;
    identity.device = static_cast<unsigned long long>(status.st_dev);
    identity.index = static_cast<unsigned long long>(status.st_ino);
#endif
    return true;
}
