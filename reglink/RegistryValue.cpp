/*
 * Turns raw registry bytes into typed values. CreateRegistryValue picks a subclass by type code,
 * and each subclass keeps its content in its own form and exposes it as bytes through Data and
 * Size. Equality and IsAffirmativeValue look only at those bytes and the type. The base class
 * reports no content and is never equal. RegistryMultiStringValue keeps both the parsed list and a
 * rebuilt registry form, which is written again whenever the list is built or copied.
 */
#include "reglink/RegistryValue.h"

#include "base/LittleEndian.h"

#include <string.h>

RegistryValue::~RegistryValue() {}

const unsigned char* RegistryValue::Data() const {
    return 0;
}

size_t RegistryValue::Size() const {
    return 0;
}

bool RegistryValue::IsEmpty() const {
    return false;
}

void RegistryValue::Clear() {}

bool RegistryValue::Equals(const RegistryValue&) const {
    return false;
}

bool RegistryValue::HasSameContent(const RegistryValue& other) const {
    // Compares type, then size, then bytes. Size zero skips memcmp, so two empty values of one
    // type are equal even when Data is null.
    size_t size = Size();
    if (other.type != type || other.Size() != size)
        return false;
    return size == 0 || memcmp(Data(), other.Data(), size) == 0;
}

// The bytes up to the first NUL, or all of them.
static size_t TextLength(const unsigned char* bytes, size_t size) {
    if (size == 0)
        return 0;
    // For the bytes "ab\0c" (size 4) the text is "ab"; bytes after the first NUL are dropped.
    const void* nul = memchr(bytes, 0, size);
    return nul ? (size_t)((const unsigned char*)nul - bytes) : size;
}

RegistryStringValue::RegistryStringValue(const unsigned char* bytes, size_t size)
    : RegistryStringValue(kRegSz, bytes, size) {}

RegistryStringValue::RegistryStringValue(uint32_t valueType, const unsigned char* bytes,
                                         size_t size)
    : RegistryValue(valueType), m_strText((const char*)bytes, TextLength(bytes, size)) {}

const unsigned char* RegistryStringValue::Data() const {
    return (const unsigned char*)m_strText.c_str();
}

size_t RegistryStringValue::Size() const {
    return m_strText.GetLength();
}

bool RegistryStringValue::IsEmpty() const {
    return m_strText.IsEmpty();
}

void RegistryStringValue::Clear() {
    m_strText.Empty();
}

bool RegistryStringValue::Equals(const RegistryValue& other) const {
    return HasSameContent(other);
}

RegistryValue* RegistryStringValue::Clone() const {
    return new RegistryStringValue(*this);
}

RegistryExpandStringValue::RegistryExpandStringValue(const unsigned char* bytes, size_t size)
    : RegistryStringValue(kRegExpandSz, bytes, size) {}

RegistryValue* RegistryExpandStringValue::Clone() const {
    return new RegistryExpandStringValue(*this);
}

RegistryBinaryValue::RegistryBinaryValue(const unsigned char* bytes, size_t size)
    : RegistryValue(kRegBinary) {
    m_bytes.Append(bytes, size);
}

const unsigned char* RegistryBinaryValue::Data() const {
    return m_bytes.Data();
}

size_t RegistryBinaryValue::Size() const {
    return m_bytes.Size();
}

bool RegistryBinaryValue::IsEmpty() const {
    return m_bytes.IsEmpty();
}

void RegistryBinaryValue::Clear() {
    m_bytes.Clear();
}

bool RegistryBinaryValue::Equals(const RegistryValue& other) const {
    return HasSameContent(other);
}

RegistryValue* RegistryBinaryValue::Clone() const {
    return new RegistryBinaryValue(m_bytes.Data(), m_bytes.Size());
}

RegistryDwordValue::RegistryDwordValue(const unsigned char* bytes, size_t size)
    : RegistryValue(kRegDword), m_nNumber(0) {
    // Bytes beyond the fourth are ignored.
    if (size >= 4)
        m_nNumber = (uint32_t)ReadLittle32(bytes);
}

const unsigned char* RegistryDwordValue::Data() const {
    return (const unsigned char*)&m_nNumber;
}

size_t RegistryDwordValue::Size() const {
    return sizeof m_nNumber;
}

bool RegistryDwordValue::Equals(const RegistryValue& other) const {
    return HasSameContent(other);
}

RegistryValue* RegistryDwordValue::Clone() const {
    return new RegistryDwordValue(*this);
}

// Each string runs to the next NUL or to the end of the data. A string is kept
// only when the scan, resumed after its NUL, is still inside the data; so the
// empty string after the last NUL of a well-formed value is not an entry, while
// an empty string between two NULs inside the data is.
RegistryMultiStringValue::RegistryMultiStringValue(const unsigned char* bytes, size_t size)
    : RegistryValue(kRegMultiSz) {
    for (size_t position = 0; position < size;) {
        size_t start = position;
        while (position < size && bytes[position] != 0)
            ++position;
        size_t length = position - start;
        // For "a\0\0b\0\0" (six bytes) the list is "a", "", "b". For "a\0" (two bytes) the scan
        // resumes at 2, the end, so nothing is kept.
        ++position; // past the NUL, or past the end when there is none
        if (position >= size)
            break;
        m_strings.Add(String((const char*)bytes + start, length));
    }
    // Data and Size come from the kept strings, not from the bytes given, so the content is always
    // in the form WriteForm writes.
    WriteForm();
}

RegistryMultiStringValue::RegistryMultiStringValue(const RegistryMultiStringValue& other)
    : RegistryValue(other), m_strings(other.m_strings) {
    // m_form is not copied in the initializer list, so it is rebuilt here from the copied strings.
    WriteForm();
}

void RegistryMultiStringValue::WriteForm() {
    m_form.Clear();
    // An empty list keeps no bytes, not a lone NUL. It is therefore equal only to another empty
    // list, and IsAffirmativeValue says no for it.
    if (m_strings.IsEmpty())
        return;
    static const unsigned char nul = 0;
    for (size_t i = 0; i < m_strings.GetCount(); ++i) {
        m_form.Append(m_strings[i].c_str(), m_strings[i].GetLength());
        m_form.Append(&nul, 1);
    }
    // The extra NUL closes the list: "a" and "b" become a\0b\0\0, five bytes.
    m_form.Append(&nul, 1);
}

const unsigned char* RegistryMultiStringValue::Data() const {
    return m_form.Data();
}

size_t RegistryMultiStringValue::Size() const {
    return m_form.Size();
}

bool RegistryMultiStringValue::IsEmpty() const {
    return m_strings.IsEmpty();
}

void RegistryMultiStringValue::Clear() {
    m_strings.RemoveAll();
    // Both are cleared so that Data and Size agree with the empty list.
    m_form.Clear();
}

bool RegistryMultiStringValue::Equals(const RegistryValue& other) const {
    return HasSameContent(other);
}

RegistryValue* RegistryMultiStringValue::Clone() const {
    return new RegistryMultiStringValue(*this);
}

RegistryValue* CreateRegistryValue(uint32_t type, const unsigned char* bytes, size_t size) {
    switch (type) {
    case kRegSz:
        return new RegistryStringValue(bytes, size);
    case kRegExpandSz:
        return new RegistryExpandStringValue(bytes, size);
    case kRegBinary:
        return new RegistryBinaryValue(bytes, size);
    case kRegDword:
        return new RegistryDwordValue(bytes, size);
    case kRegMultiSz:
        return new RegistryMultiStringValue(bytes, size);
    default:
        return 0;
    }
}

bool IsAffirmativeValue(const RegistryValue* value) {
    if (!value)
        return false;
    const unsigned char* data = value->Data();
    size_t size = value->Size();
    // Catches the REG_SZ text "0", whose content excludes its NUL. A REG_DWORD 0 is four zero
    // bytes and falls through the loop to false.
    if (size == 1 && data[0] == '0')
        return false;
    // Any non-zero byte says yes: "00" is two '0' characters and counts as set, as does a
    // REG_DWORD 1.
    for (size_t i = 0; i < size; ++i)
        if (data[i])
            return true;
    return false;
}
