#ifndef SETUPPACK_FILEIDENTITY_H
#define SETUPPACK_FILEIDENTITY_H

#include <string>

// What makes a file itself whatever path leads to it: the device and the file
// number on POSIX, the volume serial and file index on Windows. Two paths
// through a symbolic or a hard link give the same identity.
struct FileIdentity {
    unsigned long long device = 0;
    unsigned long long index = 0;

    bool operator==(const FileIdentity& other) const {
        return device == other.device && index == other.index;
    }
    bool operator!=(const FileIdentity& other) const { return !(*this == other); }
};

// False when `path` leads to nothing that can be looked at.
bool GetFileIdentity(const std::string& path, FileIdentity& identity);

#endif
