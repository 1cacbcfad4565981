#include "folders/ExtractionFolder.h"

#include "folders/AnsiPath.h"
#include "folders/DeferredDeletion.h"
#include "folders/FolderRemoval.h"
#include "folders/PathExists.h"
#include "win/Platform.h"

#include <windows.h>

String TempDirectory;
String ExtractLocation;
String ExtractFolder;

// The run's hold on its extraction folder (NT family), INVALID_HANDLE_VALUE
// when it holds none.
static HANDLE s_hHeldFolder = INVALID_HANDLE_VALUE;

const char ExtractFolderName[] = "VlnSetupLauncherTemporaryPath";

const char EmptyExtractPathMessage[] =
    "Empty extract path\r\n\r\nPlease select a temporary folder location:";
const char CannotCreateFolderMessage[] =
    "Could not create temporary folder\r\n\r\nPlease select a temporary folder location:";

// The extraction folder's first name in `location`.
static void NameExtractFolderIn(const String& location) {
    ExtractFolder = location;
    ExtractFolder += '\\';
    ExtractFolder += ExtractFolderName;
}

void FindTempDirectory() {
    wchar_t wideTemp[MAX_PATH];
    char temp[MAX_PATH];
    TempDirectory.Empty();
    DWORD length = GetTempPathW(MAX_PATH, wideTemp);
    if (length > 0 && length < MAX_PATH)
        AnsiPathFromWide(wideTemp, TempDirectory);
    else if ((length = GetTempPathA(MAX_PATH, temp)) > 0 && length < MAX_PATH)
        TempDirectory = temp;
    else
        TempDirectory = "c:";
    TempDirectory.RemoveTrailing('\\');
    ExtractLocation = TempDirectory;
    ExtractFolder.Empty();
    if (!TempDirectory.IsEmpty())
        NameExtractFolderIn(TempDirectory);
}

static bool FailCreation(int code, const char* text, String& message, int& status) {
    status = code;
    message = text;
    return false;
}

// Opens the new folder without delete sharing, so that no other process, in
// any session, can rename or remove it until the run lets go: another run
// takes it for a leftover in use and passes on to the next name. Windows
// 95/98/Me cannot open folders; there the single-instance guard is all.
static bool HoldExtractionFolder() {
    if (!IsWindowsNT())
        return true;
    HANDLE folder =
        CreateFileA(ExtractFolder.c_str(), GENERIC_READ, FILE_SHARE_READ | FILE_SHARE_WRITE, NULL,
                    OPEN_EXISTING, FILE_FLAG_BACKUP_SEMANTICS, NULL);
    if (folder == INVALID_HANDLE_VALUE)
        return false;
    ReleaseExtractionFolder();
    s_hHeldFolder = folder;
    return true;
}

void ReleaseExtractionFolder() {
    if (s_hHeldFolder != INVALID_HANDLE_VALUE)
        CloseHandle(s_hHeldFolder);
    s_hHeldFolder = INVALID_HANDLE_VALUE;
}

// Names, makes and holds the folder in ExtractLocation, passing over
// leftovers that cannot be removed; false when it cannot.
static bool MakeExtractionFolder() {
    ExtractLocation.RemoveTrailing('\\');
    NameExtractFolderIn(ExtractLocation);
    if (ExtractFolder.GetLength() > MaxExtractFolderLength)
        return false;
    // A folder still held, this run's own from an earlier call included, is
    // passed over like a leftover in use.
    while (PathExists(ExtractFolder.c_str())) {
        // The records an earlier run left for its folder go with the folder.
        String recorded;
        bool known = RecordedFormOf(ExtractFolder.c_str(), recorded);
        if (RemoveFolderTree(ExtractFolder.c_str())) {
            if (known)
                ForgetDeletionsBelow(recorded);
            continue;
        }
        if (ExtractFolder.GetLength() + 1 > MaxExtractFolderLength)
            return false;
        ExtractFolder += 'A';
    }
    if (!CreateDirectoryA(ExtractFolder.c_str(), NULL))
        return false;
    if (!HoldExtractionFolder()) {
        RemoveDirectoryA(ExtractFolder.c_str());
        return false;
    }
    return true;
}

bool CreateExtractionFolder(String& message, int& status) {
    status = ExtractionFolderCreated;
    if (ExtractLocation.IsEmpty())
        return FailCreation(ExtractionStatusEmptyLocation, EmptyExtractPathMessage, message,
                            status);
    if (!MakeExtractionFolder())
        return FailCreation(ExtractionStatusCannotCreate, CannotCreateFolderMessage, message,
                            status);
    return true;
}
