#ifndef SETUPPACK_INSTALLEDLAUNCHER_H
#define SETUPPACK_INSTALLEDLAUNCHER_H

#include <string>
#include <vector>

// An installed setuppack finds the launcher it packs onto from its own place,
// so an install moved elsewhere as a whole still finds it.

// The path of the running program; empty when the system does not say.
std::string OwnProgramPath();

// The places, in order, where the program at `programPath` looks for the
// launcher: the data folder of its install (share/setuppack beside bin), then
// its own folder.
std::vector<std::string> LauncherCandidates(const std::string& programPath);

// The first candidate that is a regular file; empty when none is.
std::string FindLauncher(const std::string& programPath);

#endif
