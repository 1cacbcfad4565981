/*
 * Keeps text in one heap block that stays NUL-terminated, with the length and capacity tracked
 * beside it; every constructor starts with no block. Append is the one path that adds text: it
 * calls Reserve to grow the block, and both copying and concatenation go through it. Until the
 * first Reserve, c_str returns a literal empty string. GetBuffer lets a caller write into the
 * block directly, and ReleaseBuffer must then set the length and NUL before other calls rely on
 * it.
 */
#include "base/String.h"

#include "base/XCalloc.h"

#include <stdarg.h>
#include <stdio.h>
#include <stdlib.h>
#include <string.h>

String::String(const char* text) : m_pData(0), m_nLength(0), m_nCapacity(0) {
    if (text)
        Append(text, strlen(text));
}

String::String(const char* text, size_t length) : m_pData(0), m_nLength(0), m_nCapacity(0) {
    Append(text, length);
}

String::String(const String& other) : m_pData(0), m_nLength(0), m_nCapacity(0) {
    Append(other.c_str(), other.m_nLength);
}

String::~String() {
    free(m_pData);
}

String& String::operator=(const String& other) {
    if (this != &other) {
        Empty();
        Append(other.c_str(), other.m_nLength);
    }
    return *this;
}

String& String::operator=(const char* text) {
    String copy(text); // `text` may point into this string
    // The copy is needed because operator=(const String&) calls Empty first, which writes a NUL at
    // the start of the block and would cut off text pointing into it.
    return *this = copy;
}

void String::Empty() {
    m_nLength = 0;
    if (m_pData)
        m_pData[0] = 0;
}

// Grows to fit `length` characters plus a NUL, by at least half the current capacity: capacity 10
// asked for 12 gives 15, asked for 20 gives 20. Any call with no block allocates one, even
// Reserve(0).
void String::Reserve(size_t length) {
    if (length <= m_nCapacity && m_pData)
        return;
    // Refusing half the address space or more keeps both capacity + 1 and the growth by half from
    // overflowing.
    if (length >= (size_t)-1 / 2)
        StopOutOfMemory(length);
    size_t grown = m_nCapacity + m_nCapacity / 2;
    size_t capacity = grown > length ? grown : length;
    m_pData = (char*)XRealloc(m_pData, capacity + 1);
    m_nCapacity = capacity;
}

void String::RemoveTrailing(char c) {
    if (m_nLength > 0 && m_pData[m_nLength - 1] == c)
        m_pData[--m_nLength] = 0;
}

String& String::Append(const char* text, size_t length) {
    if (length == 0)
        return *this;
    // The offset is kept because XRealloc may move the block, and a pointer into the old block
    // would dangle.
    bool inside = m_pData && text >= m_pData && text < m_pData + m_nLength;
    size_t offset = inside ? (size_t)(text - m_pData) : 0;
    Reserve(m_nLength + length);
    memmove(m_pData + m_nLength, inside ? m_pData + offset : text, length);
    m_nLength += length;
    m_pData[m_nLength] = 0;
    return *this;
}

String& String::operator+=(const char* text) {
    return text ? Append(text, strlen(text)) : *this;
}

int String::Find(char c, size_t start) const {
    for (size_t i = start; i < m_nLength; ++i)
        if (m_pData[i] == c)
            return (int)i;
    return -1;
}

int String::ReverseFind(char c) const {
    for (size_t i = m_nLength; i > 0; --i)
        if (m_pData[i - 1] == c)
            return (int)(i - 1);
    return -1;
}

int String::FindLastOneOf(const char* set) const {
    for (size_t i = m_nLength; i > 0; --i)
        if (m_pData[i - 1] && strchr(set, m_pData[i - 1]))
            return (int)(i - 1);
    return -1;
}

String String::Left(size_t count) const {
    return String(c_str(), count < m_nLength ? count : m_nLength);
}

String String::Mid(size_t start) const {
    return start < m_nLength ? String(m_pData + start, m_nLength - start) : String();
}

String String::Mid(size_t start, size_t count) const {
    if (start >= m_nLength)
        return String();
    size_t left = m_nLength - start;
    return String(m_pData + start, count < left ? count : left);
}

bool String::operator==(const String& other) const {
    return m_nLength == other.m_nLength && memcmp(c_str(), other.c_str(), m_nLength) == 0;
}

bool String::operator==(const char* text) const {
    // A null pointer counts as empty. Unlike the String overload, the comparison ends at the first
    // NUL of either side.
    return strcmp(c_str(), text ? text : "") == 0;
}

static char FoldAscii(char c) {
    return (c >= 'A' && c <= 'Z') ? (char)(c - 'A' + 'a') : c;
}

bool String::EqualsNoCase(const char* text) const {
    const char* mine = c_str();
    if (!text)
        text = "";
    for (; *mine && *text; ++mine, ++text)
        if (FoldAscii(*mine) != FoldAscii(*text))
            return false;
    // The strings are equal only if both end together: "ab" matches "AB" but not "abc".
    return *mine == *text;
}

void String::Format(const char* format, ...) {
    va_list args;
    va_start(args, format);
#ifdef _WIN32
    // msvcrt.dll's own _vsnprintf, into a buffer that any of the launcher's
    // messages fits: the C99 functions would link MinGW's replacements, a
    // kilobyte of code, for nothing the launcher formats.
    char buffer[1024];
    // The count leaves the last byte free, and it is set below, since _vsnprintf writes no NUL
    // when the output fills the count.
    _vsnprintf(buffer, sizeof buffer - 1, format, args);
    va_end(args);
    buffer[sizeof buffer - 1] = 0;
    *this = buffer;
#else
    // This first pass only measures the length; the arguments are started again at 219 because
    // this pass consumed them.
    int length = vsnprintf(0, 0, format, args);
    va_end(args);
    Empty();
    // A result of zero, or a negative one from an encoding error, leaves the string empty.
    if (length <= 0)
        return;
    Reserve((size_t)length);
    va_start(args, format);
    vsnprintf(m_pData, (size_t)length + 1, format, args);
    va_end(args);
    m_nLength = (size_t)length;
#endif
}

char* String::GetBuffer(size_t minLength) {
    Reserve(minLength > m_nLength ? minLength : m_nLength);
    return m_pData;
}

void String::ReleaseBuffer(int length) {
    if (!m_pData)
        return;
    size_t newLength = (size_t)length;
    if (length < 0) {
        // The search covers all capacity + 1 bytes of the block; with no NUL, the length becomes
        // the whole capacity.
        const char* end = (const char*)memchr(m_pData, 0, m_nCapacity + 1);
        newLength = end ? (size_t)(end - m_pData) : m_nCapacity;
    }
    // Clamping to the capacity keeps the terminating NUL inside the block for any `length`.
    m_nLength = newLength < m_nCapacity ? newLength : m_nCapacity;
    m_pData[m_nLength] = 0;
}

String operator+(const String& left, const String& right) {
    String result(left);
    result += right;
    return result;
}

String operator+(const String& left, const char* right) {
    String result(left);
    result += right;
    return result;
}

const char* String::c_str() const {
    return m_pData ? m_pData : "";
}
