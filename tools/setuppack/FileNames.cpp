/*
 * Name and file helpers shared by the packer. ReadWholeFile reads through an owning FilePtr, so
 * the stream is closed on every return path.
 */
#include "tools/setuppack/FileNames.h"

#include <cerrno>
#include <cstring>

std::string LowerAscii(std::string text) {
    for (char& c : text)
        if (c >= 'A' && c <= 'Z')
            c = static_cast<char>(c - 'A' + 'a');
    return text;
}

std::string Extension(const std::string& name) {
    size_t dot = name.rfind('.');
    // A name with no dot has no extension: "setup.MSI" gives "msi", and a trailing dot gives an
    // empty one.
    return dot == std::string::npos ? std::string() : LowerAscii(name.substr(dot + 1));
}

std::string BaseName(const std::string& path) {
#ifdef _WIN32
    size_t separator = path.find_last_of("\\/");
#else
    size_t separator = path.rfind('/');
#endif
    return separator == std::string::npos ? path : path.substr(separator + 1);
}

std::string SystemError() {
    // Reads errno as it stands, so ReadWholeFile calls it straight after the failing fopen or
    // read.
    return std::strerror(errno);
}

bool ReadWholeFile(const std::string& path, std::vector<uint8_t>& bytes, std::string& error) {
    FilePtr stream(std::fopen(path.c_str(), "rb"));
    if (!stream) {
        error = path + ": cannot be read: " + SystemError();
        return false;
    }
    bytes.clear();
    // Reads in 64 KiB blocks until fread returns zero. ferror then tells a read error apart from
    // the end of the file.
    uint8_t buffer[1 << 16];
    size_t got;
    while ((got = std::fread(buffer, 1, sizeof buffer, stream.get())) > 0)
        bytes.insert(bytes.end(), buffer, buffer + got);
    if (std::ferror(stream.get())) {
        error = path + ": read error: " + SystemError();
        return false;
    }
    return true;
}
