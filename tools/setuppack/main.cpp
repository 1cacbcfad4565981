/*
 * Hands the arguments after the program name to RunSetupPack, along with standard output and
 * standard error.
 */
#include "tools/setuppack/Cli.h"
#include "tools/setuppack/Progress.h"

#include <iostream>

int main(int argc, char** argv) {
    std::vector<std::string> args(argv + 1, argv + argc);
    return RunSetupPack(args, std::cout, std::cerr, Progress::StandardErrorIsTerminal());
}
