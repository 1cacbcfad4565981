#ifndef SETUPPACK_PACKER_H
#define SETUPPACK_PACKER_H

#include "tools/setuppack/Branding.h"
#include "tools/setuppack/FileIdentity.h"
#include "tools/setuppack/Prerequisites.h"

#include <cstdint>
#include <functional>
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
    BrandingOptions branding; // written into the launcher's resources
    // Run before the product, in this order: packed after the inputs, with
    // the chain that names them (kPrerequisiteChainName) last. None: the
    // payload is the inputs alone, as before prerequisites were known.
    std::vector<PrerequisiteOptions> prerequisites;
    // Fills the name, version and company not given from the package's
    // Property table (ProductName, ProductVersion, Manufacturer), and the
    // art's title line from them. A package that cannot be read is refused
    // (a warning with allowNoMsi).
    bool brandFromPackage = false;
    // The finished file is read back as the launcher reads it before it is
    // put in place; only the benchmark turns that off, to show its cost.
    bool readBack = true;
    // For tests: sees the written temporary file just before the read-back,
    // and may damage it.
    std::function<void(const std::string& path)> beforeReadBack;
};

struct PayloadFile {
    std::string path;
    std::string name; // the base name stored in the archive
    uint64_t size = 0;
    FileIdentity identity;
    // Written from memory rather than read from `path` (the chain).
    bool inMemory = false;
    std::string content;
};

// A file to pack, with the name it is stored under and what it is for.
struct PayloadInput {
    enum Role {
        File,                // given to pack: stored under its base name
        PrerequisiteProgram, // --prereq X.exe: must start with "MZ"
        PrerequisitePackage, // --prereq X.msi: must be a package, stored as X.msi.prereq
    };
    std::string path;
    std::string name;
    Role role = File;
};

// The launcher opens a file at its extraction folder + "\" + name only while
// that path stays within 259 characters. The shortest folder it extracts to is
// "C:\VlnSetupLauncherTemporaryPath" (32): longer names could never open.
const unsigned kLongestExtractionPath = 259;
const unsigned kShortestExtractionPrefix = 33; // "C:\VlnSetupLauncherTemporaryPath\"
const unsigned kMaxPayloadNameLength = kLongestExtractionPath - kShortestExtractionPrefix;
// Windows' own temporary folder for a user with a one-letter name,
// "C:\Users\X\AppData\Local\Temp\VlnSetupLauncherTemporaryPath\" (60):
// longer names open only where that folder is shorter, so they draw a warning.
const unsigned kUsualExtractionPrefix = 60;

// Checks the files to pack, each under the name it is stored as, as the
// launcher will see them: a file given twice in any role is refused. On a
// refusal returns false with "FILE: reason" in `error`. Notes that do not
// stop the packing go to `warnings`.
bool CollectPayload(const std::vector<PayloadInput>& inputs, bool allowNoMsi,
                    std::vector<PayloadFile>& files, std::vector<std::string>& warnings,
                    std::string& error);

// Reads the launcher that leads the output and checks that it is this
// launcher (it holds the entry signature XORed with its mask, which only
// programs with the launcher's reader hold), that it carries no archive yet
// and no Authenticode signature, which packing would break.
bool ReadStub(const std::string& path, std::vector<uint8_t>& image, std::string& error);

// Writes the stub followed by the archive of every input. The output appears
// whole or not at all, and only once the written file has read back with the
// launcher's own reader as the files given; nothing is written when any check
// fails, and the output may not be the stub, an input or a branding file
// under another path.
bool BuildSetup(const PackOptions& options, std::vector<std::string>& warnings, std::string& error);

// The same, with what the build packed, for its user.
struct BuildReport {
    std::string branded;                    // one line; "" when nothing was branded
    std::vector<std::string> prerequisites; // one line each, in the order they run
    size_t files = 0;                       // in the archive, the chain included
};
bool BuildSetup(const PackOptions& options, std::vector<std::string>& warnings, BuildReport& report,
                std::string& error);

#endif
