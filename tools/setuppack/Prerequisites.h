#ifndef SETUPPACK_PREREQUISITES_H
#define SETUPPACK_PREREQUISITES_H

#include "archive/PrerequisiteChain.h"

#include <optional>
#include <string>
#include <vector>

struct ArchiveListing;

// The packer's side of the prerequisite chain (archive/PrerequisiteChain.h):
// what `build --prereq` packs, and what `list` and `verify` read back.

// One --prereq FILE and the options after it. An option not given is
// empty; one given with an empty value (--prereq-args "") is written as such.
struct PrerequisiteOptions {
    std::string path;
    std::optional<std::string> name;           // --prereq-name; default: the file's base name
    std::optional<std::string> detect;         // --prereq-detect; none: it always runs
    std::optional<std::string> arguments;      // --prereq-args
    std::optional<std::string> quietArguments; // --prereq-quiet-args
};

// One prerequisite as the chain holds it.
struct ChainedPrerequisite {
    std::string path; // the file packed, as given
    std::string name;
    std::string file; // the stored name: exe= or msi=
    bool package = false;
    std::optional<std::string> detect;
    std::optional<std::string> arguments;
    std::optional<std::string> quietArguments;
};

// A .msi prerequisite is stored under its base name and this suffix, which
// keeps it out of the launcher's "*.msi" search for the product.
extern const char kPrerequisitePackageSuffix[]; // ".prereq"

// The launcher starts a file of this name as its splash screen.
extern const char kSplashScreenName[]; // "splashscreen.exe"

// Checks a detection as the launcher reads it: "reg://ROOT\KEY\VALUE" with a
// root the launcher knows (HKLM, HKCR, HKCU, HKUS, HKCC) and a value name, or
// "file://PATH>=VERSION". False with the reason in `reason`.
bool CheckDetection(const std::string& detect, std::string& reason);

// Checks the texts of the prerequisites given (names, detections, arguments)
// and works out their stored names; false with the reason, naming the
// option and the file, in `error`. Texts that the dialog cuts or that Windows
// 95/98/Me shows as '?' go to `warnings`. The files themselves are checked
// with the payload (Packer.cpp).
bool PlanPrerequisites(const std::vector<PrerequisiteOptions>& given,
                       std::vector<ChainedPrerequisite>& chain, std::vector<std::string>& warnings,
                       std::string& error);

// The chain file for `chain`: the header, then a "[NAME]" section each with
// exe= or msi=, then detect=, args= and quiet-args= where given; lines end
// with "\r\n".
std::string WriteChainText(const std::vector<ChainedPrerequisite>& chain);

// Whether `parsed` holds exactly `chain`; false with what differs in `fault`.
bool ChainMatches(const PrerequisiteChain& parsed, const std::vector<ChainedPrerequisite>& chain,
                  std::string& fault);

// What `build` says of one prerequisite (number from 1), in one line.
std::string DescribePrerequisite(const ChainedPrerequisite& prerequisite, size_t number);

// Why Parse refused a chain, in words.
std::string ChainErrorReason(ChainError error);

// Reads the chain of a listed archive, when it holds one, as the launcher
// will: it must parse, every file it names must be in the payload, and its
// texts and detections must be as build writes them. False with the fault in
// `fault`; true also when there is no chain (`chain` then stays empty).
bool ReadListedChain(const ArchiveListing& listing, PrerequisiteChain& chain, std::string& fault);

#endif
