// Helpers of the folder suites: a scratch folder below the temporary folder,
// files in it, a file held open without sharing. They use the Win32 calls
// directly, never the code under test, so cleanup works even when that fails.
#ifndef TESTS_WIN32_FOLDERTESTSUPPORT_H
#define TESTS_WIN32_FOLDERTESTSUPPORT_H

#include <windows.h>

#include <string>
#include <vector>

DWORD PlatformId();
bool IsWin9x();

bool Exists(const std::string& path);
bool IsFolder(const std::string& path);
void MakeFolder(const std::string& path);
void MakeFile(const std::string& path, const std::string& contents = "x");
std::string CurrentFolder();
// The bytes of a file; empty when it cannot be read.
std::string ReadWholeFile(const std::string& path);
// Names in `folder`, "." and ".." left out, sorted, or in the order the
// system lists them.
std::vector<std::string> NamesIn(const std::string& folder, bool sorted = true);
// Every path below `folder`, relative to it, folders marked with a trailing
// backslash and links (never entered) with a trailing "@", sorted: a
// snapshot to compare before and after.
std::vector<std::string> TreeBelow(const std::string& folder);
// Deletes `path` and everything below it, whatever attributes they carry and
// however long their paths; a link goes as the link, its target stays.
void DeleteTree(const std::string& path);

// Paths the ANSI calls cannot take, through the wide calls and "\\?\".
void MakeLongFile(const std::string& path);
void MakeLongFolder(const std::string& path);
bool LongPathExists(const std::string& path);

// Links. Wine shows a Unix symbolic link to a folder inside its drive as a
// reparse point, the stand-in here for a junction; it can neither make nor
// remove one through the Win32 calls, so the tests run ln and rm on the Unix
// side.
bool RunningUnderWine();
bool IsLink(const std::string& path);
void MakeLink(const std::string& link, const std::string& target);
void RemoveLink(const std::string& link);

// A fresh folder below GetTempPathA, deleted with its contents at the end.
// It also puts the process's current folder back as it found it.
class ScratchFolder {
public:
    ScratchFolder();
    ~ScratchFolder();
    const std::string& Path() const { return m_strPath; }
    std::string operator/(const std::string& name) const { return m_strPath + "\\" + name; }

private:
    std::string m_strPath;
    std::string m_strStartFolder;
};

// A folder below `scratch` (or `base`), made of nested folders, whose path is
// exactly `length` characters long.
std::string MakeFolderOfLength(const ScratchFolder& scratch, size_t length);
std::string MakeFolderOfLength(const std::string& base, size_t length);

// The NT family's list of deletions for the next restart (REG_MULTI_SZ
// PendingFileRenameOperations below HKLM's Session Manager key), as saved
// and put back by tests: it is shared by every suite of a run.
struct PendingOperations {
    bool present = false;
    DWORD type = 0;
    std::string bytes;
};
PendingOperations ReadPendingOperations();
// False when the key cannot be written.
bool WritePendingOperations(const PendingOperations& value);
// The NUL-terminated strings in `bytes`, empty ones included.
std::vector<std::string> SplitTerminated(const std::string& bytes);
// The strings of a REG_MULTI_SZ, empty ones included, without the empty one
// that ends the list.
std::vector<std::string> SplitMultiString(const std::string& bytes);

// A file opened with share mode 0, so no one else can delete it meanwhile.
class LockedFile {
public:
    explicit LockedFile(const std::string& path);
    ~LockedFile() { Close(); }
    bool IsOpen() const { return m_hFile != INVALID_HANDLE_VALUE; }
    void Close();

private:
    HANDLE m_hFile;
};

#endif
