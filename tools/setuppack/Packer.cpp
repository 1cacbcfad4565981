#include "tools/setuppack/Packer.h"

#include "archive/ArchiveSeal.h"
#include "archive/EntryHeader.h"
#include "archive/EntryName.h"
#include "archive/EntrySignature.h"
#include "tools/setuppack/AtomicFile.h"
#include "tools/setuppack/ChunkCompressor.h"
#include "tools/setuppack/EntryWriter.h"
#include "tools/setuppack/FileNames.h"
#include "tools/setuppack/ParallelFor.h"
#include "tools/setuppack/Progress.h"

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <map>
#include <memory>

namespace fs = std::filesystem;

namespace {

// Chunk indexes are 16 bits wide, so a file holds at most 65,536 chunks.
const uint64_t kMaxFileSize = uint64_t(kChunkSize) * 65536;

std::string SystemError() {
    return std::strerror(errno);
}

} // namespace

bool CollectPayload(const std::vector<std::string>& inputs, bool allowNoMsi,
                    std::vector<PayloadFile>& files, std::vector<std::string>& warnings,
                    std::string& error) {
    files.clear();
    if (inputs.empty()) {
        error = "no files to pack";
        return false;
    }
    std::map<std::string, std::string> seen; // folded name -> path
    size_t msiCount = 0;
    std::string firstMsi;
    for (const std::string& path : inputs) {
        PayloadFile file;
        file.path = path;
        file.name = BaseName(path);
        std::error_code failure;
        fs::file_status status = fs::status(path, failure);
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
        if (!FilePtr(std::fopen(path.c_str(), "rb"))) {
            error = path + ": cannot be read: " + SystemError();
            return false;
        }
        if (file.size == 0) {
            error = path + ": empty file; the archive cannot hold a file of no bytes";
            return false;
        }
        if (file.size > kMaxFileSize) {
            error = path + ": larger than 4 GiB, the most one archived file can hold";
            return false;
        }
        if (file.name.size() > kMaxNameLength) {
            error = path + ": name longer than " + std::to_string(kMaxNameLength) + " bytes";
            return false;
        }
        if (!IsSafeFileName(file.name.c_str())) {
            error = path + ": the launcher refuses this file name (a reserved device name, "
                           "only dots, or a character Windows does not allow in names)";
            return false;
        }
        std::string folded = LowerAscii(file.name);
        auto earlier = seen.find(folded);
        if (earlier != seen.end()) {
            error = path + (earlier->second == path ? ": given twice"
                                                    : ": same name as " + earlier->second +
                                                          " once case is ignored; both would "
                                                          "extract to one file");
            return false;
        }
        seen.emplace(folded, path);
        std::string extension = Extension(file.name);
        if (extension.size() > 3 && extension.compare(0, 3, "msi") == 0) {
            error = path + ": the launcher's search for *.msi can match this name through "
                           "its short 8.3 name; rename it";
            return false;
        }
        for (unsigned char c : file.name)
            if (c >= 0x80) {
                warnings.push_back(path + ": name is not plain ASCII; Windows will read its bytes "
                                          "in the system's ANSI code page");
                break;
            }
        if (IsPackageName(file.name)) {
            if (msiCount++) {
                error = path + ": a second .msi package (" + firstMsi +
                        " is the first); the launcher opens only one";
                return false;
            }
            firstMsi = path;
        }
        files.push_back(file);
    }
    if (msiCount == 0 && !allowNoMsi) {
        error = "no .msi package among the files (use --allow-no-msi to pack anyway)";
        return false;
    }
    return true;
}

bool ReadStub(const std::string& path, std::vector<uint8_t>& image, std::string& error) {
    std::error_code failure;
    if (!fs::is_regular_file(path, failure)) {
        error = path + ": no such launcher file";
        return false;
    }
    FilePtr stream(std::fopen(path.c_str(), "rb"));
    if (!stream) {
        error = path + ": cannot be read: " + SystemError();
        return false;
    }
    image.clear();
    uint8_t buffer[1 << 16];
    size_t got;
    while ((got = std::fread(buffer, 1, sizeof buffer, stream.get())) > 0)
        image.insert(image.end(), buffer, buffer + got);
    if (std::ferror(stream.get())) {
        error = path + ": read error: " + SystemError();
        return false;
    }
    if (image.size() < 2 || image[0] != 'M' || image[1] != 'Z') {
        error = path + ": not a Windows executable (no MZ header); is it the launcher?";
        return false;
    }
    std::string plain = PlainEntrySignature();
    std::vector<uint8_t> signature(plain.begin(), plain.end());
    auto found = std::search(image.begin(), image.end(), signature.begin(), signature.end());
    if (found != image.end()) {
        size_t at = static_cast<size_t>(found - image.begin());
        size_t lengthAt = at + kEntrySignatureSize;
        bool entry = lengthAt + 2 <= image.size() &&
                     ReadLittle16(&image[lengthAt]) >= kMinHeaderLength &&
                     ReadLittle16(&image[lengthAt]) <= kMaxHeaderLength;
        error = path + (entry ? ": already carries an archive at offset " + std::to_string(at) +
                                    "; use the bare launcher"
                              : ": holds the entry signature at offset " + std::to_string(at) +
                                    "; the launcher would take it for the archive");
        return false;
    }
    return true;
}

namespace {

struct Chunk {
    size_t file = 0;
    unsigned index = 0;
    std::vector<uint8_t> raw;
    std::vector<uint8_t> stream; // the zlib stream, when compression pays
    bool compressed = false;
};

// Reads the payload's files one chunk after another, across file borders.
class ChunkSource {
public:
    explicit ChunkSource(const std::vector<PayloadFile>& files) : m_files(files) {}

    bool AtEnd() const { return m_file == m_files.size(); }

    bool Next(Chunk& chunk, std::string& error) {
        const PayloadFile& file = m_files[m_file];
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
        if (std::fread(chunk.raw.data(), 1, size, m_stream.get()) != size) {
            error = file.path + (std::ferror(m_stream.get()) ? ": read error: " + SystemError()
                                                             : ": shrank while being packed");
            return false;
        }
        m_offset += size;
        ++m_index;
        if (m_offset == file.size) {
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
    size_t m_file = 0;
    uint64_t m_offset = 0;
    unsigned m_index = 0;
    FilePtr m_stream;
};

// Writes one chunk's entry and passes its bytes through the seal; returns the
// number of bytes written, 0 on a write error.
uint64_t WriteChunk(std::FILE* out, const Chunk& chunk, const std::string& name,
                    ArchiveSeal& seal) {
    std::vector<uint8_t> header;
    uint32_t dataLength = static_cast<uint32_t>(
        chunk.compressed ? kBlockPrefixSize + chunk.stream.size() : chunk.raw.size());
    AppendEntryHeader(header, kFlagSealed | (chunk.compressed ? kFlagCompressed : 0), dataLength,
                      chunk.index, name);
    if (chunk.compressed) {
        unsigned char prefix[kBlockPrefixSize];
        WriteLittle32(prefix, static_cast<unsigned long>(chunk.raw.size()));
        header.insert(header.end(), prefix, prefix + kBlockPrefixSize);
    }
    const std::vector<uint8_t>& body = chunk.compressed ? chunk.stream : chunk.raw;
    seal.Add(header.data(), header.size());
    seal.Add(body.data(), body.size());
    bool written = std::fwrite(header.data(), 1, header.size(), out) == header.size() &&
                   std::fwrite(body.data(), 1, body.size(), out) == body.size();
    return written ? header.size() + body.size() : 0;
}

} // namespace

bool BuildSetup(const PackOptions& options, std::vector<std::string>& warnings,
                std::string& error) {
    std::vector<PayloadFile> files;
    if (!CollectPayload(options.inputs, options.allowNoMsi, files, warnings, error))
        return false;
    std::vector<uint8_t> stub;
    if (!ReadStub(options.stub, stub, error))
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
    seal.Add(stub.data(), stub.size());
    unsigned long entries = 0;
    uint64_t archiveLength = 0;

    unsigned jobs = options.jobs ? options.jobs : ProcessorCount();
    std::vector<std::unique_ptr<ChunkCompressor>> compressors;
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
        ParallelFor(count, compressors.empty() ? 1 : jobs, [&](unsigned worker, size_t i) {
            Chunk& chunk = window[i];
            size_t limit =
                chunk.raw.size() > kBlockPrefixSize ? chunk.raw.size() - kBlockPrefixSize : 0;
            chunk.compressed = !compressors.empty() &&
                               compressors[worker]->Compress(chunk.raw.data(), chunk.raw.size(),
                                                             limit, chunk.stream);
        });
        for (size_t i = 0; i < count; ++i) {
            uint64_t written = WriteChunk(out, window[i], files[window[i].file].name, seal);
            if (written == 0) {
                error = options.output + ": write error: " + SystemError();
                return false;
            }
            ++entries;
            archiveLength += written;
            progress.Advance(window[i].raw.size());
        }
    }
    unsigned char record[kSealHeaderLength];
    seal.WriteSealRecord(entries, archiveLength, record);
    if (std::fwrite(record, 1, sizeof record, out) != sizeof record) {
        error = options.output + ": write error: " + SystemError();
        return false;
    }
    progress.Finish();

    if (!output.Commit(options.stub, reason)) {
        error = options.output + ": cannot be written: " + reason;
        return false;
    }
    return true;
}
