/*
 * Finds the launcher relative to the running program. The program's own path comes from the
 * system, and the candidates are tried in order, with the first regular file winning.
 */
#include "tools/setuppack/InstalledLauncher.h"

#include <filesystem>

#ifdef _WIN32
#include <windows.h>
#endif

#ifndef SETUPPACK_LAUNCHER_DIR
// Relative to the program's folder; a build can define another.
#define SETUPPACK_LAUNCHER_DIR "../share/setuppack"
#endif

namespace fs = std::filesystem;

std::string OwnProgramPath() {
#ifdef _WIN32
    char path[MAX_PATH + 1];
    DWORD length = GetModuleFileNameA(nullptr, path, sizeof path);
    // A length equal to the buffer size means the path was cut off, so it counts as unknown.
    return length > 0 && length < sizeof path ? std::string(path, length) : std::string();
#else
    std::error_code failure;
    // The /proc link to the running executable. On failure the empty path yields no candidates at
    // all.
    fs::path path = fs::read_symlink("/proc/self/exe", failure);
    return failure ? std::string() : path.string();
#endif
}

std::vector<std::string> LauncherCandidates(const std::string& programPath) {
    std::vector<std::string> candidates;
    if (programPath.empty())
        return candidates;
    fs::path folder = fs::path(programPath).parent_path();
    candidates.push_back(
        (folder / SETUPPACK_LAUNCHER_DIR / "launcher.exe").lexically_normal().string());
    candidates.push_back((folder / "launcher.exe").lexically_normal().string());
    return candidates;
}

std::string FindLauncher(const std::string& programPath) {
    for (const std::string& candidate : LauncherCandidates(programPath)) {
        std::error_code failure;
        if (fs::is_regular_file(candidate, failure))
            return candidate;
    }
    return std::string();
}
