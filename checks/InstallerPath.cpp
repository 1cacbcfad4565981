#include "checks/InstallerPath.h"

String InstallerPathIn(const char* systemDirectory) {
    String path(systemDirectory);
    if (!path.IsEmpty() && path[path.GetLength() - 1] == '\\')
        path = path.Left(path.GetLength() - 1);
    path += "\\msiexec.exe";
    return path;
}
