/*
 * Turns a launcher executable and a set of files into one setup file: the launcher image, then a
 * sealed archive of chunk entries, then a seal record. CollectPayload, ReadStub and CheckOutput
 * refuse bad inputs before anything is written. BuildSetup then streams the payload through
 * ChunkSource a window at a time, compresses each window in parallel, and writes it in order with
 * WriteChunk. Every written byte, launcher included, goes through one ArchiveSeal in file order.
 * The result lands in an AtomicFile's temporary path, is checked by ReadBack with the launcher's
 * reader, and only then is committed.
 */
#include "tools/setuppack/Packer.h"

#include "archive/ArchiveSeal.h"
#include "archive/EntryHeader.h"
#include "archive/EntryName.h"
#include "archive/EntrySignature.h"
#include "tools/setuppack/ArchiveScan.h"
#include "tools/setuppack/AtomicFile.h"
#include "tools/setuppack/ChunkCompressor.h"
#include "tools/setuppack/EntryWriter.h"
#include "tools/setuppack/FileNames.h"
#include "tools/setuppack/PackageBranding.h"
#include "tools/setuppack/ParallelFor.h"
#include "tools/setuppack/Progress.h"

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <map>
#include <memory>

namespace fs = std::filesystem;

namespace {

// Chunk indexes are 16 bits wide, so a file holds at most 65,536 chunks.
const uint64_t kMaxFileSize = uint64_t(kChunkSize) * 65536;

// Every name that CollectPayload lets through must fit an entry header.
static_assert(kMaxPayloadNameLength <= kMaxNameLength, "an entry must hold every name");

// Windows Installer packages are compound documents, which open with these bytes.
const uint8_t kCompoundDocumentMagic[8] = {0xD0, 0xCF, 0x11, 0xE0, 0xA1, 0xB1, 0x1A, 0xE1};

// Data directory 4 of a PE image: where its Authenticode signature lies.
struct PeCertificateTable {
    // Both fields stay zero when the image has no certificate table entry, and ReadStub takes zero
    // for both as unsigned.
    uint32_t address = 0;
    uint32_t size = 0;
};

// False when `image` has no PE header with a certificate table entry.
bool FindCertificateTable(const std::vector<uint8_t>& image, PeCertificateTable& table) {
    // 0x3C is where the DOS header holds the offset of the PE signature; the COFF file header
    // after that signature is 20 bytes.
    const size_t kDosPeOffset = 0x3C, kFileHeaderSize = 20;
    if (image.size() < kDosPeOffset + 4)
        return false;
    size_t pe = ReadLittle32(&image[kDosPeOffset]);
    size_t optional = pe + 4 + kFileHeaderSize;
    // pe is compared with the size first so the subtraction cannot wrap; the extra 2 bytes cover
    // the optional header's magic read next.
    if (pe > image.size() || image.size() - pe < 4 + kFileHeaderSize + 2 ||
        std::memcmp(&image[pe], "PE\0\0", 4) != 0)
        return false;
    // PE32 and PE32+ differ in where their data directories begin.
    unsigned magic = ReadLittle16(&image[optional]);
    // The count of data directories sits 92 bytes into a PE32 optional header (magic 0x10B) and
    // 108 bytes into a PE32+ one (0x20B); any other magic is refused.
    size_t countAt = magic == 0x10B ? 92 : magic == 0x20B ? 108 : 0;
    // Needs the count field plus room for five 8-byte directories, so entry 4 can be read whatever
    // the count says.
    if (countAt == 0 || image.size() - optional < countAt + 4 + 5 * 8)
        return false;
    if (ReadLittle32(&image[optional + countAt]) < 5)
        return true; // no certificate table entry: nothing signed
    // Skips the count and four earlier directories: offset countAt + 4 + 32.
    size_t entry = optional + countAt + 4 + 4 * 8;
    table.address = static_cast<uint32_t>(ReadLittle32(&image[entry]));
    table.size = static_cast<uint32_t>(ReadLittle32(&image[entry + 4]));
    return true;
}

} // namespace

// Checks run per input in a fixed order and the first refusal ends the call, so `files` may be
// left partly filled. Accepted files keep the input order, which is the order BuildSetup packs
// them.
bool CollectPayload(const std::vector<PayloadInput>& inputs, bool allowNoMsi,
                    std::vector<PayloadFile>& files, std::vector<std::string>& warnings,
                    std::string& error) {
    files.clear();
    if (inputs.empty()) {
        error = "no files to pack";
        return false;
    }
    // Keyed by the lower-cased name, so two names that differ only in case count as one extracted
    // file.
    std::map<std::string, std::pair<std::string, std::string>> seen; // folded -> name, path
    size_t msiCount = 0;
    std::string firstMsi;
    for (const PayloadInput& input : inputs) {
        const std::string& path = input.path;
        PayloadFile file;
        file.path = path;
        file.name = input.name;
        std::error_code failure;
        fs::file_status status = fs::status(path, failure);
        // A failed status call is reported the same way as a missing file.
        if (failure || !fs::exists(status)) {
            error = path + ": no such file";
            return false;
        }
        if (!fs::is_regular_file(status)) {
            error = path + ": not a regular file";
            return false;
        }
        file.size = fs::file_size(path, failure);
        if (failure) {
            error = path + ": " + failure.message();
            return false;
        }
        // The stream is opened only to read the leading bytes; opening it first also shows the
        // file can be read before its identity is taken.
        FilePtr stream(std::fopen(path.c_str(), "rb"));
        if (!stream || !GetFileIdentity(path, file.identity)) {
            error = path + ": cannot be read: " + SystemError();
            return false;
        }
        // Identity, not path, catches one file given twice under two paths, whatever role each
        // input has.
        for (const PayloadFile& earlier : files)
            if (earlier.identity == file.identity) {
                error = path + ": given twice" +
                        (earlier.path == path ? std::string() : " (also as " + earlier.path + ")");
                return false;
            }
        // Zero-filled so that a file shorter than the magic still compares unequal.
        uint8_t magic[sizeof kCompoundDocumentMagic] = {};
        size_t magicLength = std::fread(magic, 1, sizeof magic, stream.get());
        // Closed here, so no input stays open while the remaining checks run or the next input is
        // read.
        stream.reset();
        if (file.size == 0) {
            error = path + ": empty file; the archive cannot hold a file of no bytes";
            return false;
        }
        // kMaxFileSize is kChunkSize times 65,536, the number of chunk indexes a 16-bit field can
        // count.
        if (file.size > kMaxFileSize) {
            error = path + ": larger than 4 GiB, the most one archived file can hold";
            return false;
        }
        // The limit is kLongestExtractionPath minus kShortestExtractionPrefix, 259 - 33 = 226
        // bytes.
        if (file.name.size() > kMaxPayloadNameLength) {
            error = path + ": name of " + std::to_string(file.name.size()) +
                    " bytes; the launcher opens a file only while its extraction folder, a "
                    "backslash and the name take at most " +
                    std::to_string(kLongestExtractionPath) +
                    " characters, and even the shortest folder (C:\\VlnSetupLauncherTemporaryPath) "
                    "leaves " +
                    std::to_string(kMaxPayloadNameLength) + " for the name";
            return false;
        }
        if (!IsSafeFileName(file.name.c_str())) {
            error = path + ": the launcher refuses this file name (a reserved device or "
                           "console name, only dots, a dot or space at the end, which Windows "
                           "drops, or a character Windows does not allow in names)";
            return false;
        }
        std::string folded = LowerAscii(file.name);
        if (folded == kPrerequisiteChainName) {
            error = path + ": the launcher reads a file of this name as the chain of "
                           "prerequisites to install first; rename it (give prerequisites "
                           "with --prereq)";
            return false;
        }
        // Both case-equal and case-different repeats are refused; `exact` only picks the wording.
        auto earlier = seen.find(folded);
        if (earlier != seen.end()) {
            bool exact = earlier->second.first == file.name;
            error = path +
                    (input.role == PayloadInput::File ? "" : " (stored as " + file.name + ")") +
                    ": same name as " + earlier->second.second +
                    (exact ? "" : " once case is ignored") + "; both would extract to one file";
            return false;
        }
        seen.emplace(folded, std::make_pair(file.name, path));
        std::string extension = Extension(file.name);
        // A short 8.3 name keeps three characters of the extension, so "setup.msix" can show up as
        // ".MSI" to a *.msi search.
        if (extension.size() > 3 && extension.compare(0, 3, "msi") == 0) {
            error = path + ": the launcher's search for *.msi can match this name through "
                           "its short 8.3 name; rename it";
            return false;
        }
        // One warning per file: the loop stops at the first byte above 0x7F.
        for (unsigned char c : file.name)
            if (c >= 0x80) {
                warnings.push_back(path + ": name is not plain ASCII; Windows will read its bytes "
                                          "in the system's ANSI code page");
                break;
            }
        // Names of 200 to 226 bytes draw this warning, because 259 - 60 = 199.
        if (file.name.size() > kLongestExtractionPath - kUsualExtractionPrefix)
            warnings.push_back(path + ": name of " + std::to_string(file.name.size()) +
                               " bytes; it opens only where the extraction folder's path is "
                               "shorter than Windows' usual temporary folder");
        // Role checks use the bytes read before the stream was closed; a prerequisite program
        // needs at least the two MZ bytes.
        if (input.role == PayloadInput::PrerequisiteProgram &&
            (magicLength < 2 || magic[0] != 'M' || magic[1] != 'Z')) {
            error = path + ": not a Windows program (it does not start with MZ); a prerequisite "
                           "named .exe must be one";
            return false;
        }
        if (input.role == PayloadInput::PrerequisitePackage &&
            (magicLength != sizeof magic ||
             std::memcmp(magic, kCompoundDocumentMagic, sizeof magic) != 0)) {
            error = path + ": not a Windows Installer package (it does not start as a "
                           "compound document does); a prerequisite named .msi must be one";
            return false;
        }
        // Package-named files must be compound documents unless allowNoMsi is set; with it, a
        // non-package file under such a name is packed as a plain file.
        if (IsPackageName(file.name)) {
            if (!allowNoMsi && (magicLength != sizeof magic ||
                                std::memcmp(magic, kCompoundDocumentMagic, sizeof magic) != 0)) {
                error = path + ": not a Windows Installer package (it does not start as a "
                               "compound document does); use --allow-no-msi to pack it as a "
                               "plain file";
                return false;
            }
            // The post-increment lets the first package through at 0 and refuses the next at 1,
            // naming the first in the message.
            if (msiCount++) {
                error = path + ": a second .msi package (" + firstMsi +
                        " is the first); the launcher opens only one";
                return false;
            }
            firstMsi = path;
        }
        files.push_back(file);
    }
    // The count is checked only after all inputs, so a file-level refusal is reported before a
    // missing package.
    if (msiCount == 0 && !allowNoMsi) {
        error = "no .msi package among the files (use --allow-no-msi to pack anyway)";
        return false;
    }
    return true;
}

bool ReadStub(const std::string& path, std::vector<uint8_t>& image, std::string& error) {
    std::error_code failure;
    fs::file_status status = fs::status(path, failure);
    // If status fails, `status` says the file is not found, and the regular-file check below
    // reports it as missing.
    if (fs::is_directory(status)) {
        error = path + ": is a folder; --stub takes the launcher executable";
        return false;
    }
    if (!fs::is_regular_file(status)) {
        error = path + ": no such launcher file";
        return false;
    }
    if (!ReadWholeFile(path, image, error))
        return false;
    if (image.size() < 2 || image[0] != 'M' || image[1] != 'Z') {
        error = path + ": not a Windows executable (no MZ header); is it the launcher?";
        return false;
    }
    // Any plain entry signature inside the image would make the launcher start its archive there.
    std::string plain = PlainEntrySignature();
    std::vector<uint8_t> signature(plain.begin(), plain.end());
    auto found = std::search(image.begin(), image.end(), signature.begin(), signature.end());
    if (found != image.end()) {
        size_t at = static_cast<size_t>(found - image.begin());
        size_t lengthAt = at + kEntrySignatureSize;
        // A header length in the valid range right after the signature looks like an archive
        // already appended; otherwise the signature is stray bytes. Both are refused, only the
        // message differs.
        bool entry = lengthAt + 2 <= image.size() &&
                     ReadLittle16(&image[lengthAt]) >= kMinHeaderLength &&
                     ReadLittle16(&image[lengthAt]) <= kMaxHeaderLength;
        error = path + (entry ? ": already carries an archive at offset " + std::to_string(at) +
                                    "; use the bare launcher"
                              : ": holds the entry signature at offset " + std::to_string(at) +
                                    "; the launcher would take it for the archive");
        return false;
    }
    // Only a program with the launcher's reader holds the masked signature, so a launcher without
    // it could never extract the archive.
    if (std::search(image.begin(), image.end(), std::begin(kMaskedEntrySignature),
                    std::end(kMaskedEntrySignature)) == image.end()) {
        error = path + ": not the setup launcher (it lacks the launcher's archive reader); "
                       "a setup made with it would never extract";
        return false;
    }
    PeCertificateTable certificates;
    if (!FindCertificateTable(image, certificates)) {
        error = path + ": not a Windows executable (no PE header); is it the launcher?";
        return false;
    }
    // A certificate table address or size means the image is signed, and appending the archive
    // would invalidate that signature.
    if (certificates.address != 0 || certificates.size != 0) {
        error = path + ": carries an Authenticode signature, which the appended archive would "
                       "break; pack the unsigned launcher and sign the setup after packing";
        return false;
    }
    return true;
}

namespace {

// One slice of a payload file, filled by ChunkSource and then, during the parallel step, by a
// compressor.
struct Chunk {
    // Index into the payload file list; WriteChunk takes the entry name from it.
    size_t file = 0;
    // Chunk number within its file, starting at 0 for each file.
    unsigned index = 0;
    std::vector<uint8_t> raw;
    std::vector<uint8_t> stream; // the zlib stream, when compression pays
    // True only when a compressor fit the data under its limit; otherwise `raw` is written as
    // stored.
    bool compressed = false;
};

// Reads the payload's files one chunk after another, across file borders.
class ChunkSource {
public:
    // Holds a reference, so the file list must outlive the source and must not change while it is
    // used.
    explicit ChunkSource(const std::vector<PayloadFile>& files) : m_files(files) {}

    bool AtEnd() const { return m_file == m_files.size(); }

    // Must be called only while AtEnd() is false. It fills the next chunk of at most kChunkSize
    // bytes and moves to the next file once one is used up.
    bool Next(Chunk& chunk, std::string& error) {
        const PayloadFile& file = m_files[m_file];
        if (file.inMemory) {
            // In-memory files are cut from `content` with the same size and index rules as files
            // on disk.
            size_t size = static_cast<size_t>(std::min<uint64_t>(file.size - m_offset, kChunkSize));
            chunk.file = m_file;
            chunk.index = m_index;
            chunk.raw.assign(file.content.begin() + static_cast<std::ptrdiff_t>(m_offset),
                             file.content.begin() + static_cast<std::ptrdiff_t>(m_offset + size));
            m_offset += size;
            ++m_index;
            if (m_offset == file.size) {
                m_offset = 0;
                m_index = 0;
                ++m_file;
            }
            return true;
        }
        // Files are opened one at a time, when their first chunk is read, and closed after their
        // last.
        if (!m_stream) {
            m_stream.reset(std::fopen(file.path.c_str(), "rb"));
            if (!m_stream) {
                error = file.path + ": cannot be read: " + SystemError();
                return false;
            }
        }
        uint64_t left = file.size - m_offset;
        size_t size = static_cast<size_t>(std::min<uint64_t>(left, kChunkSize));
        chunk.file = m_file;
        chunk.index = m_index;
        chunk.raw.resize(size);
        // A short read is a read error if the stream's error flag is set; otherwise the file got
        // shorter than the size CollectPayload measured.
        if (std::fread(chunk.raw.data(), 1, size, m_stream.get()) != size) {
            error = file.path + (std::ferror(m_stream.get()) ? ": read error: " + SystemError()
                                                             : ": shrank while being packed");
            return false;
        }
        m_offset += size;
        ++m_index;
        if (m_offset == file.size) {
            // Reading one more byte shows whether the file got longer after it was measured, which
            // would leave bytes out of the archive.
            if (std::fgetc(m_stream.get()) != EOF) {
                error = file.path + ": grew while being packed";
                return false;
            }
            m_stream.reset();
            m_offset = 0;
            m_index = 0;
            ++m_file;
        }
        return true;
    }

private:
    const std::vector<PayloadFile>& m_files;
    // Index of the file being read; equal to the list size when all are done.
    size_t m_file = 0;
    uint64_t m_offset = 0;
    unsigned m_index = 0;
    // Open only while a file on disk is part-way read.
    FilePtr m_stream;
};

// Writes one chunk's entry and passes its bytes through the seal; returns the
// number of bytes written, 0 on a write error.
uint64_t WriteChunk(std::FILE* out, const Chunk& chunk, const std::string& name,
                    ArchiveSeal& seal) {
    std::vector<uint8_t> header;
    // A compressed entry's data is the length prefix plus the stream; a stored one is just the raw
    // bytes.
    uint32_t dataLength = static_cast<uint32_t>(
        chunk.compressed ? kBlockPrefixSize + chunk.stream.size() : chunk.raw.size());
    // Every entry is flagged as sealed, since every byte passes through the one seal.
    AppendEntryHeader(header, kFlagSealed | (chunk.compressed ? kFlagCompressed : 0), dataLength,
                      chunk.index, name);
    if (chunk.compressed) {
        unsigned char prefix[kBlockPrefixSize];
        // The prefix records the uncompressed size: a 65,536-byte chunk gets 65,536 here, however
        // small its stream is.
        WriteLittle32(prefix, static_cast<unsigned long>(chunk.raw.size()));
        header.insert(header.end(), prefix, prefix + kBlockPrefixSize);
    }
    const std::vector<uint8_t>& body = chunk.compressed ? chunk.stream : chunk.raw;
    // The seal takes header and body in the same order they go into the file, so the reader's seal
    // over the file matches.
    seal.Add(header.data(), header.size());
    seal.Add(body.data(), body.size());
    bool written = std::fwrite(header.data(), 1, header.size(), out) == header.size() &&
                   std::fwrite(body.data(), 1, body.size(), out) == body.size();
    // A successful write is never 0 because the header is never empty, so 0 can stand for failure.
    return written ? header.size() + body.size() : 0;
}

// Refuses an output that is the stub, a payload file or any other file the
// build reads, under any path: it is replaced whole at the end, and the file
// it names would be lost.
bool CheckOutput(const PackOptions& options, const std::vector<PayloadFile>& files,
                 std::string& error) {
    const std::string& output = options.output;
    std::error_code failure;
    // A folder would also fail at open; this check gives a clearer message.
    if (fs::is_directory(output, failure)) {
        error = output + ": is a folder; -o takes the setup file to write";
        return false;
    }
    FileIdentity target;
    // An output whose identity cannot be read is treated as a new file and passes.
    if (!GetFileIdentity(output, target))
        return true; // a new file
    std::vector<InputFile> read = options.branding.Files();
    // The stub is checked first, alongside each branding file that has a path.
    read.insert(read.begin(), {"--stub", "the launcher", options.stub});
    for (const InputFile& input : read) {
        FileIdentity identity;
        if (!input.path.empty() && GetFileIdentity(input.path, identity) && identity == target) {
            error = output + ": is " + input.what + " given as " + input.option + " (" +
                    input.path + "); writing the setup there would lose it";
            return false;
        }
    }
    for (const PayloadFile& file : files)
        if (!file.inMemory && file.identity == target) {
            error = output + ": is " +
                    (file.path == output
                         ? std::string("one of the files to pack")
                         : "the same file as " + file.path + ", one of the files to pack") +
                    "; writing the setup there would lose it";
            return false;
        }
    return true;
}

// Reads the written setup at `path` as `setuppack verify` does, with the
// launcher's own reader: the archive must start where the launcher ends, every
// entry follow in order and expand, the seal match, and the files come back
// with the names and sizes packed. A setup that fails here would never
// extract, so it is not put in place.
bool ReadBack(const std::string& path, uint64_t launcherSize, unsigned long entries,
              const std::vector<PayloadFile>& files, const std::vector<ChainedPrerequisite>& chain,
              bool showProgress, std::string& fault) {
    ArchiveListing listing;
    if (!ScanArchive(path, listing, fault, showProgress))
        return false;
    // The launcher's reader has to find the archive exactly at the end of the written stub;
    // anything before or after that means stray bytes.
    if (listing.start != launcherSize) {
        fault = "the archive is found at offset " + std::to_string(listing.start) +
                ", not where the launcher ends (" + std::to_string(launcherSize) + ")";
        return false;
    }
    // The entry count has to match what BuildSetup counted, and the seal must be present.
    if (!listing.sealed || listing.entries != entries) {
        fault = "read back " + std::to_string(listing.entries) + " of the " +
                std::to_string(entries) + " entries written" +
                (listing.sealed ? "" : ", and no seal");
        return false;
    }
    if (listing.files.size() != files.size()) {
        fault = std::to_string(listing.files.size()) + " files where " +
                std::to_string(files.size()) + " were packed";
        return false;
    }
    // Files are compared in packing order, by stored name and size, so a reorder counts as a
    // mismatch.
    for (size_t i = 0; i < files.size(); ++i) {
        const ListedFile& read = listing.files[i];
        if (read.name != files[i].name || read.size != files[i].size) {
            fault = "file " + std::to_string(i + 1) + " reads as \"" + read.name + "\" of " +
                    std::to_string(read.size) + " bytes where " +
                    (files[i].inMemory ? files[i].name : files[i].path) + " (" +
                    std::to_string(files[i].size) + " bytes) was packed";
            return false;
        }
    }
    // The chain, parsed as the launcher parses it, names what was meant.
    if (!chain.empty() || listing.chainFile >= 0) {
        PrerequisiteChain read;
        if (listing.chainFile < 0) {
            fault = "no prerequisite chain";
            return false;
        }
        if (!ReadListedChain(listing, read, fault))
            return false;
        if (!ChainMatches(read, chain, fault))
            return false;
    }
    return true;
}

} // namespace

// Same as the full overload, with the report thrown away.
bool BuildSetup(const PackOptions& options, std::vector<std::string>& warnings,
                std::string& error) {
    BuildReport report;
    return BuildSetup(options, warnings, report, error);
}

bool BuildSetup(const PackOptions& options, std::vector<std::string>& warnings, BuildReport& report,
                std::string& error) {
    // Cleared first, so a failed build leaves an empty report.
    report = BuildReport();
    std::vector<ChainedPrerequisite> chain;
    if (!PlanPrerequisites(options.prerequisites, chain, warnings, error))
        return false;
    std::vector<PayloadInput> inputs;
    for (const std::string& path : options.inputs)
        inputs.push_back({path, BaseName(path), PayloadInput::File});
    // Prerequisites with no product files are refused here; CollectPayload would not see an empty
    // list once the prerequisites are added.
    if (options.inputs.empty() && !chain.empty()) {
        error = "no files to pack";
        return false;
    }
    // Prerequisites come after the inputs, stored under the names PlanPrerequisites gave them.
    for (const ChainedPrerequisite& prerequisite : chain)
        inputs.push_back({prerequisite.path, prerequisite.file,
                          prerequisite.package ? PayloadInput::PrerequisitePackage
                                               : PayloadInput::PrerequisiteProgram});
    std::vector<PayloadFile> files;
    if (!CollectPayload(inputs, options.allowNoMsi, files, warnings, error))
        return false;
    // The chain text goes last and is kept in memory; CollectPayload never sees it, since its name
    // is reserved.
    if (!chain.empty()) {
        PayloadFile text;
        text.name = kPrerequisiteChainName;
        text.inMemory = true;
        text.content = WriteChainText(chain);
        text.size = text.content.size();
        // Parsed as the launcher parses it, and compared, in the read-back.
        files.push_back(text);
    }
    std::vector<uint8_t> stub;
    if (!ReadStub(options.stub, stub, error))
        return false;
    // Runs after the chain is added, but in-memory files are skipped inside it.
    if (!CheckOutput(options, files, error))
        return false;
    // A copy, so filling it from the package leaves the caller's options unchanged.
    BrandingOptions branding = options.branding;
    std::string brandSource;
    if (options.brandFromPackage &&
        !BrandFromPackage(files, options.allowNoMsi, branding, brandSource, warnings, error))
        return false;
    for (const std::string& warning : Windows9xTextWarnings(branding))
        warnings.push_back(warning);
    // Branding edits the stub image in memory; the edited size is what ReadBack expects the
    // archive to start at.
    if (!ApplyBranding(branding, stub, warnings, error))
        return false;

    AtomicFile output;
    std::string reason;
    if (!output.Open(options.output, reason)) {
        error = options.output + ": cannot be written: " + reason;
        return false;
    }
    std::FILE* out = output.Stream();
    if (std::fwrite(stub.data(), 1, stub.size(), out) != stub.size()) {
        error = options.output + ": write error: " + SystemError();
        return false;
    }
    ArchiveSeal seal;
    // The seal starts with the launcher bytes, so changing the launcher after packing breaks the
    // seal.
    seal.Add(stub.data(), stub.size());
    unsigned long entries = 0;
    uint64_t archiveLength = 0;

    // A jobs value of 0 means one job per processor.
    unsigned jobs = options.jobs ? options.jobs : ProcessorCount();
    std::vector<std::unique_ptr<ChunkCompressor>> compressors;
    // With store set there are no compressors, and every chunk is written raw.
    if (!options.store)
        for (unsigned i = 0; i < jobs; ++i)
            compressors.emplace_back(new ChunkCompressor(options.level));

    uint64_t total = 0;
    for (const PayloadFile& file : files)
        total += file.size;
    Progress progress("packing", total, options.showProgress);

    // Chunks are read and written in order and compressed a window at a time,
    // each on its own, so the output is the same whatever the number of jobs.
    std::vector<Chunk> window(static_cast<size_t>(jobs) * 32);
    ChunkSource source(files);
    while (!source.AtEnd()) {
        size_t count = 0;
        while (count < window.size() && !source.AtEnd())
            if (!source.Next(window[count++], error))
                return false;
        // Each worker uses only its own compressor, picked by its worker number, and each chunk is
        // touched by one worker.
        ParallelFor(count, compressors.empty() ? 1 : jobs, [&](unsigned worker, size_t i) {
            Chunk& chunk = window[i];
            // The stream must come in under the raw size minus the prefix, so a compressed entry
            // is always smaller than storing the chunk; a chunk no bigger than the prefix gets a
            // limit of 0.
            size_t limit =
                chunk.raw.size() > kBlockPrefixSize ? chunk.raw.size() - kBlockPrefixSize : 0;
            chunk.compressed = !compressors.empty() &&
                               compressors[worker]->Compress(chunk.raw.data(), chunk.raw.size(),
                                                             limit, chunk.stream);
        });
        // Written in window order after the whole window is compressed, which keeps the file the
        // same for any job count.
        for (size_t i = 0; i < count; ++i) {
            uint64_t written = WriteChunk(out, window[i], files[window[i].file].name, seal);
            if (written == 0) {
                error = options.output + ": write error: " + SystemError();
                return false;
            }
            ++entries;
            // Counts only archive bytes; the stub is not part of the length in the seal record.
            archiveLength += written;
            progress.Advance(window[i].raw.size());
        }
    }
    unsigned char record[kSealHeaderLength];
    // The record closes the archive with the entry count and length that ReadBack later checks.
    seal.WriteSealRecord(entries, archiveLength, record);
    if (std::fwrite(record, 1, sizeof record, out) != sizeof record) {
        error = options.output + ": write error: " + SystemError();
        return false;
    }
    progress.Finish();

    // Closed before the read-back, so the scan sees every written byte.
    if (!output.Close(reason)) {
        error = options.output + ": cannot be written: " + reason;
        return false;
    }
    if (options.beforeReadBack)
        options.beforeReadBack(output.TemporaryPath());
    std::string fault;
    // The read-back scans the temporary file; a failure leaves the output path untouched.
    if (options.readBack && !ReadBack(output.TemporaryPath(), stub.size(), entries, files, chain,
                                      options.showProgress, fault)) {
        error = options.output + ": the setup as written does not read back with the " +
                "launcher's reader (" + fault + "); it was not put in place";
        return false;
    }
    // The file is put in place only after every check has passed.
    if (!output.Commit(options.stub, reason)) {
        error = options.output + ": cannot be written: " + reason;
        return false;
    }
    // The report is filled only after the commit succeeds.
    report.branded = DescribeBranding(branding, brandSource);
    for (size_t i = 0; i < chain.size(); ++i)
        report.prerequisites.push_back(DescribePrerequisite(chain[i], i + 1));
    report.files = files.size();
    return true;
}
