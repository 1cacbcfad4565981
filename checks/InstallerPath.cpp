/*
 * Builds the msiexec.exe path inside a given system directory.
 */
#include "checks/InstallerPath.h"

String InstallerPathIn(const char* systemDirectory) {
    String path(systemDirectory);
    path.RemoveTrailing('\\');
    path += "\\msiexec.exe";
    return path;
}
