#include "archive/PayloadArchive.h"

#include "archive/ArchiveSeal.h"
#include "archive/EntryHeader.h"
#include "archive/EntryName.h"
#include "archive/EntryReader.h"
#include "archive/EntrySignature.h"
#include "base/ByteArray.h"
#include "base/StringList.h"

#include <errno.h>
#include <fcntl.h>

#ifdef _WIN32
#include <direct.h>
#include <io.h>
#include <sys/stat.h>
#define GetCurrentFolder _getcwd
#define ChangeFolder _chdir
#define OpenFile _open
#define FileStream _fdopen
#define CloseFile _close
static const int kCurrentFolderSize = 260;
static const int kCreateNew = _O_WRONLY | _O_CREAT | _O_EXCL | _O_BINARY;
static const int kNewFileMode = _S_IREAD | _S_IWRITE;
#else
#include <unistd.h>
#define GetCurrentFolder getcwd
#define ChangeFolder chdir
#define OpenFile open
#define FileStream fdopen
#define CloseFile close
static const int kCurrentFolderSize = 4096;
static const int kCreateNew = O_WRONLY | O_CREAT | O_EXCL;
static const int kNewFileMode = 0666;
#endif

PayloadArchive::PayloadArchive(const String& archivePath)
    : m_strArchivePath(archivePath), m_nPathLimit(0), m_pfnProgress(0), m_pProgressContext(0),
      m_pArchive(0) {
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

// Creates `name` as a new file and opens it for writing: one open, which
// fails when anything of that name is there already (a file of the user's,
// another entry's file, or the file that a short 8.3 alias names). `exists`
// tells that failure from the others.
static FILE* CreateNewFile(const char* name, bool& exists) {
    int file = OpenFile(name, kCreateNew, kNewFileMode);
    exists = file < 0 && errno == EEXIST;
    if (file < 0)
        return 0;
    FILE* stream = FileStream(file, "wb");
    if (!stream)
        CloseFile(file);
    return stream;
}

bool PayloadArchive::FitsPathLimit(const String& filePart) const {
    return m_nPathLimit == 0 || m_strDestinationFolder.IsEmpty() ||
           m_strDestinationFolder.GetLength() + 1 + filePart.GetLength() <= m_nPathLimit;
}

int PayloadArchive::ExtractEntries() {
    ByteArray header;
    header.SetSize(kHeaderBufferSize);
    const unsigned char* fields = header.Data();
    ByteArray data;
    ByteArray block;
    ArchiveSeal seal;
    StringList created;
    FILE* output = 0;
    int result;
    long archiveSize = 0;
    m_strExistingName.Empty();
    if (m_pfnProgress && fseek(m_pArchive, 0, SEEK_END) == 0) {
        archiveSize = ftell(m_pArchive);
        fseek(m_pArchive, 0, SEEK_SET);
    }

    // Every entry is checked against the seal and the chunk order before its
    // bytes are written; the end of the archive proves the whole.
    for (;;) {
        result = kUnreadable;
        if (ReadEntry(m_pArchive, header.Data(), data, block, &seal) != kEntryRead)
            break;
        if (HeaderDataLength(fields) == 0) {
            if (seal.CheckEnd(fields) == kSealSound)
                result = kExtracted;
            break;
        }
        if (seal.CheckEntry(fields) != kSealSound)
            break;
        if (HeaderChunkIndex(fields) == 0) {
            if (!CloseOutput(output)) {
                result = kFolderOrWrite;
                break;
            }
            String filePart = SplitPath(String(HeaderName(fields)));
            if (!IsSafeFileName(filePart.c_str()))
                break;
            if (!FitsPathLimit(filePart)) {
                result = kPathTooLong;
                break;
            }
            bool exists;
            output = CreateNewFile(filePart.c_str(), exists);
            if (!output) {
                // The name is sound, so the folder is what refuses it, unless
                // the name is taken: nothing is ever overwritten.
                result = exists ? kFileExists : kFolderOrWrite;
                if (exists)
                    m_strExistingName = filePart;
                break;
            }
            created.Add(filePart);
        }
        if (data.IsEmpty())
            break;
        if (fwrite(data.Data(), 1, data.Size(), output) != data.Size()) {
            result = kFolderOrWrite;
            break;
        }
        long at;
        if (m_pfnProgress && (at = ftell(m_pArchive)) > 0) {
            // 32-bit arithmetic: a 64-bit division would link a helper.
            unsigned long percent = (unsigned long)at / ((unsigned long)archiveSize / 100 + 1);
            m_pfnProgress(m_pProgressContext, percent > 100 ? 100 : (int)percent);
        }
    }

    if (!CloseOutput(output) && result == kExtracted)
        result = kFolderOrWrite;
    // Nothing of a failed extraction stays behind to be taken for a whole one.
    if (result != kExtracted)
        for (size_t i = 0; i < created.GetCount(); ++i)
            remove(created[i].c_str());
    return result;
}

String PayloadArchive::SplitPath(const String& name) {
    size_t start = name.GetLength();
    while (start > 0 && name[start - 1] != '\\' && name[start - 1] != '/')
        --start;
    return name.Mid(start);
}
