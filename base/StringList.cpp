#include "base/StringList.h"

#include "base/XCalloc.h"

StringList::StringList(const StringList& other) : m_pItems(0), m_nCount(0), m_nCapacity(0) {
    for (size_t i = 0; i < other.m_nCount; ++i)
        Add(other.m_pItems[i]);
}

StringList::~StringList() {
    delete[] m_pItems;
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
    if (m_nCount < m_nCapacity) {
        m_pItems[m_nCount++] = item;
        return;
    }
    if (m_nCapacity > ((size_t)-1 / sizeof(String)) / 2)
        StopOutOfMemory((size_t)-1);
    size_t capacity = m_nCapacity ? m_nCapacity * 2 : 4;
    String* items = new String[capacity];
    for (size_t i = 0; i < m_nCount; ++i)
        items[i] = m_pItems[i];
    // `item` may be one of the old strings, so it is copied before they go.
    items[m_nCount] = item;
    delete[] m_pItems;
    m_pItems = items;
    m_nCapacity = capacity;
    ++m_nCount;
}

void StringList::RemoveAll() {
    delete[] m_pItems;
    m_pItems = 0;
    m_nCount = 0;
    m_nCapacity = 0;
}
