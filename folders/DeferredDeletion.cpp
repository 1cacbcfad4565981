#include "folders/DeferredDeletion.h"

#include "win/Platform.h"
#include "win/Scoped.h"

#include <windows.h>
#include <stdio.h>
#include <string.h>

static const char RenameSection[] = "[rename]";
// wininit.ini of Windows 95/98/Me is read whole at start-up; a file far
// larger than that is damaged, not ours to rewrite.
static const DWORD MaxWininitSize = 0x100000;

// Where a new line of section [rename] goes in `text`: after the section's
// last line that is not blank, so that the lines stay in request order
// before any blank lines or the next section. `found` tells whether the
// section exists; without it the answer is the end of the text.
static size_t FindRenameInsertion(const char* text, size_t size, bool& found) {
    found = false;
    size_t insert = size;
    for (size_t line = 0; line < size;) {
        size_t next = line;
        while (next < size && text[next++] != '\n') {
        }
        size_t start = line;
        while (start < next && (text[start] == ' ' || text[start] == '\t'))
            ++start;
        bool blank = start == next || text[start] == '\r' || text[start] == '\n';
        if (!blank && text[start] == '[') {
            if (found)
                break;
            found = next - start >= sizeof RenameSection - 1 &&
                    _strnicmp(text + start, RenameSection, sizeof RenameSection - 1) == 0;
        }
        if (found && !blank)
            insert = next;
        line = next;
    }
    return insert;
}

static bool WriteAll(HANDLE file, const char* data, size_t size) {
    DWORD written = 0;
    return WriteFile(file, data, (DWORD)size, &written, NULL) && written == size;
}

// ---- Windows 95/98/Me: wininit.ini ------------------------------------------

// wininit.ini read whole, to be rewritten through a temporary file beside it.
struct WininitText {
    char iniFile[MAX_PATH];
    char tempFile[MAX_PATH];
    ScopedHeapBlock block; // the text, zero-terminated
    DWORD size;

    WininitText() : block(1), size(0) {}
    const char* Text() const { return (const char*)block.Get(); }
    bool Read();
    bool Replace(const char* const* pieces, const size_t* lengths, int count);
};

// Reads the file in the Windows folder; an absent file is empty.
bool WininitText::Read() {
    static const char IniName[] = "wininit.ini";
    static const char TempName[] = "wininit.new";
    UINT length = GetWindowsDirectoryA(iniFile, MAX_PATH);
    if (length == 0 || length >= MAX_PATH)
        return false;
    if (iniFile[length - 1] != '\\')
        iniFile[length++] = '\\';
    if (length + sizeof IniName > MAX_PATH)
        return false;
    memcpy(tempFile, iniFile, length);
    memcpy(iniFile + length, IniName, sizeof IniName);
    memcpy(tempFile + length, TempName, sizeof TempName);

    // The system caches initialisation files; flush it so that the file on
    // disk is complete before it is read.
    WritePrivateProfileStringA(NULL, NULL, NULL, iniFile);
    ScopedFile in(
        CreateFileA(iniFile, GENERIC_READ, FILE_SHARE_READ, NULL, OPEN_EXISTING, 0, NULL));
    if (in.IsValid()) {
        size = GetFileSize(in.Get(), NULL);
        if (size > MaxWininitSize)
            return false;
    } else if (GetLastError() != ERROR_FILE_NOT_FOUND) {
        return false;
    }
    DWORD got = 0;
    return block.Resize(size + 1) &&
           (size == 0 || (ReadFile(in.Get(), block.Get(), size, &got, NULL) && got == size));
}

// Replaces the file with the `count` pieces of text given, written whole to
// the temporary file first.
bool WininitText::Replace(const char* const* pieces, const size_t* lengths, int count) {
    ScopedFile out(CreateFileA(tempFile, GENERIC_WRITE, 0, NULL, CREATE_ALWAYS, 0, NULL));
    bool written = out.IsValid();
    for (int i = 0; written && i < count; ++i)
        written = WriteAll(out.Get(), pieces[i], lengths[i]);
    out.Close();
    // Windows 95/98/Me have no replacing move: the old file goes first, and
    // only after the new one is complete beside it.
    if (written && (DeleteFileA(iniFile) || GetLastError() == ERROR_FILE_NOT_FOUND) &&
        MoveFileA(tempFile, iniFile))
        return true;
    DeleteFileA(tempFile);
    return false;
}

// Appends a line "NUL=<path>" for each of `paths` to section [rename] of
// wininit.ini, keeping every other byte.
static bool AppendRenameLines(const StringList& paths) {
    WininitText wininit;
    if (!wininit.Read())
        return false;
    const char* text = wininit.Text();
    DWORD size = wininit.size;

    bool found;
    size_t insert = FindRenameInsertion(text, size, found);
    String added;
    if (insert > 0 && text[insert - 1] != '\n')
        added += "\r\n";
    if (!found)
        added += "[rename]\r\n";
    for (size_t i = 0; i < paths.GetCount(); ++i) {
        added += "NUL=";
        added += paths[i];
        added += "\r\n";
    }
    const char* pieces[] = {text, added.c_str(), text + insert};
    size_t lengths[] = {insert, added.GetLength(), size - insert};
    return wininit.Replace(pieces, lengths, 3);
}

// Whether `path` (`length` characters) is `folder` or lies below it; case
// is ignored, as Windows ignores it.
static bool IsAtOrBelow(const char* path, size_t length, const String& folder) {
    size_t folderLength = folder.GetLength();
    return length >= folderLength && _strnicmp(path, folder.c_str(), folderLength) == 0 &&
           (length == folderLength || path[folderLength] == '\\');
}

// Removes from section [rename] of wininit.ini one line "NUL=<path>" for each
// of `paths`, and with `below` every "NUL=" line at or below that folder,
// keeping every other byte.
static bool RemoveRenameLines(const StringList& paths, const String* below) {
    WininitText wininit;
    if (!wininit.Read())
        return false;
    // The lines kept move down within the text itself: each goes no further
    // than where it was, behind every line still to be read.
    char* text = (char*)wininit.block.Get();
    DWORD size = wininit.size;
    ScopedHeapBlock taken(paths.GetCount() + 1); // which of `paths` are found
    if (!taken.Get())
        return false;
    size_t outLength = 0;
    bool inRename = false;
    for (size_t line = 0; line < size;) {
        size_t next = line;
        while (next < size && text[next++] != '\n') {
        }
        size_t end = next;
        while (end > line && (text[end - 1] == '\n' || text[end - 1] == '\r'))
            --end;
        size_t start = line;
        while (start < end && (text[start] == ' ' || text[start] == '\t'))
            ++start;
        if (start < end && text[start] == '[')
            inRename = end - start >= sizeof RenameSection - 1 &&
                       _strnicmp(text + start, RenameSection, sizeof RenameSection - 1) == 0;
        bool ours = inRename && below && end - line > 4 && _strnicmp(text + line, "NUL=", 4) == 0 &&
                    IsAtOrBelow(text + line + 4, end - line - 4, *below);
        for (size_t i = 0; inRename && !ours && i < paths.GetCount(); ++i) {
            const String& path = paths[i];
            ours = !((char*)taken.Get())[i] && end - line == 4 + path.GetLength() &&
                   memcmp(text + line, "NUL=", 4) == 0 &&
                   memcmp(text + line + 4, path.c_str(), path.GetLength()) == 0;
            if (ours)
                ((char*)taken.Get())[i] = 1;
        }
        if (!ours) {
            memmove(text + outLength, text + line, next - line);
            outLength += next - line;
        }
        line = next;
    }
    if (outLength == size)
        return true; // none of them is there
    const char* pieces[] = {text};
    size_t lengths[] = {outLength};
    return wininit.Replace(pieces, lengths, 1);
}

// ---- Windows NT family: PendingFileRenameOperations -------------------------

static const char kSessionManagerKey[] = "System\\CurrentControlSet\\Control\\Session Manager";
static const wchar_t kPendingValue[] = L"PendingFileRenameOperations";

// The strings of the value (each with its terminator, the list's final
// terminator left out) in `block`, `length` characters; an absent value has
// none. A value of another type is not ours to rewrite.
static bool ReadPendingOperations(HKEY key, ScopedHeapBlock& block, size_t& length) {
    length = 0;
    DWORD type = 0, size = 0;
    LONG result = RegQueryValueExW(key, kPendingValue, NULL, &type, NULL, &size);
    if (result == ERROR_FILE_NOT_FOUND)
        return true;
    if (result != ERROR_SUCCESS || type != REG_MULTI_SZ ||
        !block.Resize(size + 2 * sizeof(wchar_t)) ||
        RegQueryValueExW(key, kPendingValue, NULL, &type, (BYTE*)block.Get(), &size) !=
            ERROR_SUCCESS)
        return false;
    const wchar_t* text = (const wchar_t*)block.Get();
    length = size / sizeof(wchar_t);
    // An unterminated last string gets its terminator (the block is zeroed).
    if (length > 0 && text[length - 1] != 0)
        ++length;
    // The list ends with an empty string; deletions hold empty strings too,
    // so the last one is the list's own only where it leaves an odd count.
    size_t strings = 0;
    for (size_t i = 0; i < length; ++i)
        strings += text[i] == 0;
    if (strings % 2 == 1 && length > 0 && (length == 1 || text[length - 2] == 0))
        --length;
    return true;
}

// Writes `length` characters of strings back, with the list's terminator;
// an empty list removes the value.
static bool WritePendingOperations(HKEY key, const wchar_t* strings, size_t length) {
    if (length == 0) {
        LONG result = RegDeleteValueW(key, kPendingValue);
        return result == ERROR_SUCCESS || result == ERROR_FILE_NOT_FOUND;
    }
    // The caller's block has room for the terminator, and it is zero.
    return RegSetValueExW(key, kPendingValue, 0, REG_MULTI_SZ, (const BYTE*)strings,
                          (DWORD)((length + 1) * sizeof(wchar_t))) == ERROR_SUCCESS;
}

// `path` (a full path, as the run's paths all are) as MoveFileEx records
// it: "\??\" and the path, "\??\UNC\" for a network path. `record` has room
// for MAX_PATH + 8 characters.
static bool RecordedName(const String& path, wchar_t* record) {
    static const wchar_t kPrefix[] = L"\\??\\UNC\\";
    const char* rest = path.c_str();
    int prefix = 4;
    if (rest[0] == '\\' && rest[1] == '\\') {
        prefix = 8;
        rest += 2;
    }
    memcpy(record, kPrefix, prefix * sizeof(wchar_t));
    return MultiByteToWideChar(CP_ACP, 0, rest, -1, record + prefix, MAX_PATH + 8 - prefix) != 0;
}

static bool OpenSessionManager(ScopedRegKey& key) {
    return RegOpenKeyExA(HKEY_LOCAL_MACHINE, kSessionManagerKey, 0, KEY_QUERY_VALUE | KEY_SET_VALUE,
                         key.Receive()) == ERROR_SUCCESS;
}

// Appends a deletion (the path, an empty new name) for each of `paths`.
static bool AppendPendingDeletions(const StringList& paths) {
    ScopedRegKey key;
    ScopedHeapBlock block(1);
    size_t length;
    if (!OpenSessionManager(key) || !ReadPendingOperations(key.Get(), block, length))
        return false;
    size_t room = length + paths.GetCount() * (MAX_PATH + 10) + 1;
    if (!block.Resize(room * sizeof(wchar_t)))
        return false;
    wchar_t* strings = (wchar_t*)block.Get();
    for (size_t i = 0; i < paths.GetCount(); ++i) {
        if (!RecordedName(paths[i], strings + length))
            return false;
        length += wcslen(strings + length) + 1;
        strings[length++] = 0; // no new name: a deletion
    }
    strings[length] = 0;
    return WritePendingOperations(key.Get(), strings, length);
}

// Removes one deletion of each of `paths`, and with `below` every deletion at
// or below that folder, keeping every other pair in order.
static bool RemovePendingDeletions(const StringList& paths, const String* below) {
    ScopedRegKey key;
    ScopedHeapBlock block(1);
    size_t length;
    if (!OpenSessionManager(key) || !ReadPendingOperations(key.Get(), block, length))
        return false;
    size_t count = paths.GetCount();
    ScopedHeapBlock names(count * (MAX_PATH + 8) * sizeof(wchar_t) + 1);
    ScopedHeapBlock taken(count + 1);
    if (!names.Get() || !taken.Get())
        return false;
    wchar_t* name = (wchar_t*)names.Get();
    for (size_t i = 0; i < count; ++i)
        if (!RecordedName(paths[i], name + i * (MAX_PATH + 8)))
            return false;
    wchar_t folder[MAX_PATH + 8];
    size_t folderLength = 0;
    if (below) {
        if (!RecordedName(*below, folder))
            return false;
        folderLength = wcslen(folder);
    }

    wchar_t* strings = (wchar_t*)block.Get();
    size_t kept = 0;
    for (size_t at = 0; at < length;) {
        size_t sourceLength = wcslen(strings + at) + 1;
        size_t pairLength = sourceLength;
        bool isDeletion = at + sourceLength < length && strings[at + sourceLength] == 0;
        if (at + sourceLength < length)
            pairLength += wcslen(strings + at + sourceLength) + 1;
        bool ours = isDeletion && below && _wcsnicmp(strings + at, folder, folderLength) == 0 &&
                    (strings[at + folderLength] == 0 || strings[at + folderLength] == '\\');
        for (size_t i = 0; isDeletion && !ours && i < count; ++i) {
            ours = !((char*)taken.Get())[i] && sourceLength <= MAX_PATH + 8 &&
                   memcmp(strings + at, name + i * (MAX_PATH + 8),
                          sourceLength * sizeof(wchar_t)) == 0;
            if (ours)
                ((char*)taken.Get())[i] = 1;
        }
        if (!ours) {
            memmove(strings + kept, strings + at, pairLength * sizeof(wchar_t));
            kept += pairLength;
        }
        at += pairLength;
    }
    if (kept == length)
        return true; // none of them is there
    strings[kept] = 0;
    return WritePendingOperations(key.Get(), strings, kept);
}

// ---- Both ---------------------------------------------------------------------

bool RestartRecords::Add(const char* path) {
    if (!path || !*path || strlen(path) >= MAX_PATH)
        return false;
    // Windows 95/98/Me know no links; the attribute is never set there.
    DWORD attributes = GetFileAttributesA(path);
    if (attributes != INVALID_FILE_ATTRIBUTES && (attributes & FILE_ATTRIBUTE_REPARSE_POINT))
        return false;
    String form;
    if (!RecordedFormOf(path, form))
        return false;
    m_pending.Add(form);
    return true;
}

bool RestartRecords::Commit() {
    if (m_pending.IsEmpty())
        return true;
    bool recorded =
        !IsWindowsNT() ? AppendRenameLines(m_pending) : AppendPendingDeletions(m_pending);
    if (recorded)
        for (size_t i = 0; i < m_pending.GetCount(); ++i)
            m_recorded.Add(m_pending[i]);
    m_pending.RemoveAll();
    return recorded;
}

bool RestartRecords::Withdraw() {
    if (m_recorded.IsEmpty())
        return true;
    bool removed =
        !IsWindowsNT() ? RemoveRenameLines(m_recorded, 0) : RemovePendingDeletions(m_recorded, 0);
    if (removed)
        m_recorded.RemoveAll();
    return removed;
}

bool DeleteAtRestart(const char* path) {
    RestartRecords records;
    return records.Add(path) && records.Commit();
}

bool RecordedFormOf(const char* folder, String& form) {
    if (!!IsWindowsNT()) {
        form = folder;
        return true;
    }
    // wininit.ini is read by a system that knows only short names.
    char shortPath[MAX_PATH];
    DWORD shortLength = GetShortPathNameA(folder, shortPath, MAX_PATH);
    if (shortLength == 0 || shortLength >= MAX_PATH)
        return false;
    form = shortPath;
    return true;
}

bool ForgetDeletionsBelow(const String& recordedFolder) {
    StringList none;
    return !IsWindowsNT() ? RemoveRenameLines(none, &recordedFolder)
                          : RemovePendingDeletions(none, &recordedFolder);
}
