#include "app/UnattendedRun.h"

#include "app/ExitCodes.h"
#include "app/ProgramPath.h"
#include "app/RunSetup.h"
#include "app/WideText.h"
#include "folders/AnsiPath.h"
#include "folders/ExtractionFolder.h"

int RunUnattended(const SetupOptions& options) {
    SetupRequest request(options);
    String message;
    SetupStatus status;
    FindTempDirectory();
    if (!RunSetup(kMachineChecks, request, message, status))
        return ExitCodeOfRun(status);
    return (int)WaitForInstaller(request.installer);
}

static bool IsSeparator(char c) {
    return c == '\\' || c == '/';
}

int ExtractOnly(const char* folder) {
    String path(folder);
    char* text = path.GetBuffer(0);
    // Every missing folder on the way is made, as 7-Zip's -o does: the
    // system's answer for each level, the root and a share's name
    // included, tells whether it was there. `made` is where the first
    // folder made ends (0: none); every level after it is new too.
    size_t length = path.GetLength(), made = 0;
    bool there = false;
    for (size_t i = 1; i <= length; ++i) {
        char c = text[i];
        if (IsSeparator(c) || !c) {
            text[i] = 0;
            BOOL created = CreateTextFolder(text);
            there = created || GetLastError() == ERROR_ALREADY_EXISTS;
            if (created && !made)
                made = i;
            text[i] = c;
        } else if (!IsWindowsNT() && IsDBCSLeadByte((BYTE)c))
            ++i; // an ANSI character of two bytes, whose second may look like '\'
    }
    // The archive takes an ANSI path: on the NT family the folder's own, or
    // its short form when the code page lacks a character of it.
    String ansi(folder);
    int result = PayloadArchive::kFolderOrWrite;
    if (there && (!IsWindowsNT() || AnsiPathFromWide(WideText(folder).Get(), ansi))) {
        PayloadArchive archive(ProgramPath);
        archive.SetDestinationFolder(ansi);
        result = archive.Extract();
    }
    // The extraction took back its files; the folders it made go too,
    // the deepest first, and nothing that was there before.
    for (size_t i = length; made && result != PayloadArchive::kExtracted && i >= made; --i) {
        if (IsSeparator(text[i]) || !text[i]) {
            text[i] = 0;
            RemoveTextFolder(text);
        }
    }
    switch (result) {
    case PayloadArchive::kExtracted:
        return ExitSuccess;
    case PayloadArchive::kFileExists:
        return ExitFileExists;
    case PayloadArchive::kFolderOrWrite:
    case PayloadArchive::kPathTooLong:
        return ExitTempUnwritable;
    default:
        return ExitPackageInvalid;
    }
}
