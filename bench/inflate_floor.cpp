// The floor for extraction: what it costs just to inflate a setup's archive,
// with no file I/O and no per-chunk allocation.
//
//   inflate_floor SETUP.EXE
//
// Reads the whole file into memory, then walks its entries and inflates every
// compressed chunk into one reused 64 KiB buffer, through one z_stream that is
// reset between chunks (stored chunks are copied). Only the walk is timed.
// Prints one line: seconds=S bytes=B entries=E compressed=C
// Any damage, or any zlib result other than a complete stream of the declared
// length, ends the program with status 1.

#include "archive/EntryHeader.h"
#include "archive/EntrySignature.h"

#include <algorithm>
#include <chrono>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <vector>
#include <zlib.h>

namespace {

[[noreturn]] void Fail(const char* what, size_t offset) {
    std::fprintf(stderr, "inflate_floor: %s at offset %zu\n", what, offset);
    std::exit(1);
}

bool ReadWholeFile(const char* path, std::vector<unsigned char>& bytes) {
    std::FILE* file = std::fopen(path, "rb");
    if (!file) {
        std::perror(path);
        return false;
    }
    bytes.clear();
    unsigned char buffer[1 << 16];
    size_t got;
    while ((got = std::fread(buffer, 1, sizeof buffer, file)) > 0)
        bytes.insert(bytes.end(), buffer, buffer + got);
    bool failed = std::ferror(file) != 0;
    std::fclose(file);
    if (failed)
        std::fprintf(stderr, "inflate_floor: %s: read error\n", path);
    return !failed;
}

struct Totals {
    uint64_t bytes = 0;
    unsigned entries = 0;
    unsigned compressed = 0;
    unsigned check = 0; // folds in output bytes, so no copy can be left out
};

// Walks the entries from `at` to the end of the file; the archive is the
// file's tail, so it must end exactly with the last entry's data, or with an
// entry of no data (the seal), which ends any archive.
Totals Walk(const std::vector<unsigned char>& file, size_t at, z_stream& inflater,
            unsigned char* out) {
    Totals totals;
    const unsigned char* base = file.data();
    const size_t end = file.size();
    while (at < end) {
        if (end - at < kMinHeaderLength ||
            std::memcmp(base + at, EntrySignature, kEntrySignatureSize) != 0)
            Fail("no entry signature", at);
        const unsigned char* header = base + at;
        unsigned headerLength = HeaderLength(header);
        if (headerLength < kMinHeaderLength || headerLength > kMaxHeaderLength ||
            end - at < headerLength)
            Fail("bad header length", at);
        unsigned long dataLength = HeaderDataLength(header);
        bool compressed = (HeaderFlags(header) & kFlagCompressed) != 0;
        size_t dataAt = at + headerLength;
        if (dataLength > (compressed ? kMaxBlockLength : kChunkSize) || end - dataAt < dataLength)
            Fail("bad data length", at);
        const unsigned char* data = base + dataAt;
        if (dataLength == 0 && headerLength == end - at)
            break;

        size_t produced;
        if (compressed) {
            if (dataLength <= kBlockPrefixSize)
                Fail("compressed block too short", at);
            unsigned long expected = ReadLittle32(data);
            if (expected == 0 || expected > kChunkSize)
                Fail("bad uncompressed length", at);
            if (inflateReset(&inflater) != Z_OK)
                Fail("inflateReset failed", at);
            inflater.next_in = const_cast<Bytef*>(data + kBlockPrefixSize);
            inflater.avail_in = static_cast<uInt>(dataLength - kBlockPrefixSize);
            inflater.next_out = out;
            inflater.avail_out = kChunkSize;
            int result = inflate(&inflater, Z_FINISH);
            if (result != Z_STREAM_END)
                Fail(inflater.msg ? inflater.msg : "zlib stream incomplete", at);
            if (inflater.total_out != expected || inflater.avail_in != 0)
                Fail("stream length differs from the declared one", at);
            produced = expected;
            ++totals.compressed;
        } else {
            if (dataLength == 0)
                Fail("empty entry before the end", at);
            std::memcpy(out, data, dataLength);
            produced = dataLength;
        }
        totals.check += out[0] + out[produced - 1];
        totals.bytes += produced;
        ++totals.entries;
        at = dataAt + dataLength;
    }
    return totals;
}

} // namespace

int main(int argc, char** argv) {
    if (argc != 2) {
        std::fprintf(stderr, "usage: inflate_floor SETUP.EXE\n");
        return 2;
    }
    std::vector<unsigned char> file;
    if (!ReadWholeFile(argv[1], file))
        return 1;

    DecodeEntrySignature();
    auto first =
        std::search(file.begin(), file.end(), EntrySignature, EntrySignature + kEntrySignatureSize);
    if (first == file.end()) {
        std::fprintf(stderr, "inflate_floor: %s: no archive found\n", argv[1]);
        return 1;
    }

    z_stream inflater;
    std::memset(&inflater, 0, sizeof inflater);
    if (inflateInit(&inflater) != Z_OK) {
        std::fprintf(stderr, "inflate_floor: inflateInit failed\n");
        return 1;
    }
    std::vector<unsigned char> out(kChunkSize);

    auto start = std::chrono::steady_clock::now();
    Totals totals = Walk(file, static_cast<size_t>(first - file.begin()), inflater, out.data());
    auto stop = std::chrono::steady_clock::now();
    inflateEnd(&inflater);

    double seconds = std::chrono::duration<double>(stop - start).count();
    std::printf("seconds=%.6f bytes=%llu entries=%u compressed=%u check=%u\n", seconds,
                static_cast<unsigned long long>(totals.bytes), totals.entries, totals.compressed,
                totals.check);
    return 0;
}
