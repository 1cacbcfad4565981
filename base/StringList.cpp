#include "base/StringList.h"

#include "base/XCalloc.h"

#include <new>
#include <stdlib.h>

// The items lie in one block of XRealloc, constructed in place: a String is a
// pointer to its own heap block and two sizes, which stay valid wherever the
// String's bytes are moved, so the block grows without copying any text.

StringList::StringList(const StringList& other) : m_pItems(0), m_nCount(0), m_nCapacity(0) {
    *this = other;
}

StringList::~StringList() {
    RemoveAll();
}

StringList& StringList::operator=(const StringList& other) {
    if (this != &other) {
        RemoveAll();
        for (size_t i = 0; i < other.m_nCount; ++i)
            Add(other.m_pItems[i]);
    }
    return *this;
}

void StringList::Add(const String& item) {
    const String* from = &item;
    if (m_nCount == m_nCapacity) {
        if (m_nCapacity > ((size_t)-1 / sizeof(String)) / 2)
            StopOutOfMemory((size_t)-1);
        // `item` may be one of the list's own strings, which the block moves.
        size_t at = (size_t)-1;
        for (size_t i = 0; i < m_nCount; ++i)
            if (from == m_pItems + i)
                at = i;
        m_nCapacity = m_nCapacity ? m_nCapacity * 2 : 4;
        m_pItems = (String*)XRealloc(m_pItems, m_nCapacity * sizeof(String));
        if (at != (size_t)-1)
            from = m_pItems + at;
    }
    new (m_pItems + m_nCount) String(*from);
    ++m_nCount;
}

void StringList::RemoveAll() {
    for (size_t i = 0; i < m_nCount; ++i)
        m_pItems[i].~String();
    free(m_pItems);
    m_pItems = 0;
    m_nCount = 0;
    m_nCapacity = 0;
}
