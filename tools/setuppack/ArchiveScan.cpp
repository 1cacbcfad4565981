/*
 * Checks an archive appended to a file by reading its entries one after another with ReadEntry.
 * Each header goes through one ArchiveSeal. The scan builds an ArchiveListing of the files, their
 * sizes and chunk counts, and the prerequisite chain text. The walk ends at the first entry whose
 * data length is zero, which is checked as the archive's end. FindEntrySignature runs first so
 * that a fault in the first entry names the signature's offset. Every fault returns at once with a
 * message that gives the entry number and its offset.
 */
#include "tools/setuppack/ArchiveScan.h"

#include "archive/ArchiveSeal.h"
#include "archive/EntryHeader.h"
#include "archive/EntryName.h"
#include "archive/EntryReader.h"
#include "archive/EntrySignature.h"
#include "archive/PayloadArchive.h"
#include "archive/PrerequisiteChain.h"
#include "base/ByteArray.h"
#include "tools/setuppack/Progress.h"

#include "tools/setuppack/EntryWriter.h"
#include "tools/setuppack/FileNames.h"

#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <map>
#include <memory>

namespace {

// Uses the 64-bit position calls because a plain `long` is 32 bits on Windows and cannot hold
// offsets past 2 GiB.
uint64_t Tell(std::FILE* stream) {
#ifdef _WIN32
    return static_cast<uint64_t>(_ftelli64(stream));
#else
    return static_cast<uint64_t>(ftello(stream));
#endif
}

// Any result code not listed here gets the generic text.
const char* ReadFault(int result) {
    switch (result) {
    case kEntryBadHeaderLength:
        return "header length missing or outside 26..286";
    case kEntryShortHeader:
        return "header cut off by the end of the file";
    case kEntryShortData:
        return "data cut off by the end of the file, or longer than any chunk can be";
    case kEntryBadBlock:
        return "compressed block does not expand (damaged zlib stream)";
    default:
        return "unreadable entry";
    }
}

const char* SealFault(int result) {
    switch (result) {
    case kSealChunkOutOfOrder:
        return "a chunk out of order: lost, doubled, or with no file begun before it";
    case kSealMarkMixed:
        return "sealed and unsealed entries in one archive (a damaged flags field)";
    case kSealMissing:
        return "the archive is sealed but ends without its seal: the file is cut short";
    case kSealRecordBad:
        return "damaged seal record";
    case kSealCountWrong:
        return "the seal counts another number of entries: entries were lost or added";
    case kSealLengthWrong:
        return "the seal gives another archive length: bytes were lost or added";
    case kSealChecksumWrong:
        return "checksum mismatch: the file is damaged";
    default:
        return "the seal does not match";
    }
}

} // namespace

bool ScanArchive(const std::string& path, ArchiveListing& listing, std::string& fault,
                 bool showProgress) {
    // The listing is reset so that, on failure, it holds only what this scan found.
    listing = ArchiveListing();
    FilePtr stream(std::fopen(path.c_str(), "rb"));
    if (!stream) {
        fault = "cannot be opened";
        return false;
    }
    // A failure to get the size is ignored so that it cannot stop the scan.
    std::error_code ignored;
    Progress progress("checking", std::filesystem::file_size(path, ignored), showProgress);

    // Where the first entry begins, so that a fault in it is placed there
    // rather than at the start of the scan.
    int64_t first = FindEntrySignature(path);
    DecodeEntrySignature();
    ByteArray header;
    header.SetSize(kHeaderBufferSize);
    ByteArray data;
    ByteArray block;
    ArchiveSeal seal;
    // Keys are lower-cased, so "Setup.EXE" and "setup.exe" collide, as they would on a
    // case-insensitive disk.
    std::map<std::string, std::string> names; // folded -> as stored
    for (;;) {
        // This is the position before the read. It locates faults and measures the progress step.
        uint64_t before = Tell(stream.get());
        int result = ReadEntry(stream.get(), header.Data(), data, block, &seal);
        // `first` is -1 when no signature was found, so the fallback to `before` also covers that
        // case.
        uint64_t at = listing.entries == 0 && first > 0 ? static_cast<uint64_t>(first) : before;
        std::string where =
            "entry " + std::to_string(listing.entries + 1) + " at offset " + std::to_string(at);
        if (result != kEntryRead) {
            fault = where + ": " + ReadFault(result);
            return false;
        }
        unsigned long dataLength = HeaderDataLength(header.Data());
        // A zero data length marks the end record, which the seal must accept before the loop
        // stops.
        if (dataLength == 0) {
            int end = seal.CheckEnd(header.Data());
            if (end != kSealSound) {
                // A missing seal has no entry to point at, so the fault names the position where
                // reading stopped.
                fault = (end == kSealMissing ? "at offset " + std::to_string(Tell(stream.get()))
                                             : where) +
                        ": " + SealFault(end);
                return false;
            }
            listing.sealed = (HeaderFlags(header.Data()) & kFlagSealRecord) != 0;
            break;
        }
        // The entry's start is recovered from the position after the read. Reading that ends at
        // 1000 with a 40-byte header and 200 bytes of data gives 760.
        uint64_t start = Tell(stream.get()) - dataLength - HeaderLength(header.Data());
        progress.Advance(Tell(stream.get()) - before);
        if (!listing.found) {
            listing.found = true;
            listing.start = start;
        }
        ++listing.entries;
        where = "entry " + std::to_string(listing.entries) + " at offset " + std::to_string(start);

        unsigned index = HeaderChunkIndex(header.Data());
        int sound = seal.CheckEntry(header.Data());
        // Chunks out of order are let through here because the checks below report them with the
        // file name and the expected chunk number.
        if (sound != kSealSound && sound != kSealChunkOutOfOrder) {
            fault = where + ": " + SealFault(sound);
            return false;
        }
        if (index == 0) {
            String name(HeaderName(header.Data()));
            if (name.IsEmpty()) {
                fault = where + ": a file without a name";
                return false;
            }
            std::string file = PayloadArchive::SplitPath(name).c_str();
            if (!IsSafeFileName(file.c_str())) {
                fault = where + ": file name \"" + name.c_str() + "\" refused by the launcher";
                return false;
            }
            // On a collision, `emplace` keeps the earlier entry, and the message quotes its stored
            // spelling.
            auto earlier = names.emplace(LowerAscii(file), file);
            if (!earlier.second) {
                fault = where + ": \"" + file + "\" again; it would overwrite \"" +
                        earlier.first->second + "\"";
                return false;
            }
            ListedFile listed;
            listed.name = file;
            listed.offset = start;
            listing.files.push_back(listed);
            // The comparison is on the lower-cased name, so the chain is found whatever case it is
            // stored in.
            if (LowerAscii(file) == kPrerequisiteChainName)
                listing.chainFile = static_cast<int>(listing.files.size() - 1);
        } else if (listing.files.empty()) {
            fault = where + ": a continuation chunk with no file begun before it";
            return false;
        } else if (index != listing.files.back().chunks) {
            fault = where + ": chunk " + std::to_string(index) + " of \"" +
                    listing.files.back().name + "\" where chunk " +
                    std::to_string(listing.files.back().chunks) + " belongs";
            return false;
        }
        if (data.IsEmpty()) {
            fault = where + ": a chunk that expands to nothing";
            return false;
        }
        ListedFile& current = listing.files.back();
        current.size += data.Size();
        ++current.chunks;
        if (!(HeaderFlags(header.Data()) & kFlagCompressed))
            ++current.storedChunks;
        // At most kMaxChainText + 1 bytes are kept, so a size above the limit marks a chain that
        // is too long. At 1,048,570 bytes, a 100-byte chunk appends only 7 bytes, giving
        // 1,048,577. Later chunks append nothing.
        if (listing.chainFile == static_cast<int>(listing.files.size() - 1) &&
            listing.chain.size() <= kMaxChainText)
            listing.chain.append(
                reinterpret_cast<const char*>(data.Data()),
                std::min<size_t>(data.Size(), kMaxChainText + 1 - listing.chain.size()));
    }
    progress.Finish();
    // The loop leaves only through the end record. An end record with no entry before it leaves
    // `found` false.
    if (!listing.found) {
        fault = "no archive found";
        return false;
    }
    return true;
}

int64_t FindEntrySignature(const std::string& path) {
    FilePtr stream(std::fopen(path.c_str(), "rb"));
    if (!stream)
        return -1;
    const std::string signature = PlainEntrySignature();
    const size_t overlap = signature.size() - 1;
    std::vector<char> buffer(overlap + (1 << 20));
    size_t kept = 0;
    int64_t bufferStart = 0; // file offset of buffer[0]
    for (;;) {
        // The buffer holds 1 MiB plus the last signature.size() - 1 bytes of the previous read, so
        // a signature split across two reads is still found.
        size_t got = std::fread(buffer.data() + kept, 1, buffer.size() - kept, stream.get());
        if (got == 0)
            return -1;
        auto end = buffer.begin() + static_cast<std::ptrdiff_t>(kept + got);
        auto found = std::search(buffer.begin(), end, signature.begin(), signature.end());
        if (found != end)
            return bufferStart + (found - buffer.begin());
        size_t keep = std::min(overlap, kept + got);
        // `bufferStart` moves on by everything except the carried bytes, which stay at buffer[0]
        // and keep their file offsets.
        bufferStart += static_cast<int64_t>(kept + got - keep);
        kept = keep;
        std::copy(end - static_cast<std::ptrdiff_t>(kept), end, buffer.begin());
    }
}
