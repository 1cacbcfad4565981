#include "win/Scoped.h"

#include <string.h>

// Out of line: a function that opens a file or key has several ways out,
// and each would repeat the close with its import's address and relocation.

void ScopedFile::Close() {
    if (IsValid())
        CloseHandle(m_hFile);
    m_hFile = INVALID_HANDLE_VALUE;
}

ScopedRegKey::~ScopedRegKey() {
    if (m_hKey)
        RegCloseKey(m_hKey);
}

bool ScopedHeapBlock::Resize(size_t size) {
    void* resized = realloc(m_pBlock, size ? size : 1);
    if (!resized)
        return false;
    if (size > m_nSize)
        memset((char*)resized + m_nSize, 0, size - m_nSize);
    m_pBlock = resized;
    m_nSize = size;
    return true;
}
