// What the read-back costs `setuppack build`: packs exactly as
//
//   setuppack build -o SETUP.EXE --stub LAUNCHER.EXE --allow-no-msi -j N FILE...
//
// does, through the same BuildSetup, but with the read-back that checks the
// written setup before it is put in place turned off. Only the benchmark
// does that; setuppack itself always reads back.
//
//   pack_unchecked SETUP.EXE LAUNCHER.EXE JOBS FILE...

#include "tools/setuppack/Packer.h"

#include <cstdio>
#include <cstdlib>

int main(int argc, char** argv) {
    if (argc < 5) {
        std::fprintf(stderr, "usage: pack_unchecked SETUP.EXE LAUNCHER.EXE JOBS FILE...\n");
        return 2;
    }
    PackOptions options;
    options.output = argv[1];
    options.stub = argv[2];
    options.jobs = static_cast<unsigned>(std::atoi(argv[3]));
    options.allowNoMsi = true;
    // As build without --no-brand: the package is read for the branding.
    options.brandFromPackage = true;
    options.readBack = false;
    for (int i = 4; i < argc; ++i)
        options.inputs.push_back(argv[i]);
    std::vector<std::string> warnings;
    std::string error;
    if (!BuildSetup(options, warnings, error)) {
        std::fprintf(stderr, "pack_unchecked: %s\n", error.c_str());
        return 1;
    }
    return 0;
}
