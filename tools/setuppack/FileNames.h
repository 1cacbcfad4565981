#ifndef SETUPPACK_FILENAMES_H
#define SETUPPACK_FILENAMES_H

#include <cstdint>
#include <cstdio>
#include <memory>
#include <string>
#include <vector>

// Small helpers the packer's parts share: file names as the launcher sees
// them, an owned stdio stream, and whole small files.

// ASCII letters in lower case; other bytes as they are (names are ANSI).
std::string LowerAscii(std::string text);

// The extension after the last dot, in lower case; empty when there is none.
std::string Extension(const std::string& name);

// The base name of a path: what follows its last separator.
std::string BaseName(const std::string& path);

// Whether the launcher takes `name` for the package it opens (*.msi).
inline bool IsPackageName(const std::string& name) {
    return Extension(name) == "msi";
}

struct FileCloser {
    void operator()(std::FILE* stream) const { std::fclose(stream); }
};
using FilePtr = std::unique_ptr<std::FILE, FileCloser>;

// The text of the last system error (errno).
std::string SystemError();

// Reads all of `path` into `bytes`; on failure false, with the path and the
// system's reason in `error`.
bool ReadWholeFile(const std::string& path, std::vector<uint8_t>& bytes, std::string& error);

#endif
