#include "folders/ExtractionFolder.h"

#include "folders/AnsiPath.h"
#include "folders/FolderRemoval.h"
#include "folders/PathExists.h"

#include <windows.h>

String TempDirectory;
String ExtractLocation;
String ExtractFolder;

const char ExtractFolderName[] = "VlnSetupLauncherTemporaryPath";

const char EmptyExtractPathMessage[] =
    "Empty extract path\r\n\r\nPlease select a temporary folder location:";
const char CannotCreateFolderMessage[] =
    "Could not create temporary folder\r\n\r\nPlease select a temporary folder location:";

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
        ExtractFolder = TempDirectory + "\\" + ExtractFolderName;
}

static bool FailCreation(int code, const char* text, String& message, int& status) {
    status = code;
    message = text;
    return false;
}

bool CreateExtractionFolder(String& message, int& status) {
    status = ExtractionFolderCreated;
    if (ExtractLocation.IsEmpty())
        return FailCreation(ExtractionStatusEmptyLocation, EmptyExtractPathMessage, message,
                            status);
    ExtractLocation.RemoveTrailing('\\');

    ExtractFolder = ExtractLocation;
    ExtractFolder += '\\';
    ExtractFolder += ExtractFolderName;
    if (ExtractFolder.GetLength() > MaxExtractFolderLength)
        return FailCreation(ExtractionStatusCannotCreate, CannotCreateFolderMessage, message,
                            status);
    while (PathExists(ExtractFolder.c_str())) {
        if (RemoveFolderTree(ExtractFolder.c_str()))
            continue;
        if (ExtractFolder.GetLength() + 1 > MaxExtractFolderLength)
            return FailCreation(ExtractionStatusCannotCreate, CannotCreateFolderMessage, message,
                                status);
        ExtractFolder += 'A';
    }
    if (!CreateDirectoryA(ExtractFolder.c_str(), NULL))
        return FailCreation(ExtractionStatusCannotCreate, CannotCreateFolderMessage, message,
                            status);
    return true;
}
