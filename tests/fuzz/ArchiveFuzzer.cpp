// Feeds arbitrary bytes to the archive reader as an appended archive, twice:
// entry by entry from memory, and through a whole extraction into a scratch
// folder, which must never create anything outside that folder, and must
// leave nothing in it when it fails. The extraction runs again on the same
// bytes with a seal that matches them appended, so that mutations get past
// the checksum to what lies behind it. The same bytes, taken as one
// compressed block, must get from the block decoder exactly what zlib's
// uncompress() makes of them; taken as the payload's prerequisite chain,
// they must be read whole or refused with a line, never half.

#include "archive/ArchiveSeal.h"
#include "archive/EntryHeader.h"
#include "archive/EntryReader.h"
#include "archive/EntrySignature.h"
#include "archive/PayloadArchive.h"
#include "archive/PrerequisiteChain.h"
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

// Reads the entries with a seal watching; returns how many had data, and
// in `consumed` how far the reader got.
unsigned long ReadEntries(const uint8_t* data, size_t size, size_t& consumed) {
    consumed = 0;
    FILE* stream = fmemopen(const_cast<uint8_t*>(data), size, "rb");
    if (!stream)
        return 0;
    unsigned char header[kHeaderBufferSize] = {};
    ByteArray entryData, block;
    ArchiveSeal seal;
    unsigned long entries = 0;
    for (; entries < 1000; ++entries) {
        if (ReadEntry(stream, header, entryData, block, &seal) != kEntryRead)
            break;
        if (HeaderDataLength(header) == 0) {
            seal.CheckEnd(header);
            break;
        }
        if (entryData.Size() > kChunkSize)
            __builtin_trap();
        seal.CheckEntry(header);
    }
    consumed = (size_t)ftell(stream);
    fclose(stream);
    return entries;
}

// `data` followed by a seal record that matches it: the entries the reader
// counted and every byte from the first signature on.
std::string Resealed(const uint8_t* data, size_t size, unsigned long entries) {
    std::string sealed((const char*)data, size);
    size_t first = sealed.find(std::string((const char*)EntrySignature, kEntrySignatureSize));
    if (first == std::string::npos)
        return std::string();
    ArchiveSeal seal;
    seal.Add(data, size);
    unsigned char record[kSealHeaderLength];
    seal.WriteSealRecord(entries, size - first, record);
    sealed.append((const char*)record, sizeof record);
    return sealed;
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
    int result = reader.Extract();
    // A failed extraction takes back everything it wrote.
    if (EmptyFolder(g_scratch + "/out", "") != 0 && result != PayloadArchive::kExtracted)
        __builtin_trap();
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

// The chain a payload carries: every prerequisite read names exactly one
// file; a refused chain holds none and says where it went wrong. Its
// detections, read as file detections, give a path and no more than 4 parts.
void ReadChain(const uint8_t* data, size_t size) {
    PrerequisiteChain chain;
    bool read = chain.Parse((const char*)data, size);
    if (read != (chain.Error() == ChainOk) || read == (chain.ErrorLine() != 0))
        __builtin_trap();
    if (!read && chain.GetCount() != 0)
        __builtin_trap();
    for (size_t i = 0; i < chain.GetCount(); ++i) {
        bool program = !chain.Field(i, PrerequisiteProgram).IsEmpty();
        bool package = !chain.Field(i, PrerequisitePackage).IsEmpty();
        if (program == package)
            __builtin_trap();
        String path;
        unsigned long high, low;
        if (ParseFileDetection(chain.Field(i, PrerequisiteDetect).c_str(), path, high, low) &&
            path.IsEmpty())
            __builtin_trap();
    }
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (size == 0)
        return 0;
    size_t consumed;
    unsigned long entries = ReadEntries(data, size, consumed);
    CompareWithUncompress(data, size);
    ReadChain(data, size);
    Extract(data, size);
    // Only where the reader took every byte does a seal after them make sense.
    if (consumed == size) {
        std::string sealed = Resealed(data, size, entries);
        if (!sealed.empty())
            Extract((const uint8_t*)sealed.data(), sealed.size());
    }
    return 0;
}
