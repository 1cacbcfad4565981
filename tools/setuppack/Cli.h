#ifndef SETUPPACK_CLI_H
#define SETUPPACK_CLI_H

#include <ostream>
#include <string>
#include <vector>

// Exit statuses of setuppack.
const int kExitOk = 0;
const int kExitFailed = 1; // a refused input, a damaged archive, an I/O error
const int kExitUsage = 2;

// Runs setuppack with `args` (the words after the program name). Reports go
// to `out`, errors and warnings to `err`; `terminal` allows progress bars.
int RunSetupPack(const std::vector<std::string>& args, std::ostream& out, std::ostream& err,
                 bool terminal);

#endif
