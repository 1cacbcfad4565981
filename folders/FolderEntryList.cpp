/*
 * Keeps each entry as its own heap string behind an array of pointers: Add grows the array when it
 * is full, then copies the name after its mark, and Clear frees every name and the array.
 */
#include "folders/FolderEntryList.h"

#include <stdlib.h>
#include <string.h>

static const int InitialEntryCapacity = 1000;
// Far beyond any folder the launcher meets; keeps the byte count in range.
static const int MaxEntryCapacity = 0x1000000;

bool FolderEntryList::Grow() {
    if (m_nCapacity >= MaxEntryCapacity)
        return false;
    // Room doubles from 1000: 1000, 2000, 4000 and so on, until the cap above stops it.
    int capacity = m_nCapacity ? m_nCapacity * 2 : InitialEntryCapacity;
    char** grown = (char**)realloc(m_ppNames, capacity * sizeof(char*));
    if (!grown)
        return false;
    m_ppNames = grown;
    m_nCapacity = capacity;
    return true;
}

bool FolderEntryList::Add(const char* name, EntryKind kind) {
    if (m_nCount == m_nCapacity && !Grow())
        return false;
    size_t length = strlen(name);
    // A file gets no mark: for "a.txt" mark is 0, 6 bytes are allocated, and the '\\' written into
    // stored[0] is overwritten by the name's copy. A folder "sub" becomes the 5 bytes of "\sub".
    size_t mark = kind == FileEntry ? 0 : 1;
    char* stored = (char*)calloc(mark + length + 1, 1);
    if (!stored)
        return false;
    stored[0] = kind == LinkEntry ? '<' : '\\';
    memcpy(stored + mark, name, length + 1);
    m_ppNames[m_nCount++] = stored;
    return true;
}

void FolderEntryList::Clear() {
    for (int i = 0; i < m_nCount; ++i)
        free(m_ppNames[i]);
    free(m_ppNames);
    m_ppNames = 0;
    m_nCount = 0;
    m_nCapacity = 0;
}
