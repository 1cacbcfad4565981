/*
 * Writes a file so that it appears at its path only when complete. Open creates a fresh temporary
 * file beside the target and gives a buffered stream. Commit closes it, copies the permissions of
 * `modeFrom` and renames it over the target. Discard, which the destructor also calls, closes the
 * stream and deletes the temporary file. Without Commit, nothing reaches the target.
 */
#include "tools/setuppack/AtomicFile.h"

#include <cerrno>
#include <cstring>
#include <filesystem>
#include <system_error>
#include <vector>

#ifdef _WIN32
#include <fcntl.h>
#include <io.h>
#include <process.h>
#include <sys/stat.h>
#else
#include <sys/stat.h>
#include <unistd.h>
#endif

namespace fs = std::filesystem;

AtomicFile::~AtomicFile() {
    Discard();
}

void AtomicFile::Discard() {
    if (m_stream) {
        std::fclose(m_stream);
        m_stream = nullptr;
    }
    if (!m_tempPath.empty()) {
        std::error_code ignored;
        fs::remove(m_tempPath, ignored);
        m_tempPath.clear();
    }
}

bool AtomicFile::Open(const std::string& path, std::string& error) {
    Discard();
    m_path = path;
#ifdef _WIN32
    // Exclusive creation with the process id and an attempt number tries up to 100 names before
    // giving up.
    for (int attempt = 0; attempt < 100 && !m_stream; ++attempt) {
        m_tempPath = path + ".tmp" + std::to_string(_getpid()) + "-" + std::to_string(attempt);
        int fd = _open(m_tempPath.c_str(), _O_CREAT | _O_EXCL | _O_WRONLY | _O_BINARY,
                       _S_IREAD | _S_IWRITE);
        if (fd >= 0) {
            m_stream = _fdopen(fd, "wb");
            if (!m_stream)
                _close(fd);
        }
    }
#else
    std::string pattern = path + ".XXXXXX";
    // mkstemp fills in the X's in place and creates the file exclusively.
    int fd = mkstemp(&pattern[0]);
    if (fd >= 0) {
        m_tempPath = pattern;
        m_stream = fdopen(fd, "wb");
        if (!m_stream)
            close(fd);
    }
#endif
    if (!m_stream) {
        error = std::strerror(errno);
        if (!m_tempPath.empty()) {
            std::error_code ignored;
            fs::remove(m_tempPath, ignored);
        }
        m_tempPath.clear();
        return false;
    }
    m_buffer.resize(1 << 20);
    // The buffer must outlive the stream, and it is installed before any write.
    std::setvbuf(m_stream, m_buffer.data(), _IOFBF, m_buffer.size());
    return true;
}

bool AtomicFile::Close(std::string& error) {
    if (!m_stream)
        return true;
    bool flushed = std::fflush(m_stream) == 0 && !std::ferror(m_stream);
    // fclose may change errno, so a flush failure is reported from the saved value.
    int savedErrno = errno;
    bool closed = std::fclose(m_stream) == 0;
    m_stream = nullptr;
    if (!flushed || !closed) {
        error = std::strerror(flushed ? errno : savedErrno);
        Discard();
        return false;
    }
    return true;
}

bool AtomicFile::Commit(const std::string& modeFrom, std::string& error) {
    if (!Close(error))
        return false;
    std::error_code failure;
    // Permissions are set before the rename so that the target never shows up with the temporary
    // file's mode.
    fs::perms mode = fs::status(modeFrom, failure).permissions();
    if (!failure)
        fs::permissions(m_tempPath, mode, failure);
    if (!failure)
        fs::rename(m_tempPath, m_path, failure);
    if (failure) {
        error = failure.message();
        Discard();
        return false;
    }
    // Clearing the temporary path keeps a later Discard from removing that name.
    m_tempPath.clear();
    return true;
}
