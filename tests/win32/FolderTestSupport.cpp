/*
 * Builds and inspects folder trees for the tests with raw Win32 calls, using ANSI calls for
 * ordinary paths and wide calls with the "\\?\" prefix for paths too long for them. ScratchFolder
 * gives each test a uniquely named folder, and its destructor tears it down with DeleteTree.
 * DeleteTree removes links in one pass and everything else in a second. Under Wine, links are made
 * and removed by running ln and rm on the Unix side, then polling until the reparse point appears
 * or disappears. The registry helpers save and restore the shared pending-rename value as raw
 * bytes, which SplitMultiString turns into strings.
 */
#include "FolderTestSupport.h"

#include <gtest/gtest.h>

#include <algorithm>

DWORD PlatformId() {
    OSVERSIONINFOA info = {};
    info.dwOSVersionInfoSize = sizeof info;
    // On failure it returns (DWORD)-1, so comparisons against the VER_PLATFORM values come out
    // false.
    return GetVersionExA(&info) ? info.dwPlatformId : (DWORD)-1;
}

bool IsWin9x() {
    return PlatformId() == VER_PLATFORM_WIN32_WINDOWS;
}

bool Exists(const std::string& path) {
    return GetFileAttributesA(path.c_str()) != INVALID_FILE_ATTRIBUTES;
}

bool IsFolder(const std::string& path) {
    DWORD attributes = GetFileAttributesA(path.c_str());
    return attributes != INVALID_FILE_ATTRIBUTES && (attributes & FILE_ATTRIBUTE_DIRECTORY);
}

void MakeFolder(const std::string& path) {
    ASSERT_TRUE(CreateDirectoryA(path.c_str(), NULL)) << path << " error " << GetLastError();
}

void MakeFile(const std::string& path, const std::string& contents) {
    HANDLE file = CreateFileA(path.c_str(), GENERIC_WRITE, 0, NULL, CREATE_NEW, 0, NULL);
    ASSERT_NE(file, INVALID_HANDLE_VALUE) << path << " error " << GetLastError();
    DWORD written = 0;
    WriteFile(file, contents.data(), (DWORD)contents.size(), &written, NULL);
    CloseHandle(file);
    ASSERT_EQ(written, contents.size());
}

std::string CurrentFolder() {
    char buffer[MAX_PATH * 2];
    DWORD length = GetCurrentDirectoryA(sizeof buffer, buffer);
    // GetCurrentDirectoryA returns the required size, not a length, when the buffer is too small,
    // so a length of sizeof buffer or more yields an empty string rather than reading past the
    // filled part.
    return std::string(buffer, length < sizeof buffer ? length : 0);
}

std::vector<std::string> NamesIn(const std::string& folder, bool sorted) {
    std::vector<std::string> names;
    WIN32_FIND_DATAA found;
    // A folder that is missing or cannot be listed yields an empty vector, not a failure.
    HANDLE search = FindFirstFileA((folder + "\\*").c_str(), &found);
    if (search == INVALID_HANDLE_VALUE)
        return names;
    do {
        std::string name = found.cFileName;
        if (name != "." && name != "..")
            names.push_back(name);
    } while (FindNextFileA(search, &found));
    FindClose(search);
    // Unsorted, the names come in whatever order FindNextFileA returns them.
    if (sorted)
        std::sort(names.begin(), names.end());
    return names;
}

static void CollectTree(const std::string& folder, const std::string& prefix,
                        std::vector<std::string>& paths) {
    for (const std::string& name : NamesIn(folder)) {
        std::string full = folder + "\\" + name;
        // The link test must come before IsFolder: a link to a folder also carries the directory
        // attribute, and IsFolder would send the recursion through it into its target.
        if (IsLink(full)) {
            paths.push_back(prefix + name + "@");
        } else if (IsFolder(full)) {
            paths.push_back(prefix + name + "\\");
            // The prefix grows with each level, so a file b inside folder a is listed as "a\"
            // followed later by "a\b".
            CollectTree(full, prefix + name + "\\", paths);
        } else {
            paths.push_back(prefix + name);
        }
    }
}

std::vector<std::string> TreeBelow(const std::string& folder) {
    std::vector<std::string> paths;
    CollectTree(folder, "", paths);
    // Sorting the whole strings after the depth-first walk gives one order that depends only on
    // the names, so two snapshots can be compared with ==.
    std::sort(paths.begin(), paths.end());
    return paths;
}

static std::wstring LongPath(const std::string& path) {
    // Each byte is widened to one wide character, and the "\\?\" prefix lifts the MAX_PATH limit
    // on the wide calls.
    return L"\\\\?\\" + std::wstring(path.begin(), path.end());
}

void MakeLongFile(const std::string& path) {
    HANDLE file = CreateFileW(LongPath(path).c_str(), GENERIC_WRITE, 0, NULL, CREATE_NEW, 0, NULL);
    ASSERT_NE(file, INVALID_HANDLE_VALUE) << path << " error " << GetLastError();
    CloseHandle(file);
}

void MakeLongFolder(const std::string& path) {
    ASSERT_TRUE(CreateDirectoryW(LongPath(path).c_str(), NULL))
        << path << " error " << GetLastError();
}

bool LongPathExists(const std::string& path) {
    return GetFileAttributesW(LongPath(path).c_str()) != INVALID_FILE_ATTRIBUTES;
}

// Names in `folder` through the wide calls, "." and ".." left out.
static std::vector<std::string> LongNamesIn(const std::string& folder) {
    std::vector<std::string> names;
    WIN32_FIND_DATAW found;
    HANDLE search = FindFirstFileW((LongPath(folder) + L"\\*").c_str(), &found);
    if (search == INVALID_HANDLE_VALUE)
        return names;
    do {
        std::wstring name = found.cFileName;
        if (name != L"." && name != L"..")
            names.push_back(std::string(name.begin(), name.end()));
    } while (FindNextFileW(search, &found));
    FindClose(search);
    return names;
}

// Deletes `path` with everything below it; with `linksOnly`, removes just the
// links below it. Links are never entered.
static void DeleteBelow(const std::string& path, bool linksOnly) {
    std::wstring wide = LongPath(path);
    DWORD attributes = GetFileAttributesW(wide.c_str());
    if (attributes == INVALID_FILE_ATTRIBUTES)
        return;
    // A reparse point is handed to RemoveLink and never descended into, so the link's target is
    // left untouched in both passes.
    if (attributes & FILE_ATTRIBUTE_REPARSE_POINT) {
        RemoveLink(path);
        return;
    }
    // Clearing attributes such as read-only first lets DeleteFileW and RemoveDirectoryW succeed on
    // entries the tests marked that way.
    if (!linksOnly)
        SetFileAttributesW(wide.c_str(), FILE_ATTRIBUTE_NORMAL);
    if (!(attributes & FILE_ATTRIBUTE_DIRECTORY)) {
        if (!linksOnly)
            DeleteFileW(wide.c_str());
        return;
    }
    // Children are removed before the folder itself, because RemoveDirectoryW only takes an empty
    // folder.
    for (const std::string& name : LongNamesIn(path))
        DeleteBelow(path + "\\" + name, linksOnly);
    if (!linksOnly)
        RemoveDirectoryW(wide.c_str());
}

// The links go first: a link whose target is gone no longer shows in a
// listing under Wine, and would keep its folder from being removed.
void DeleteTree(const std::string& path) {
    DeleteBelow(path, true);
    DeleteBelow(path, false);
}

std::string MakeFolderOfLength(const ScratchFolder& scratch, size_t length) {
    return MakeFolderOfLength(scratch.Path(), length);
}

std::string MakeFolderOfLength(const std::string& base, size_t length) {
    std::string path = base;
    while (path.size() < length) {
        // Each component is at most 100 characters. Example: base of 20 and length 125 gives
        // 20+1+100 = 121, then 121+1+3 = 125.
        size_t part = std::min<size_t>(length - path.size() - 1, 100);
        // Without this, a remainder of exactly 1 would be spent on a lone "\" with an empty name.
        // Example: base 20, length 122 gives 101 left; the part drops to 99, making 120, then "\p"
        // makes 122.
        if (length - path.size() - 1 - part == 1)
            --part; // leave room for "\" and one more character
        path += "\\" + std::string(part, 'p');
        MakeFolder(path);
    }
    // If base is already longer than length, the loop never runs and this expectation reports the
    // mismatch.
    EXPECT_EQ(path.size(), length);
    return path;
}

bool RunningUnderWine() {
    // Only Wine's ntdll exports wine_get_version, so a non-null address marks a Wine process.
    return GetProcAddress(GetModuleHandleA("ntdll.dll"), "wine_get_version") != NULL;
}

bool IsLink(const std::string& path) {
    DWORD attributes = GetFileAttributesW(LongPath(path).c_str());
    return attributes != INVALID_FILE_ATTRIBUTES && (attributes & FILE_ATTRIBUTE_REPARSE_POINT);
}

// The Unix path of an existing Windows path; empty when there is none.
static std::string UnixPath(const std::string& path) {
    typedef char*(CDECL * ToUnix)(const WCHAR*);
    // The export is absent outside Wine, which makes the result empty there.
    ToUnix toUnix =
        (ToUnix)(void*)GetProcAddress(GetModuleHandleA("kernel32.dll"), "wine_get_unix_file_name");
    if (!toUnix)
        return std::string();
    std::wstring wide(path.begin(), path.end());
    char* unix = toUnix(wide.c_str());
    std::string result = unix ? unix : "";
    // The string returned by wine_get_unix_file_name is released on the process heap here.
    HeapFree(GetProcessHeap(), 0, unix);
    return result;
}

// Runs a Unix program under Wine and waits until `done` holds (the program's
// own exit is not always seen from the Windows side).
static void RunUnix(const char* program, const std::string& arguments,
                    bool (*done)(const std::string&), const std::string& path) {
    std::string commandLine = std::string(program) + " " + arguments;
    STARTUPINFOA startup = {};
    startup.cb = sizeof startup;
    PROCESS_INFORMATION process;
    // "/bin/ln" becomes "Z:\bin\ln", so CreateProcessA can start the Unix program through the Z:
    // drive.
    std::string application = std::string("Z:") + program;
    std::replace(application.begin(), application.end(), '/', '\\');
    ASSERT_TRUE(CreateProcessA(application.c_str(), &commandLine[0], NULL, NULL, FALSE, 0, NULL,
                               NULL, &startup, &process))
        << commandLine << " error " << GetLastError();
    // The process is waited on for at most 5 seconds. Because its exit may not be seen, the real
    // check is the polling below: 100 tries 50 ms apart, about 5 more seconds.
    WaitForSingleObject(process.hProcess, 5000);
    CloseHandle(process.hThread);
    CloseHandle(process.hProcess);
    for (int i = 0; i < 100 && !done(path); ++i)
        Sleep(50);
    ASSERT_TRUE(done(path)) << commandLine;
}

static bool IsGone(const std::string& path) {
    // Used as the completion test for rm: done once the path no longer shows as a reparse point.
    return !IsLink(path);
}

void MakeLink(const std::string& link, const std::string& target) {
    size_t separator = link.rfind('\\');
    // Only the parent folder is converted, because UnixPath needs an existing path and the link
    // does not exist yet.
    std::string folder = UnixPath(link.substr(0, separator));
    std::string unixTarget = UnixPath(target);
    ASSERT_FALSE(folder.empty() || unixTarget.empty()) << link << " -> " << target;
    RunUnix("/bin/ln",
            "-s \"" + unixTarget + "\" \"" + folder + "/" + link.substr(separator + 1) + "\"",
            IsLink, link);
}

void RemoveLink(const std::string& link) {
    size_t separator = link.rfind('\\');
    std::string folder = UnixPath(link.substr(0, separator));
    ASSERT_FALSE(folder.empty()) << link;
    RunUnix("/bin/rm", "-f \"" + folder + "/" + link.substr(separator + 1) + "\"", IsGone, link);
}

ScratchFolder::ScratchFolder() : m_strStartFolder(CurrentFolder()) {
    char temp[MAX_PATH];
    DWORD length = GetTempPathA(MAX_PATH, temp);
    std::string base(temp, length);
    if (!base.empty() && base.back() == '\\')
        base.pop_back();
    static int s_nCounter = 0;
    // The process id and a counter shared by all instances keep names distinct across runs and
    // within one. An existing name only moves on to the next number; any other error ends the loop
    // with a failure.
    for (;;) {
        m_strPath = base + "\\folder-test-" + std::to_string(GetCurrentProcessId()) + "-" +
                    std::to_string(++s_nCounter);
        if (CreateDirectoryA(m_strPath.c_str(), NULL))
            break;
        if (GetLastError() != ERROR_ALREADY_EXISTS) {
            ADD_FAILURE() << "cannot make " << m_strPath;
            break;
        }
    }
}

ScratchFolder::~ScratchFolder() {
    // The start folder is restored before deleting, because Windows will not remove a folder that
    // is the process's current directory.
    SetCurrentDirectoryA(m_strStartFolder.c_str());
    DeleteTree(m_strPath);
    EXPECT_FALSE(Exists(m_strPath)) << "scratch folder left behind";
}

LockedFile::LockedFile(const std::string& path)
    : m_hFile(CreateFileA(path.c_str(), GENERIC_READ, 0, NULL, OPEN_EXISTING, 0, NULL)) {
    EXPECT_TRUE(IsOpen()) << path << " error " << GetLastError();
}

void LockedFile::Close() {
    if (IsOpen())
        CloseHandle(m_hFile);
    // Resetting the handle makes a second Close, including the one in the destructor, do nothing.
    m_hFile = INVALID_HANDLE_VALUE;
}

static const char SessionManagerKey[] = "System\\CurrentControlSet\\Control\\Session Manager";
static const char PendingValue[] = "PendingFileRenameOperations";

PendingOperations ReadPendingOperations() {
    PendingOperations value;
    HKEY key;
    if (RegOpenKeyExA(HKEY_LOCAL_MACHINE, SessionManagerKey, 0, KEY_READ, &key) != ERROR_SUCCESS)
        return value;
    DWORD size = 0;
    // The first query, with no buffer, only learns the type and size. A missing key or value
    // leaves present false.
    if (RegQueryValueExA(key, PendingValue, NULL, &value.type, NULL, &size) == ERROR_SUCCESS) {
        value.bytes.resize(size);
        if (RegQueryValueExA(key, PendingValue, NULL, &value.type,
                             size ? (BYTE*)&value.bytes[0] : NULL, &size) == ERROR_SUCCESS) {
            value.present = true;
            // The size is trimmed again to what the second read actually returned.
            value.bytes.resize(size);
        }
    }
    RegCloseKey(key);
    return value;
}

bool WritePendingOperations(const PendingOperations& value) {
    HKEY key;
    if (RegOpenKeyExA(HKEY_LOCAL_MACHINE, SessionManagerKey, 0, KEY_SET_VALUE, &key) !=
        ERROR_SUCCESS)
        return false;
    // An absent value is deleted rather than written, so restoring a snapshot also restores the
    // absence. The result is true once the key opens, whatever the set or delete returns.
    if (value.present)
        RegSetValueExA(key, PendingValue, 0, value.type, (const BYTE*)value.bytes.data(),
                       (DWORD)value.bytes.size());
    else
        RegDeleteValueA(key, PendingValue);
    RegCloseKey(key);
    return true;
}

std::vector<std::string> SplitTerminated(const std::string& bytes) {
    std::vector<std::string> strings;
    size_t start = 0;
    // Bytes after the last NUL are dropped. Example: "a\0\0b\0" gives "a", "", "b", while "a\0b"
    // gives only "a".
    for (size_t end; (end = bytes.find('\0', start)) != std::string::npos; start = end + 1)
        strings.push_back(bytes.substr(start, end - start));
    return strings;
}

std::vector<std::string> SplitMultiString(const std::string& bytes) {
    std::vector<std::string> strings = SplitTerminated(bytes);
    // Example: "a\0b\0\0" splits into "a", "b", "" and loses the final "", which marks the end of
    // the list.
    if (!strings.empty() && strings.back().empty())
        strings.pop_back();
    return strings;
}

std::string ReadWholeFile(const std::string& path) {
    std::string bytes;
    // FILE_SHARE_READ still conflicts with a LockedFile's share mode 0, so a locked file reads as
    // empty.
    HANDLE file =
        CreateFileA(path.c_str(), GENERIC_READ, FILE_SHARE_READ, NULL, OPEN_EXISTING, 0, NULL);
    if (file == INVALID_HANDLE_VALUE)
        return bytes;
    char buffer[4096];
    DWORD got = 0;
    // Reading stops on an error or on a zero-byte read, which marks the end of the file.
    while (ReadFile(file, buffer, sizeof buffer, &got, NULL) && got > 0)
        bytes.append(buffer, got);
    CloseHandle(file);
    return bytes;
}
