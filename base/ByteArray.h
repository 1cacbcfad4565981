#ifndef BASE_BYTEARRAY_H
#define BASE_BYTEARRAY_H

#include <stddef.h>

// A growable byte array that keeps its capacity when it shrinks, so one array
// can be reused for every chunk of an extraction. Bytes that growth adds are
// zero. A failed allocation ends the process (see XCalloc.h).
class ByteArray {
public:
    ByteArray() : m_pData(0), m_nSize(0), m_nCapacity(0) {}
    ~ByteArray();

    size_t Size() const { return m_nSize; }
    bool IsEmpty() const { return m_nSize == 0; }
    unsigned char* Data() { return m_pData; }
    const unsigned char* Data() const { return m_pData; }
    unsigned char& operator[](size_t index) { return m_pData[index]; }
    unsigned char operator[](size_t index) const { return m_pData[index]; }

    // Grows or cuts to `size` bytes; grown bytes are zero.
    void SetSize(size_t size);
    void Clear() { m_nSize = 0; }
    void Append(const void* bytes, size_t count);

private:
    ByteArray(const ByteArray&);
    ByteArray& operator=(const ByteArray&);
    void Reserve(size_t capacity);

    unsigned char* m_pData;
    size_t m_nSize;
    size_t m_nCapacity;
};

#endif
