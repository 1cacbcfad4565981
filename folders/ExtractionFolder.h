#ifndef FOLDERS_EXTRACTIONFOLDER_H
#define FOLDERS_EXTRACTIONFOLDER_H

#include "base/String.h"

// The system's temporary folder without its trailing backslash ("c:" when it
// cannot be had); set when the main dialog starts.
extern String TempDirectory;
// The folder below which the extraction folder is made; the user can change it.
extern String ExtractLocation;
// The extraction folder: ExtractLocation + "\" + ExtractFolderName, with a
// letter "A" appended for each leftover of that name that cannot be removed.
extern String ExtractFolder;

extern const char ExtractFolderName[];

// Sets TempDirectory from the system's temporary folder, and ExtractLocation
// and ExtractFolder below it. The wide call shows a name outside the ANSI
// code page (a user name in another script), which is then taken in its
// short form; Windows 95/98/Me have only the ANSI call. A name without an
// ANSI form leaves all three empty: the run then asks for another folder.
void FindTempDirectory();

// Statuses of CreateExtractionFolder, in the setup run's numbering.
const int ExtractionFolderCreated = 0;
const int ExtractionStatusEmptyLocation = 5;
const int ExtractionStatusCannotCreate = 8;

extern const char EmptyExtractPathMessage[];
extern const char CannotCreateFolderMessage[];

// The longest ExtractFolder that is created: CreateDirectoryA's own limit,
// which leaves room below the folder for an 8.3 file name.
const size_t MaxExtractFolderLength = 248;

// Makes a new, empty ExtractFolder below ExtractLocation, after removing one
// trailing backslash from ExtractLocation. A leftover folder of that name is
// removed first; one that cannot be removed (a file in it in use) is passed
// over for the name with one more "A". Only the last level is created.
// On success returns true with `status` 0 and `message` untouched; on failure
// returns false with `status` 5 or 8 and `message` replaced by the text to
// show. A folder name longer than MaxExtractFolderLength fails with 8.
// On the NT family the new folder is held open without delete sharing until
// ReleaseExtractionFolder (or until the next call has made its folder): no
// other run, in any session, can take it for a leftover, rename or remove it
// meanwhile; files inside are created, read and deleted as usual. A folder
// held is passed over like a leftover in use.
bool CreateExtractionFolder(String& message, int& status);

// Lets go of the folder that CreateExtractionFolder holds, so that the run
// itself can remove it; nothing when it holds none.
void ReleaseExtractionFolder();

#endif
