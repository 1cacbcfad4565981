#ifndef BASE_STRING_H
#define BASE_STRING_H

#include <stddef.h>

// An 8-bit growable string in the system's ANSI code page. It never throws:
// a failed allocation ends the process (see XCalloc.h). Positions are byte
// offsets; a search that finds nothing gives -1.
class String {
public:
    String() : m_pData(0), m_nLength(0), m_nCapacity(0) {}
    String(const char* text);
    String(const char* text, size_t length);
    String(const String& other);
    ~String();
    String& operator=(const String& other);
    String& operator=(const char* text);

    // A call, not inline: each inlined use cost the launcher a test, the
    // empty string's address and that address's relocation.
    const char* c_str() const;
    size_t GetLength() const { return m_nLength; }
    bool IsEmpty() const { return m_nLength == 0; }
    char operator[](size_t index) const { return m_pData[index]; }
    void Empty();
    // Removes one `c` from the end, if the string ends with it.
    void RemoveTrailing(char c);

    String& Append(const char* text, size_t length);
    String& operator+=(const String& other) { return Append(other.c_str(), other.m_nLength); }
    String& operator+=(const char* text);
    String& operator+=(char c) { return Append(&c, 1); }

    int Find(char c, size_t start = 0) const;
    int ReverseFind(char c) const;
    // Last position of any byte of `set`, or -1.
    int FindLastOneOf(const char* set) const;
    String Left(size_t count) const;
    String Mid(size_t start) const;
    String Mid(size_t start, size_t count) const;

    bool operator==(const String& other) const;
    bool operator==(const char* text) const;
    bool operator!=(const String& other) const { return !(*this == other); }
    bool operator!=(const char* text) const { return !(*this == text); }
    // Compares with ASCII letters folded to one case.
    bool EqualsNoCase(const char* text) const;

    // printf-style formatting; replaces the contents. On Windows the result
    // is cut at 1023 characters.
    void Format(const char* format, ...);

    // A writable buffer of at least `minLength` bytes plus a NUL, for calls
    // that fill a caller's buffer; ReleaseBuffer takes the length back
    // (up to the first NUL when `length` is negative).
    char* GetBuffer(size_t minLength);
    void ReleaseBuffer(int length = -1);

private:
    void Reserve(size_t length);

    char* m_pData;
    size_t m_nLength;
    size_t m_nCapacity; // bytes available for text, not counting the NUL
};

String operator+(const String& left, const String& right);
String operator+(const String& left, const char* right);

#endif
