#include "archive/PayloadArchive.h"

#include "archive/EntryHeader.h"
#include "archive/EntryName.h"
#include "archive/EntryReader.h"
#include "archive/EntrySignature.h"
#include "base/ByteArray.h"

#ifdef _WIN32
#include <direct.h>
#define GetCurrentFolder _getcwd
#define ChangeFolder _chdir
static const int kCurrentFolderSize = 260;
#else
#include <unistd.h>
#define GetCurrentFolder getcwd
#define ChangeFolder chdir
static const int kCurrentFolderSize = 4096;
#endif

PayloadArchive::PayloadArchive(String archivePath) : m_strArchivePath(archivePath), m_pArchive(0) {
    DecodeEntrySignature();
}

PayloadArchive::~PayloadArchive() {
    CloseArchive();
}

void PayloadArchive::CloseArchive() {
    if (m_pArchive) {
        fclose(m_pArchive);
        m_pArchive = 0;
    }
}

int PayloadArchive::OpenArchive(const char* mode) {
    CloseArchive();
    if (!mode || !*mode)
        return kNoMode;
    if (m_strArchivePath.IsEmpty())
        return kNoPath;
    m_pArchive = fopen(m_strArchivePath.c_str(), mode);
    return m_pArchive ? kOpened : kOpenFailed;
}

int PayloadArchive::Extract() {
    if (OpenArchive("rb") != kOpened)
        return kUnreadable;

    char previousFolder[kCurrentFolderSize];
    bool folderChanged = false;
    if (!m_strDestinationFolder.IsEmpty()) {
        // On these two failures the archive stays open until the next open or
        // the destructor, as callers of a failed Extract may expect.
        if (!GetCurrentFolder(previousFolder, kCurrentFolderSize))
            return kFolderOrWrite;
        if (ChangeFolder(m_strDestinationFolder.c_str()) != 0)
            return kFolderOrWrite;
        folderChanged = true;
    }

    int result = ExtractEntries();

    if (folderChanged)
        (void)ChangeFolder(previousFolder);
    CloseArchive();
    return result;
}

// Closes the output file; false when buffered bytes could not be written,
// which would otherwise leave a short file behind an extraction that succeeded.
static bool CloseOutput(FILE*& output) {
    if (!output)
        return true;
    bool written = fclose(output) == 0;
    output = 0;
    return written;
}

int PayloadArchive::ExtractEntries() {
    ByteArray header;
    header.SetSize(kHeaderBufferSize);
    ByteArray data;
    ByteArray block;
    FILE* output = 0;
    int result = kUnreadable;

    if (ReadEntry(m_pArchive, header.Data(), data, block) != kEntryRead)
        return kUnreadable;
    for (;;) {
        if (HeaderDataLength(header.Data()) == 0) {
            result = kExtracted;
            break;
        }
        if (HeaderChunkIndex(header.Data()) == 0) {
            if (!CloseOutput(output)) {
                result = kFolderOrWrite;
                break;
            }
            String name(HeaderName(header.Data()));
            if (name.IsEmpty())
                break;
            String filePart = SplitPath(name);
            if (!IsSafeFileName(filePart.c_str()))
                break;
            output = fopen(filePart.c_str(), "wb");
        }
        if (!output || data.IsEmpty())
            break;
        if (fwrite(data.Data(), 1, data.Size(), output) != data.Size()) {
            result = kFolderOrWrite;
            break;
        }
        if (ReadEntry(m_pArchive, header.Data(), data, block) != kEntryRead)
            break;
    }

    if (!CloseOutput(output) && result == kExtracted)
        result = kFolderOrWrite;
    return result;
}

String PayloadArchive::SplitPath(const String& name) {
    int separator = name.FindLastOneOf("\\/");
    return separator < 0 ? name : name.Mid((size_t)separator + 1);
}
