#ifndef ARCHIVE_PAYLOADARCHIVE_H
#define ARCHIVE_PAYLOADARCHIVE_H

#include "base/String.h"

#include <stddef.h>
#include <stdio.h>

// Reads the archive appended to an executable and writes every file stored in
// it into a destination folder (the current folder when none is given). One
// reader serves one extraction: construct, SetDestinationFolder, Extract.
class PayloadArchive {
public:
    // Results of Extract and ExtractEntries. kUnreadable: the archive cannot
    // be opened, or it is damaged or cut short: an entry cannot be read or
    // turned into a file, a chunk is out of order, or the seal of a sealed
    // archive is missing or does not match. kFolderOrWrite: the destination
    // cannot be entered, a file cannot be created in it, or a write fell
    // short. kPathTooLong: a file's path would be longer than the limit set.
    // kFileExists: something of a file's name is in the folder already
    // (ExistingName names it); every file is created new, never overwritten,
    // so in a fresh folder this means two entries meet in one file.
    // After any failure the files this extraction created are removed again,
    // and nothing that was there before is touched.
    static constexpr int kExtracted = 0;
    static constexpr int kUnreadable = -1;
    static constexpr int kFolderOrWrite = -2;
    static constexpr int kPathTooLong = -3;
    static constexpr int kFileExists = -4;

    // Results of OpenArchive.
    static constexpr int kOpened = 0;
    static constexpr int kNoMode = -1;
    static constexpr int kNoPath = -2;
    static constexpr int kOpenFailed = -3;

    explicit PayloadArchive(const String& archivePath);
    ~PayloadArchive();

    void SetDestinationFolder(const String& folder) { m_strDestinationFolder = folder; }
    // Called after every entry written with the share of the archive file
    // read so far, 0 to 100: often enough for a caller to keep its window
    // answering meanwhile.
    typedef void (*ProgressFunction)(void* context, int percent);
    void SetProgress(ProgressFunction function, void* context) {
        m_pfnProgress = function;
        m_pProgressContext = context;
    }
    // The longest path, destination folder + "\" + name, that a file may
    // have; 0 (the default) sets none. Checked as each file is begun.
    void SetPathLimit(size_t length) { m_nPathLimit = length; }
    int Extract();
    // After kFileExists: the file name that was taken.
    const String& ExistingName() const { return m_strExistingName; }
    int OpenArchive(const char* mode);
    int ExtractEntries();

    // The part of `name` after its last '\' or '/'; all of it when it has neither.
    static String SplitPath(const String& name);

private:
    PayloadArchive(const PayloadArchive&);
    PayloadArchive& operator=(const PayloadArchive&);
    void CloseArchive();
    bool FitsPathLimit(const String& filePart) const;

    String m_strArchivePath;
    String m_strDestinationFolder;
    String m_strExistingName;
    size_t m_nPathLimit;
    ProgressFunction m_pfnProgress;
    void* m_pProgressContext;
    FILE* m_pArchive;
};

#endif
