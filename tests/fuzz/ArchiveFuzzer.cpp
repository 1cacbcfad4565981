// Feeds arbitrary bytes to the archive reader as an appended archive, twice:
// entry by entry from memory, and through a whole extraction into a scratch
// folder, which must never create anything outside that folder. The same
// bytes, taken as one compressed block, must get from the block decoder
// exactly what zlib's uncompress() makes of them.

#include "archive/EntryHeader.h"
#include "archive/EntryReader.h"
#include "archive/EntrySignature.h"
#include "archive/PayloadArchive.h"
#include "base/ByteArray.h"
#include "base/LittleEndian.h"

#include <dirent.h>
#include <stdint.h>
#include <stdio.h>
#include <stdlib.h>
#include <string.h>
#include <string>
#include <sys/stat.h>
#include <unistd.h>
#include <zlib.h>

namespace {

std::string g_scratch; // holds setup.exe and out/

void ReadEntries(const uint8_t* data, size_t size) {
    FILE* stream = fmemopen(const_cast<uint8_t*>(data), size, "rb");
    if (!stream)
        return;
    unsigned char header[kHeaderBufferSize] = {};
    ByteArray entryData, block;
    for (int entries = 0; entries < 1000; ++entries) {
        if (ReadEntry(stream, header, entryData, block) != kEntryRead ||
            HeaderDataLength(header) == 0)
            break;
        if (entryData.Size() > kChunkSize)
            __builtin_trap();
    }
    fclose(stream);
}

void CompareWithUncompress(const uint8_t* block, size_t size) {
    if (size <= kBlockPrefixSize || ReadLittle32(block) > kChunkSize)
        return;
    ByteArray data;
    bool decoded = InflateBlock(block, size, data) == kInflateDone;
    static Bytef reference[kChunkSize];
    uLongf length = ReadLittle32(block);
    bool expected = uncompress(reference, &length, block + kBlockPrefixSize,
                               (uLong)(size - kBlockPrefixSize)) == Z_OK;
    if (decoded != expected ||
        (decoded && (data.Size() != length || memcmp(data.Data(), reference, length) != 0)))
        __builtin_trap();
}

// Removes every file in `folder` but `keep`; returns how many there were.
int EmptyFolder(const std::string& folder, const char* keep) {
    int count = 0;
    DIR* dir = opendir(folder.c_str());
    if (!dir)
        return 0;
    while (dirent* entry = readdir(dir)) {
        if (!strcmp(entry->d_name, ".") || !strcmp(entry->d_name, "..") ||
            !strcmp(entry->d_name, keep))
            continue;
        ++count;
        if (unlink((folder + "/" + entry->d_name).c_str()) != 0)
            __builtin_trap(); // a folder was made, or something worse
    }
    closedir(dir);
    return count;
}

void Extract(const uint8_t* data, size_t size) {
    std::string archive = g_scratch + "/setup.exe";
    FILE* file = fopen(archive.c_str(), "wb");
    if (!file)
        abort();
    fwrite(data, 1, size, file);
    fclose(file);
    PayloadArchive reader(archive.c_str());
    reader.SetDestinationFolder((g_scratch + "/out").c_str());
    reader.Extract();
    EmptyFolder(g_scratch + "/out", "");
    // Only the archive may stand beside out/.
    if (EmptyFolder(g_scratch, "out") != 1)
        __builtin_trap();
}

void RemoveScratch() {
    EmptyFolder(g_scratch + "/out", "");
    rmdir((g_scratch + "/out").c_str());
    EmptyFolder(g_scratch, "");
    rmdir(g_scratch.c_str());
}

} // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    char pattern[] = "/tmp/archive-fuzz.XXXXXX";
    if (!mkdtemp(pattern))
        abort();
    g_scratch = pattern;
    if (mkdir((g_scratch + "/out").c_str(), 0700) != 0)
        abort();
    atexit(RemoveScratch);
    DecodeEntrySignature();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (size == 0)
        return 0;
    ReadEntries(data, size);
    CompareWithUncompress(data, size);
    Extract(data, size);
    return 0;
}
