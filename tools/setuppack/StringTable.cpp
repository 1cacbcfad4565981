/*
 * Converts one string table block between its stored bytes and its 16 strings, each stored as a
 * count of UTF-16 units followed by those units.
 */
#include "tools/setuppack/StringTable.h"

#include "tools/setuppack/ByteFields.h"

StringBlock DecodeStringBlock(const std::vector<uint8_t>& data) {
    StringBlock block(16);
    size_t at = 0;
    // Data that ends early leaves the remaining strings short or empty instead of failing, so the
    // block always has 16 entries.
    for (size_t i = 0; i < 16 && at + 2 <= data.size(); ++i) {
        size_t length = Get16(data, at);
        at += 2;
        for (size_t k = 0; k < length && at + 2 <= data.size(); ++k, at += 2)
            block[i].push_back(char16_t(Get16(data, at)));
    }
    return block;
}

std::vector<uint8_t> EncodeStringBlock(const StringBlock& block) {
    std::vector<uint8_t> data;
    for (const std::u16string& text : block) {
        Append16(data, uint32_t(text.size()));
        for (char16_t c : text)
            Append16(data, c);
    }
    return data;
}
