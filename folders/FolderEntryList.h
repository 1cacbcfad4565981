#ifndef FOLDERS_FOLDERENTRYLIST_H
#define FOLDERS_FOLDERENTRYLIST_H

// The entries of one folder as ListFolderEntries finds them. A file is kept
// by its bare name, a folder with a leading backslash ("\name"), and a link
// (a reparse point: a junction or a symbolic link, to a folder or a file)
// with a leading "<" ("<name"), so the three can be told apart without asking
// the file system again; neither mark can begin a real name. The names live
// on the run-time library's heap and are freed with the list. Room starts at
// 1000 names and grows as needed, so a folder with more entries is still
// listed whole.
class FolderEntryList {
public:
    // "." or "..", which a search of a folder also finds and which name no
    // entry of it.
    static bool IsDotName(const char* name) {
        return name[0] == '.' && (!name[1] || (name[1] == '.' && !name[2]));
    }

    enum EntryKind { FileEntry, FolderEntry, LinkEntry };

    FolderEntryList() : m_ppNames(0), m_nCount(0), m_nCapacity(0) {}
    ~FolderEntryList() { Clear(); }

    int GetCount() const { return m_nCount; }
    // The stored form: "\name" for a folder, "<name" for a link, "name" for
    // anything else.
    const char* GetEntry(int index) const { return m_ppNames[index]; }
    bool IsFolder(int index) const { return m_ppNames[index][0] == '\\'; }
    bool IsLink(int index) const { return m_ppNames[index][0] == '<'; }
    // The name without its mark.
    const char* GetName(int index) const {
        return m_ppNames[index] + (IsFolder(index) || IsLink(index) ? 1 : 0);
    }

    // False when the heap has no room left; the list is unchanged then.
    bool Add(const char* name, EntryKind kind);
    void Clear();

private:
    FolderEntryList(const FolderEntryList&);
    FolderEntryList& operator=(const FolderEntryList&);
    bool Grow();

    char** m_ppNames;
    int m_nCount;
    int m_nCapacity;
};

#endif
