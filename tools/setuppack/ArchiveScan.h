#ifndef SETUPPACK_ARCHIVESCAN_H
#define SETUPPACK_ARCHIVESCAN_H

#include <cstdint>
#include <string>
#include <vector>

struct ListedFile {
    std::string name;    // as extraction names it: the file part of the entry name
    uint64_t offset = 0; // where its first entry starts
    uint64_t size = 0;
    unsigned chunks = 0;
    unsigned storedChunks = 0;
};

struct ArchiveListing {
    bool found = false;
    bool sealed = false; // ended by a seal that proves it whole
    uint64_t start = 0;  // offset of the first entry
    unsigned entries = 0;
    std::vector<ListedFile> files;
    // The prerequisite chain (kPrerequisiteChainName in any case), which the
    // launcher reads after extraction: its index in `files`, -1 when there is
    // none, and its text, of which at most kMaxChainText bytes are kept.
    int chainFile = -1;
    std::string chain;
};

// More than any chain setuppack writes: a longer one is refused.
const size_t kMaxChainText = 1 << 20;

// Walks the archive appended to `path` with the launcher's own entry reader
// and takes every file apart as extraction would. Returns false on the first
// fault, described in `fault`; `listing` then holds what came before it. Beyond
// what the launcher itself refuses (a damaged or cut entry, a chunk out of
// sequence, a seal that is missing or does not match), two files that would
// extract to one name are faults too.
bool ScanArchive(const std::string& path, ArchiveListing& listing, std::string& fault,
                 bool showProgress);

// The offset of the first entry signature in the file; -1 when there is none
// or the file cannot be read.
int64_t FindEntrySignature(const std::string& path);

#endif
