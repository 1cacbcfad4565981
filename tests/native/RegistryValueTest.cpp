/*
 * Checks the registry value classes built by CreateRegistryValue from a type code and raw stored
 * bytes. Each test reads a value back through its type's getter (GetText, GetNumber, GetStrings)
 * and through the shared Data, Size, IsEmpty, Clear, Equals and Clone. The helpers B, Make and
 * Content move between literal bytes and values without losing embedded NULs. Table-driven cases
 * show how strings stop at a NUL, how DWORDs take four little-endian bytes and how multi-strings
 * keep only properly ended entries. The last tests cover the base class defaults, the refused type
 * codes and IsAffirmativeValue.
 */
#include "reglink/RegistryValue.h"

#include <gtest/gtest.h>

#include <cstring>
#include <memory>
#include <string>
#include <vector>

// Owns the raw pointer that CreateRegistryValue and Clone return, so each value is freed and a
// null result tests false in ASSERT_TRUE.
typedef std::unique_ptr<RegistryValue> ValuePtr;

// The bytes of a literal, embedded NULs included, without the closing NUL.
template <size_t N> static std::string B(const char (&bytes)[N]) {
    // N counts the literal's closing NUL, so N - 1 keeps every written byte: B("a\0b") has N = 4
    // and gives the three bytes a, NUL, b, where building from the pointer alone would stop at the
    // first NUL.
    return std::string(bytes, N - 1);
}

static ValuePtr Make(uint32_t type, const std::string& bytes) {
    // Passing data() together with size() lets embedded NULs and a zero-length input reach the
    // factory unchanged.
    return ValuePtr(CreateRegistryValue(type, (const unsigned char*)bytes.data(), bytes.size()));
}

static std::string Content(const RegistryValue& value) {
    // A zero Size returns an empty string without reading Data, which the base class reports as
    // null (see BaseClassHoldsNoContent).
    return value.Size() ? std::string((const char*)value.Data(), value.Size()) : std::string();
}

struct StringCase {
    uint32_t type;
    std::string stored;
    std::string text;
};

TEST(RegistryValue, StringsStopAtTheFirstNulOrTakeAllBytes) {
    // Reading stops at the first NUL ("abc\0def\0" gives "abc" from index 3), takes every byte
    // when there is no NUL ("abc") and gives empty text when the first byte is NUL.
    const StringCase cases[] = {
        {kRegSz, B("abc\0def\0"), "abc"},
        {kRegSz, "abc", "abc"},
        {kRegSz, "", ""},
        {kRegSz, B("\0abc"), ""},
        {kRegSz, "caf\xe9", "caf\xe9"}, // code page bytes as they are
        {kRegExpandSz, B("%ProgramFiles%\\Example\\index.htm\0"),
         "%ProgramFiles%\\Example\\index.htm"},
    };
    for (const StringCase& c : cases) {
        SCOPED_TRACE(c.text);
        ValuePtr value = Make(c.type, c.stored);
        ASSERT_TRUE(value);
        EXPECT_EQ(value->type, c.type);
        // c_str() is compared as a C string, so only GetText's characters before its first NUL
        // count here.
        EXPECT_EQ(static_cast<RegistryStringValue&>(*value).GetText().c_str(), c.text);
        // Data holds only the text with no terminator: for "abc\0def\0" Size is 3, not 8.
        EXPECT_EQ(Content(*value), c.text);
        EXPECT_EQ(value->IsEmpty(), c.text.empty());
        value->Clear();
        EXPECT_TRUE(value->IsEmpty());
        EXPECT_EQ(value->Size(), 0u);
    }
}

TEST(RegistryValue, BinaryKeepsEveryByte) {
    // The length 5 must be given because the literal starts with a NUL; the NUL and 0xff bytes
    // would expose any handling that treats the data as text.
    const std::string stored("\x00\xff\x00x\x01", 5);
    ValuePtr value = Make(kRegBinary, stored);
    ASSERT_TRUE(value);
    EXPECT_EQ(value->type, kRegBinary);
    EXPECT_EQ(Content(*value), stored);
    EXPECT_FALSE(value->IsEmpty());
    value->Clear();
    EXPECT_TRUE(value->IsEmpty());
    EXPECT_EQ(value->Size(), 0u);
    // A zero-byte binary value counts as empty, unlike a DWORD, whose Size stays 4.
    EXPECT_TRUE(Make(kRegBinary, "")->IsEmpty());
}

struct DwordCase {
    std::string stored;
    uint32_t number;
};

TEST(RegistryValue, DwordReadsFourBytesLittleEndianOrZero) {
    // 0x12345678 is stored lowest byte first as 78 56 34 12; fewer than four bytes read as 0
    // rather than as a partial number.
    const DwordCase cases[] = {
        {"\x78\x56\x34\x12", 0x12345678},
        {"\xff\xff\xff\xff", 0xffffffff},
        {B("\x01\x00\x00\x00\x02"), 1}, // bytes past the fourth are ignored
        {"\x78\x56\x34", 0},            // too short
        {"", 0},
    };
    for (const DwordCase& c : cases) {
        SCOPED_TRACE(c.number);
        ValuePtr value = Make(kRegDword, c.stored);
        ASSERT_TRUE(value);
        EXPECT_EQ(value->type, kRegDword);
        EXPECT_EQ(static_cast<RegistryDwordValue&>(*value).GetNumber(), c.number);
        // Size is 4 even for the empty and too-short inputs, so a DWORD value always carries a
        // number.
        ASSERT_EQ(value->Size(), 4u);
        uint32_t content;
        std::memcpy(&content, value->Data(), 4);
        // The bytes copied from Data match GetNumber, so Data holds the number in host byte order
        // rather than the stored bytes.
        EXPECT_EQ(content, c.number);
        EXPECT_FALSE(value->IsEmpty());
        value->Clear(); // a number has nothing to remove
        EXPECT_EQ(static_cast<RegistryDwordValue&>(*value).GetNumber(), c.number);
        // A DWORD never reports empty, not even after Clear.
        EXPECT_FALSE(value->IsEmpty());
    }
}

struct MultiCase {
    std::string stored;
    std::vector<std::string> strings;
};

// Builds the canonical stored form: each string followed by a NUL, then one more NUL closing the
// list, except that an empty list stays zero bytes. {"a", "b"} gives a, NUL, b, NUL, NUL: five
// bytes.
static std::string RegistryForm(const std::vector<std::string>& strings) {
    std::string form;
    for (const std::string& s : strings)
        form += s + '\0';
    return strings.empty() ? form : form + '\0';
}

TEST(RegistryValue, MultiStringScanKeepsOnlyStringsEndingInsideTheData) {
    // Each expectation follows one rule: a string is kept only when its ending NUL is not the last
    // byte. For "a\0b\0" the NUL after b is the last byte, so b is dropped. For "\0\0" the first
    // empty string is kept and the second is dropped.
    const MultiCase cases[] = {
        {B("a\0b\0\0"), {"a", "b"}},
        {B("one\0\0two\0\0"), {"one", "", "two"}}, // empty entry inside
        {B("a\0\0\0"), {"a", ""}},
        {B("\0\0"), {""}},
        {B("a\0b\0"), {"a"}}, // no closing NUL: the last string is dropped
        {B("a\0b"), {"a"}},   // the last string runs to the end
        {B("a\0"), {}},
        {"ab", {}},
        {B("\0"), {}},
        {"", {}},
    };
    for (const MultiCase& c : cases) {
        SCOPED_TRACE(testing::PrintToString(c.stored));
        ValuePtr value = Make(kRegMultiSz, c.stored);
        ASSERT_TRUE(value);
        EXPECT_EQ(value->type, kRegMultiSz);
        const StringList& list = static_cast<RegistryMultiStringValue&>(*value).GetStrings();
        std::vector<std::string> strings;
        for (size_t i = 0; i < list.GetCount(); ++i)
            strings.push_back(std::string(list[i].c_str(), list[i].GetLength()));
        EXPECT_EQ(strings, c.strings);
        // Data is rebuilt in canonical form from the kept strings, so the stored "a\0b\0" comes
        // back as "a\0\0".
        EXPECT_EQ(Content(*value), RegistryForm(c.strings));
        EXPECT_EQ(value->IsEmpty(), c.strings.empty());
        value->Clear();
        EXPECT_TRUE(value->IsEmpty());
        EXPECT_EQ(value->Size(), 0u);
        // list is a reference into the value, so Clear empties it in place.
        EXPECT_EQ(list.GetCount(), 0u);
    }
}

TEST(RegistryValue, MultiStringHoldsManyStrings) {
    std::string stored;
    // One hundred NUL-ended entries plus the closing NUL are already canonical, so Content must
    // return the stored bytes exactly.
    for (int i = 0; i < 100; ++i)
        stored += "entry" + std::to_string(i) + '\0';
    stored += '\0';
    ValuePtr value = Make(kRegMultiSz, stored);
    const StringList& list = static_cast<RegistryMultiStringValue&>(*value).GetStrings();
    ASSERT_EQ(list.GetCount(), 100u);
    EXPECT_STREQ(list[0].c_str(), "entry0");
    EXPECT_STREQ(list[99].c_str(), "entry99");
    EXPECT_EQ(Content(*value), stored);
}

struct EqualsCase {
    uint32_t leftType;
    std::string left;
    uint32_t rightType;
    std::string right;
    bool equal;
};

TEST(RegistryValue, EqualsComparesTypeAndContent) {
    // Equality uses the type and the parsed content, not the stored bytes. Bytes after a string's
    // NUL, after a DWORD's fourth byte or after the last closed multi-string entry are ignored,
    // and a two-byte DWORD equals an all-zero one because both read as 0.
    const EqualsCase cases[] = {
        {kRegSz, "abc", kRegSz, "abc", true},
        {kRegSz, B("abc\0x"), kRegSz, "abc", true}, // same text
        {kRegSz, "abc", kRegSz, "abd", false},
        {kRegSz, "abc", kRegSz, "ab", false},
        {kRegSz, "", kRegSz, "", true},
        {kRegSz, "abc", kRegExpandSz, "abc", false},
        {kRegExpandSz, "%TEMP%", kRegExpandSz, "%TEMP%", true},
        {kRegSz, "abc", kRegBinary, "abc", false},
        {kRegBinary, B("a\0b"), kRegBinary, B("a\0b"), true},
        {kRegBinary, B("a\0b"), kRegBinary, "a", false},
        {kRegBinary, "", kRegBinary, "", true},
        {kRegDword, B("\x01\x00\x00\x00"), kRegDword, B("\x01\x00\x00\x00\x09"), true},
        {kRegDword, B("\x01\x00"), kRegDword, std::string(4, '\0'), true}, // both 0
        {kRegDword, B("\x01\x00\x00\x00"), kRegDword, B("\x02\x00\x00\x00"), false},
        {kRegDword, B("\x01\x00\x00\x00"), kRegBinary, B("\x01\x00\x00\x00"), false},
        {kRegMultiSz, B("a\0b\0\0"), kRegMultiSz, B("a\0b\0c"), true}, // c is dropped
        {kRegMultiSz, B("a\0b\0\0"), kRegMultiSz, B("a\0\0"), false},
        {kRegMultiSz, B("a\0b\0\0"), kRegBinary, B("a\0b\0\0"), false},
    };
    for (const EqualsCase& c : cases) {
        SCOPED_TRACE(testing::PrintToString(c.left) + " / " + testing::PrintToString(c.right));
        ValuePtr left = Make(c.leftType, c.left);
        ValuePtr right = Make(c.rightType, c.right);
        EXPECT_EQ(left->Equals(*right), c.equal);
        // Both directions are checked, so the comparison must give the same answer whichever
        // concrete type is on the left.
        EXPECT_EQ(right->Equals(*left), c.equal);
    }
}

TEST(RegistryValue, CloneIsAnEqualIndependentCopy) {
    const std::pair<uint32_t, std::string> originals[] = {
        {kRegSz, "http://www.example.com/"}, {kRegExpandSz, "%TEMP%\\setup"},
        {kRegBinary, B("\x01\x00\x02")},     {kRegDword, B("\x2a\x00\x00\x00")},
        {kRegMultiSz, B("a\0bc\0\0")},
    };
    for (const auto& original : originals) {
        SCOPED_TRACE(original.first);
        ValuePtr value = Make(original.first, original.second);
        ValuePtr copy(value->Clone());
        ASSERT_TRUE(copy);
        EXPECT_EQ(copy->type, value->type);
        EXPECT_TRUE(copy->Equals(*value));
        // Different Data pointers show that the copy has its own buffer.
        EXPECT_NE(copy->Data(), value->Data());
        std::string before = Content(*value);
        // Clearing the original and then destroying it must leave the copy's bytes as they were.
        value->Clear();
        EXPECT_EQ(Content(*copy), before);
        value.reset();
        EXPECT_EQ(Content(*copy), before); // still readable with the original gone
    }
}

// A value with nothing but the base class's own operations.
class BareValue : public RegistryValue {
public:
    BareValue() : RegistryValue(kRegBinary) {}
    // Clone is the only override, so every other call in the next test reaches the base class's
    // own implementation.
    RegistryValue* Clone() const override { return new BareValue; }
};

TEST(RegistryValue, BaseClassHoldsNoContent) {
    BareValue bare;
    EXPECT_EQ(bare.Data(), nullptr);
    EXPECT_EQ(bare.Size(), 0u);
    // With no data and zero size the base still does not report empty.
    EXPECT_FALSE(bare.IsEmpty());
    bare.Clear();
    // The base Equals is false even for the same object, so equality exists only in the derived
    // classes.
    EXPECT_FALSE(bare.Equals(bare));
    EXPECT_FALSE(bare.Equals(*Make(kRegBinary, "")));
}

TEST(RegistryValue, UnrepresentedTypesGiveNoValue) {
    // REG_NONE, REG_DWORD_BIG_ENDIAN, REG_LINK, REG_RESOURCE_LIST,
    // REG_FULL_RESOURCE_DESCRIPTOR, REG_RESOURCE_REQUIREMENTS_LIST, REG_QWORD.
    for (uint32_t type : {0u, 5u, 6u, 8u, 9u, 10u, 11u, 0xffffffffu}) {
        SCOPED_TRACE(type);
        // Each of these type codes gives null, even with eight bytes of data available.
        EXPECT_FALSE(Make(type, "\x01\x02\x03\x04\x05\x06\x07\x08"));
    }
    // With null data and size zero, type 0 still gives null, while each of the five handled types
    // builds a value of its own type.
    EXPECT_FALSE(CreateRegistryValue(0, nullptr, 0));
    for (uint32_t type : {kRegSz, kRegExpandSz, kRegBinary, kRegDword, kRegMultiSz})
        EXPECT_EQ(ValuePtr(CreateRegistryValue(type, nullptr, 0))->type, type);
}

// A detection's registry value says "present" unless it is unset, zero or
// empty in any of its types' ways.
TEST(RegistryValue, AffirmativeUnlessNothingZeroOrTextZero) {
    // Each case pairs a stored value with the answer IsAffirmativeValue must give. A DWORD is
    // false here only when it reads as 0, the two-byte value included. A string is false only as
    // "0" or empty, so "00" is true. Binary zero bytes 00 00 are false while 00 02 is true. A
    // multi-string holding one empty entry is false.
    struct Case {
        uint32_t type;
        std::string stored;
        bool affirmative;
    } cases[] = {
        {kRegDword, B("\x01\x00\x00\x00"), true},
        {kRegDword, B("\x00\x01\x00\x00"), true},
        {kRegDword, B("\x00\x00\x00\x00"), false},
        {kRegDword, B("\x01\x00"), false}, // too short: read as 0
        {kRegSz, B("1\0"), true},
        {kRegSz, B("14.30.30704\0"), true},
        {kRegSz, B("0\0"), false},
        {kRegSz, B("00\0"), true},
        {kRegSz, B("\0"), false},
        {kRegExpandSz, B("%SystemRoot%\0"), true},
        {kRegBinary, B(""), false},
        {kRegBinary, B("\x00\x00"), false},
        {kRegBinary, B("\x00\x02"), true},
        {kRegMultiSz, B("\0\0"), false},
        {kRegMultiSz, B("a\0\0"), true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.type << " " << testing::PrintToString(c.stored));
        ValuePtr value = Make(c.type, c.stored);
        ASSERT_TRUE(value);
        EXPECT_EQ(c.affirmative, IsAffirmativeValue(value.get()));
    }
    // A null pointer gives false.
    EXPECT_FALSE(IsAffirmativeValue(nullptr));
}
