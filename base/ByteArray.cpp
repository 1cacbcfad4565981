/*
 * A byte array that only ever grows its allocation. Append grows the capacity by half, or to what
 * is needed when that is more, and tolerates a source inside the array itself.
 */
#include "base/ByteArray.h"

#include "base/XCalloc.h"

#include <stdlib.h>
#include <string.h>

ByteArray::~ByteArray() {
    free(m_pData);
}

void ByteArray::Reserve(size_t capacity) {
    if (capacity <= m_nCapacity)
        return;
    m_pData = (unsigned char*)XRealloc(m_pData, capacity);
    m_nCapacity = capacity;
}

void ByteArray::SetSize(size_t size) {
    if (size > m_nSize) {
        Reserve(size);
        memset(m_pData + m_nSize, 0, size - m_nSize);
    }
    m_nSize = size;
}

void ByteArray::Append(const void* bytes, size_t count) {
    if (count == 0)
        return;
    // A total size that would wrap size_t is treated as an allocation failure.
    if (count > (size_t)-1 - m_nSize)
        StopOutOfMemory((size_t)-1);
    size_t needed = m_nSize + count;
    if (needed > m_nCapacity) {
        // The source may lie inside this array, which the reallocation moves.
        const unsigned char* source = (const unsigned char*)bytes;
        bool inside = m_pData && source >= m_pData && source < m_pData + m_nSize;
        size_t offset = inside ? (size_t)(source - m_pData) : 0;
        // For example, with a capacity of 8 full and 3 bytes to append, the capacity grows to 12.
        size_t grown = m_nCapacity + m_nCapacity / 2;
        Reserve(grown > needed ? grown : needed);
        if (inside)
            bytes = m_pData + offset;
    }
    // memmove, since the source may overlap the array.
    memmove(m_pData + m_nSize, bytes, count);
    m_nSize = needed;
}
