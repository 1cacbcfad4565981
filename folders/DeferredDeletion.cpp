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

// Whether `path` (`length` characters) is `folder` or lies below it; case
// is ignored, as Windows ignores it.
static bool IsAtOrBelow(const char* path, size_t length, const String& folder) {
    size_t folderLength = folder.GetLength();
    return length >= folderLength && _strnicmp(path, folder.c_str(), folderLength) == 0 &&
           (length == folderLength || path[folderLength] == '\\');
}

// Rewrites section [rename] of wininit.ini, keeping every other byte: takes
// out one line "NUL=<path>" for each of `removed` and, with `below`, every
// "NUL=" line at or below that folder; or puts in a line "NUL=<path>" for
// each of `added`, after the last line of the first [rename] section that is
// not blank, so that the lines stay in request order before any blank lines
// or the next section (a section of its own at the end when there is none).
static bool RewriteRenameLines(const StringList& added, const StringList& removed,
                               const String* below) {
    WininitText wininit;
    if (!wininit.Read())
        return false;
    // The lines kept move down within the text itself: each goes no further
    // than where it was, behind every line still to be read.
    char* text = (char*)wininit.block.Get();
    DWORD size = wininit.size;
    ScopedHeapBlock taken(removed.GetCount() + 1); // which of `removed` are found
    if (!taken.Get())
        return false;
    size_t outLength = 0;
    bool inRename = false;
    int first = 0;        // the first [rename] section: 0 not met, 1 in it, 2 past it
    size_t insert = size; // where the added lines go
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
        if (start < end && text[start] == '[') {
            inRename = end - start >= sizeof RenameSection - 1 &&
                       _strnicmp(text + start, RenameSection, sizeof RenameSection - 1) == 0;
            // Any section after the first [rename] ends the search for the
            // insertion point.
            if (first == 1)
                first = 2;
            else if (first == 0 && inRename)
                first = 1;
        }
        // A line of blanks, or of blanks before a carriage return, is blank.
        if (first == 1 && start < end && text[start] != '\r')
            insert = next;
        bool ours = inRename && below && end - line > 4 && _strnicmp(text + line, "NUL=", 4) == 0 &&
                    IsAtOrBelow(text + line + 4, end - line - 4, *below);
        for (size_t i = 0; inRename && !ours && i < removed.GetCount(); ++i) {
            const String& path = removed[i];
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
    // The text kept, the new lines, and the rest of the text kept after them.
    String lines;
    size_t cut = outLength;
    if (added.IsEmpty()) {
        if (outLength == size)
            return true; // none of them is there
    } else {
        // Nothing was taken out: the insertion point is where it was read.
        cut = insert;
        if (insert > 0 && text[insert - 1] != '\n')
            lines += "\r\n";
        if (first == 0)
            lines += "[rename]\r\n";
        for (size_t i = 0; i < added.GetCount(); ++i) {
            lines += "NUL=";
            lines += added[i];
            lines += "\r\n";
        }
    }
    const char* pieces[] = {text, lines.c_str(), text + cut};
    size_t lengths[] = {cut, lines.GetLength(), outLength - cut};
    return wininit.Replace(pieces, lengths, 3);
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

// Rewrites the pending operations, keeping every other pair in order: takes
// out one deletion of each of `removed` and, with `below`, every deletion at
// or below that folder; or appends a deletion (the path, an empty new name)
// for each of `added`.
static bool RewritePendingDeletions(const StringList& added, const StringList& removed,
                                    const String* below) {
    ScopedRegKey key;
    ScopedHeapBlock block(1);
    size_t length;
    if (!OpenSessionManager(key) || !ReadPendingOperations(key.Get(), block, length))
        return false;
    size_t count = removed.GetCount();
    ScopedHeapBlock names(count * (MAX_PATH + 8) * sizeof(wchar_t) + 1);
    ScopedHeapBlock taken(count + 1);
    if (!names.Get() || !taken.Get())
        return false;
    wchar_t* name = (wchar_t*)names.Get();
    for (size_t i = 0; i < count; ++i)
        if (!RecordedName(removed[i], name + i * (MAX_PATH + 8)))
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
    if (added.IsEmpty() && kept == length)
        return true; // none of them is there
    size_t room = kept + added.GetCount() * (MAX_PATH + 10) + 1;
    if (!block.Resize(room * sizeof(wchar_t)))
        return false;
    strings = (wchar_t*)block.Get();
    for (size_t i = 0; i < added.GetCount(); ++i) {
        if (!RecordedName(added[i], strings + kept))
            return false;
        kept += wcslen(strings + kept) + 1;
        strings[kept++] = 0; // no new name: a deletion
    }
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

// The records of this system's kind rewritten: added, or taken out (one of
// each of `removed`, and with `below` all at or below it).
static bool RewriteRecords(const StringList& added, const StringList& removed,
                           const String* below) {
    return !IsWindowsNT() ? RewriteRenameLines(added, removed, below)
                          : RewritePendingDeletions(added, removed, below);
}

bool RestartRecords::Commit() {
    if (m_pending.IsEmpty())
        return true;
    bool recorded = RewriteRecords(m_pending, StringList(), 0);
    if (recorded)
        for (size_t i = 0; i < m_pending.GetCount(); ++i)
            m_recorded.Add(m_pending[i]);
    m_pending.RemoveAll();
    return recorded;
}

bool RestartRecords::Withdraw() {
    if (m_recorded.IsEmpty())
        return true;
    bool removed = RewriteRecords(StringList(), m_recorded, 0);
    if (removed)
        m_recorded.RemoveAll();
    return removed;
}

bool DeleteAtRestart(const char* path) {
    RestartRecords records;
    return records.Add(path) && records.Commit();
}

bool RecordedFormOf(const char* folder, String& form) {
    if (IsWindowsNT()) {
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
    return RewriteRecords(none, none, &recordedFolder);
}
