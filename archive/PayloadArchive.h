#ifndef ARCHIVE_PAYLOADARCHIVE_H
#define ARCHIVE_PAYLOADARCHIVE_H

#include "base/String.h"

#include <stdio.h>

// Reads the archive appended to an executable and writes every file stored in
// it into a destination folder (the current folder when none is given). One
// reader serves one extraction: construct, SetDestinationFolder, Extract.
class PayloadArchive {
public:
    // Results of Extract and ExtractEntries. kUnreadable: the archive cannot
    // be opened, or an entry cannot be read or turned into a file.
    // kFolderOrWrite: the destination cannot be entered, or a write fell short.
    static constexpr int kExtracted = 0;
    static constexpr int kUnreadable = -1;
    static constexpr int kFolderOrWrite = -2;

    // Results of OpenArchive.
    static constexpr int kOpened = 0;
    static constexpr int kNoMode = -1;
    static constexpr int kNoPath = -2;
    static constexpr int kOpenFailed = -3;

    explicit PayloadArchive(String archivePath);
    ~PayloadArchive();

    void SetDestinationFolder(const String& folder) { m_strDestinationFolder = folder; }
    int Extract();
    int OpenArchive(const char* mode);
    int ExtractEntries();

    // The part of `name` after its last '\' or '/'; all of it when it has neither.
    static String SplitPath(const String& name);

private:
    PayloadArchive(const PayloadArchive&);
    PayloadArchive& operator=(const PayloadArchive&);
    void CloseArchive();

    String m_strArchivePath;
    String m_strDestinationFolder;
    FILE* m_pArchive;
};

#endif
