#include "win/Scoped.h"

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
