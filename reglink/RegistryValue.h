#ifndef REGLINK_REGISTRYVALUE_H
#define REGLINK_REGISTRYVALUE_H

#include "base/ByteArray.h"
#include "base/String.h"
#include "base/StringList.h"

#include <stddef.h>
#include <stdint.h>

// Registry type codes as the registry reports them (REG_SZ and the rest),
// defined here so that the values need no windows.h.
const uint32_t kRegSz = 1;
const uint32_t kRegExpandSz = 2;
const uint32_t kRegBinary = 3;
const uint32_t kRegDword = 4;
const uint32_t kRegMultiSz = 7;

// A registry value of one recognised type, built from the bytes the registry
// returned. The base class holds no content.
class RegistryValue {
public:
    explicit RegistryValue(uint32_t valueType) : type(valueType) {}
    virtual ~RegistryValue();
    virtual const unsigned char* Data() const;
    virtual size_t Size() const;
    virtual bool IsEmpty() const;
    virtual void Clear();
    // True when `other` has the same type and equal content bytes.
    virtual bool Equals(const RegistryValue& other) const;
    // A new copy on the heap, owned by the caller.
    virtual RegistryValue* Clone() const = 0;

    const uint32_t type;

protected:
    RegistryValue(const RegistryValue& other) : type(other.type) {}
    bool HasSameContent(const RegistryValue& other) const;

private:
    RegistryValue& operator=(const RegistryValue&);
};

// REG_SZ: the bytes up to the first NUL, or all of them when there is none.
class RegistryStringValue : public RegistryValue {
public:
    RegistryStringValue(const unsigned char* bytes, size_t size);
    const String& GetText() const { return m_strText; }

    const unsigned char* Data() const override;
    size_t Size() const override;
    bool IsEmpty() const override;
    void Clear() override;
    bool Equals(const RegistryValue& other) const override;
    RegistryValue* Clone() const override;

protected:
    RegistryStringValue(uint32_t valueType, const unsigned char* bytes, size_t size);

private:
    String m_strText;
};

// REG_EXPAND_SZ: read as REG_SZ; references such as %TEMP% stay unexpanded.
class RegistryExpandStringValue : public RegistryStringValue {
public:
    RegistryExpandStringValue(const unsigned char* bytes, size_t size);
    RegistryValue* Clone() const override;
};

// REG_BINARY: the bytes as they are.
class RegistryBinaryValue : public RegistryValue {
public:
    RegistryBinaryValue(const unsigned char* bytes, size_t size);

    const unsigned char* Data() const override;
    size_t Size() const override;
    bool IsEmpty() const override;
    void Clear() override;
    bool Equals(const RegistryValue& other) const override;
    RegistryValue* Clone() const override;

private:
    ByteArray m_bytes;
};

// REG_DWORD: the first four bytes, little-endian; 0 when there are fewer.
// The content is the number itself, four bytes in the machine's order, and is
// never empty.
class RegistryDwordValue : public RegistryValue {
public:
    RegistryDwordValue(const unsigned char* bytes, size_t size);
    uint32_t GetNumber() const { return m_nNumber; }

    const unsigned char* Data() const override;
    size_t Size() const override;
    bool Equals(const RegistryValue& other) const override;
    RegistryValue* Clone() const override;

private:
    uint32_t m_nNumber;
};

// REG_MULTI_SZ: a list of strings. Its content is the list in registry form,
// each string followed by a NUL and one more NUL after the last; an empty
// list has no content bytes at all.
class RegistryMultiStringValue : public RegistryValue {
public:
    RegistryMultiStringValue(const unsigned char* bytes, size_t size);
    const StringList& GetStrings() const { return m_strings; }

    const unsigned char* Data() const override;
    size_t Size() const override;
    bool IsEmpty() const override;
    void Clear() override;
    bool Equals(const RegistryValue& other) const override;
    RegistryValue* Clone() const override;

private:
    RegistryMultiStringValue(const RegistryMultiStringValue& other);
    void WriteForm();

    StringList m_strings;
    ByteArray m_form;
};

// Whether `value` says yes, as a flag such as "Installed" does: it holds
// more than no bytes, only zero bytes (a REG_DWORD 0, an empty text or list)
// or the text "0". Null (no value, or a type not represented) says no.
bool IsAffirmativeValue(const RegistryValue* value);

// The typed value for `type` built from `size` bytes, owned by the caller;
// null for a type that is not represented (REG_NONE, REG_LINK, ...).
RegistryValue* CreateRegistryValue(uint32_t type, const unsigned char* bytes, size_t size);

#endif
