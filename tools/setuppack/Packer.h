#ifndef SETUPPACK_PACKER_H
#define SETUPPACK_PACKER_H

#include <cstdint>
#include <string>
#include <vector>

struct PackOptions {
    std::string output;
    std::string stub;
    std::vector<std::string> inputs;
    int level = 6;
    unsigned jobs = 0; // 0: one per processor
    bool store = false;
    bool allowNoMsi = false;
    bool showProgress = false;
};

struct PayloadFile {
    std::string path;
    std::string name; // the base name stored in the archive
    uint64_t size = 0;
};

// Checks the files to pack as the launcher will see them; on a refusal returns
// false with "FILE: reason" in `error`. Notes that do not stop the packing go
// to `warnings`.
bool CollectPayload(const std::vector<std::string>& inputs, bool allowNoMsi,
                    std::vector<PayloadFile>& files, std::vector<std::string>& warnings,
                    std::string& error);

// Reads the launcher that leads the output and checks that it can carry an
// archive: an executable that holds no entry signature yet.
bool ReadStub(const std::string& path, std::vector<uint8_t>& image, std::string& error);

// Writes the stub followed by the archive of every input. The output appears
// whole or not at all; nothing is written when any check fails.
bool BuildSetup(const PackOptions& options, std::vector<std::string>& warnings, std::string& error);

#endif
