#ifndef WIN_SCOPED_H
#define WIN_SCOPED_H

// Small owners for Win32 resources: each releases what it holds when it goes
// out of scope, so every release is visible where the resource is acquired.

#include <stdlib.h>
#include <windows.h>

// A FindFirstFileA search.
class ScopedFind {
public:
    explicit ScopedFind(HANDLE handle) : m_hFind(handle) {}
    ~ScopedFind() {
        if (IsValid())
            FindClose(m_hFind);
    }
    HANDLE Get() const { return m_hFind; }
    bool IsValid() const { return m_hFind != INVALID_HANDLE_VALUE; }

private:
    ScopedFind(const ScopedFind&);
    ScopedFind& operator=(const ScopedFind&);
    HANDLE m_hFind;
};

// A file or folder opened with CreateFileA.
class ScopedFile {
public:
    explicit ScopedFile(HANDLE handle) : m_hFile(handle) {}
    ~ScopedFile() { Close(); }
    HANDLE Get() const { return m_hFile; }
    bool IsValid() const { return m_hFile != INVALID_HANDLE_VALUE; }
    void Close();

private:
    ScopedFile(const ScopedFile&);
    ScopedFile& operator=(const ScopedFile&);
    HANDLE m_hFile;
};

// An open registry key.
class ScopedRegKey {
public:
    ScopedRegKey() : m_hKey(NULL) {}
    ~ScopedRegKey();
    HKEY Get() const { return m_hKey; }
    HKEY* Receive() { return &m_hKey; }

private:
    ScopedRegKey(const ScopedRegKey&);
    ScopedRegKey& operator=(const ScopedRegKey&);
    HKEY m_hKey;
};

// A zeroed block of the run-time library's heap, which every other
// allocation of the launcher uses too.
class ScopedHeapBlock {
public:
    explicit ScopedHeapBlock(size_t size)
        : m_pBlock(calloc(size ? size : 1, 1)), m_nSize(m_pBlock ? size : 0) {}
    ~ScopedHeapBlock() { free(m_pBlock); }
    void* Get() const { return m_pBlock; }
    // Grows or shrinks the block, the bytes past its old size zeroed; false
    // (the old block kept) when that fails.
    bool Resize(size_t size);

private:
    ScopedHeapBlock(const ScopedHeapBlock&);
    ScopedHeapBlock& operator=(const ScopedHeapBlock&);
    void* m_pBlock;
    size_t m_nSize;
};

#endif
