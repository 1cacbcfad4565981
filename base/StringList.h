#ifndef BASE_STRINGLIST_H
#define BASE_STRINGLIST_H

#include "base/String.h"

#include <stddef.h>

// An ordered list of strings that never throws: a failed allocation ends the
// process, as for String.
class StringList {
public:
    StringList() : m_pItems(0), m_nCount(0), m_nCapacity(0) {}
    StringList(const StringList& other);
    ~StringList();
    StringList& operator=(const StringList& other);

    size_t GetCount() const { return m_nCount; }
    bool IsEmpty() const { return m_nCount == 0; }
    const String& operator[](size_t index) const { return m_pItems[index]; }
    String& operator[](size_t index) { return m_pItems[index]; }

    void Add(const String& item);
    void RemoveAll();

private:
    String* m_pItems;
    size_t m_nCount;
    size_t m_nCapacity;
};

#endif
