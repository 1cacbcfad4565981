#ifndef SETUPPACK_ATOMICFILE_H
#define SETUPPACK_ATOMICFILE_H

#include <cstdio>
#include <string>
#include <vector>

// A file that appears under its name whole or not at all: it is written as a
// temporary file beside the target and renamed over it by Commit. Until then
// an existing file of that name is left as it was; the destructor removes an
// uncommitted temporary.
class AtomicFile {
public:
    AtomicFile() = default;
    ~AtomicFile();
    AtomicFile(const AtomicFile&) = delete;
    AtomicFile& operator=(const AtomicFile&) = delete;

    // False, with a reason in `error`, when the temporary cannot be made.
    bool Open(const std::string& path, std::string& error);
    std::FILE* Stream() const { return m_stream; }
    // Flushes and closes the temporary, which stays until Commit or the
    // destructor, so that it can be read back first.
    bool Close(std::string& error);
    const std::string& TemporaryPath() const { return m_tempPath; }
    // Closes if still open, gives the file the permission bits of `modeFrom`
    // and renames it into place.
    bool Commit(const std::string& modeFrom, std::string& error);

private:
    void Discard();

    std::string m_path;
    std::string m_tempPath;
    std::FILE* m_stream = nullptr;
    std::vector<char> m_buffer;
};

#endif
