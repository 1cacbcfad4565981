/*
 * Reads and writes the version resource as a tree of nodes, and edits its fixed version and named
 * texts. Each node is stored as a 16-bit total length, value length and type, a zero-terminated
 * UTF-16 key, padding to a multiple of 4, the value, and then its children, each aligned to 4.
 * ParseVersionNode and WriteVersionNode walk this layout recursively. SetFixedVersion and
 * GetFixedVersion use fixed offsets into the root's value, up to byte 24. ParseVersion and
 * ShownVersion convert between text and the four 16-bit parts.
 */
#include "tools/setuppack/VersionResource.h"

#include "tools/setuppack/ByteFields.h"

#include <algorithm>

namespace {

// Rounds up to a multiple of 4: 5 becomes 8, and 8 stays 8.
size_t Align4(size_t n) {
    return (n + 3) & ~size_t(3);
}

} // namespace

bool ParseVersionNode(const std::vector<uint8_t>& data, size_t at, size_t end, VersionNode& node,
                      size_t& next, int depth) {
    // The depth limit bounds recursion on deeply nested data; every node needs at least its 6-byte
    // header.
    if (depth > 8 || at + 6 > end)
        return false;
    size_t length = Get16(data, at);
    // The stated length must cover the header and stay within the parent's end, so a child can
    // never reach past its parent.
    if (length < 6 || length > end - at)
        return false;
    size_t nodeEnd = at + length;
    node.valueLength = uint16_t(Get16(data, at + 2));
    node.type = uint16_t(Get16(data, at + 4));
    size_t p = at + 6;
    for (;;) {
        if (p + 2 > nodeEnd)
            return false;
        char16_t c = char16_t(Get16(data, p));
        p += 2;
        if (!c)
            break;
        node.key.push_back(c);
    }
    p = Align4(p);
    // For text nodes valueLength counts UTF-16 characters, so type 1 with valueLength 6 means 12
    // bytes. The result is clipped to what is left of the node, so a stated length that is too
    // large still parses.
    size_t valueBytes = node.type == 1 ? size_t(node.valueLength) * 2 : node.valueLength;
    valueBytes = std::min(valueBytes, nodeEnd > p ? nodeEnd - p : 0);
    if (valueBytes)
        node.value.assign(data.begin() + p, data.begin() + p + valueBytes);
    p = Align4(p + valueBytes);
    // Whatever follows the value up to the node's end is read as children; fewer than 6 leftover
    // bytes are passed over as padding.
    while (p + 6 <= nodeEnd) {
        VersionNode child;
        size_t after;
        if (!ParseVersionNode(data, p, nodeEnd, child, after, depth + 1))
            return false;
        node.children.push_back(child);
        p = Align4(after);
    }
    // next is the unaligned end of the node; the caller aligns it before reading a sibling.
    next = nodeEnd;
    return true;
}

void WriteVersionNode(const VersionNode& node, std::vector<uint8_t>& out) {
    size_t start = out.size();
    // This is a placeholder for the total length, which is known only after the children are
    // written.
    Append16(out, 0);
    Append16(out, node.valueLength);
    Append16(out, node.type);
    for (char16_t c : node.key)
        Append16(out, c);
    Append16(out, 0);
    out.resize(Align4(out.size()), 0);
    out.insert(out.end(), node.value.begin(), node.value.end());
    for (const VersionNode& child : node.children) {
        // Padding goes before each child and not after the last one, so the node's length ends
        // exactly where its last child ends.
        out.resize(Align4(out.size()), 0);
        WriteVersionNode(child, out);
    }
    size_t length = out.size() - start;
    out[start] = uint8_t(length);
    out[start + 1] = uint8_t(length >> 8);
}

VersionNode* ChildNode(VersionNode& node, const std::u16string& key) {
    for (VersionNode& child : node.children)
        if (child.key == key)
            return &child;
    return nullptr;
}

// The text is stored with a terminating zero, and valueLength counts it: "1.0" gives valueLength 4
// and 8 bytes of value.
void SetVersionString(VersionNode& table, const std::u16string& key, const std::u16string& text) {
    VersionNode* entry = ChildNode(table, key);
    if (!entry) {
        table.children.push_back(VersionNode());
        entry = &table.children.back();
        entry->key = key;
    }
    entry->type = 1;
    entry->valueLength = uint16_t(text.size() + 1);
    entry->value.clear();
    for (char16_t c : text)
        Append16(entry->value, c);
    Append16(entry->value, 0);
}

// Every child with that key is removed, not just the first.
void RemoveVersionString(VersionNode& table, const std::u16string& key) {
    table.children.erase(std::remove_if(table.children.begin(), table.children.end(),
                                        [&](const VersionNode& n) { return n.key == key; }),
                         table.children.end());
}

// The same version goes into both the file version (bytes 8 to 15) and the product version (bytes
// 16 to 23). For example, 1.62.0.5027 gives high 0x0001003E and low 0x000013A3.
void SetFixedVersion(VersionNode& root, const uint16_t parts[4]) {
    uint32_t high = (uint32_t(parts[0]) << 16) | parts[1];
    uint32_t low = (uint32_t(parts[2]) << 16) | parts[3];
    Put32(root.value, 8, high);
    Put32(root.value, 12, low);
    Put32(root.value, 16, high);
    Put32(root.value, 20, low);
}

// Only the file version, at bytes 8 to 15, is read.
void GetFixedVersion(const VersionNode& root, uint16_t parts[4]) {
    uint32_t high = Get32(root.value, 8), low = Get32(root.value, 12);
    parts[0] = uint16_t(high >> 16);
    parts[1] = uint16_t(high);
    parts[2] = uint16_t(low >> 16);
    parts[3] = uint16_t(low);
}

bool ParseVersion(const std::string& text, uint16_t parts[4], std::string* problem) {
    for (int i = 0; i < 4; ++i)
        parts[i] = 0;
    // A lone "v" is kept, so it then fails as text with no number.
    size_t at = text.size() > 1 && (text[0] == 'v' || text[0] == 'V') ? 1 : 0;
    auto isDigit = [&](size_t i) { return i < text.size() && text[i] >= '0' && text[i] <= '9'; };
    if (!isDigit(at)) {
        if (problem)
            *problem = "no version number at its start";
        return false;
    }
    for (int count = 0; count < 4 && isDigit(at); ++count) {
        uint32_t value = 0;
        size_t digits = 0;
        // Digits past the sixth are counted but not added, so value cannot overflow. More than
        // five digits is refused even when the value is small, as with "000001".
        for (; isDigit(at); ++at, ++digits)
            if (digits < 6)
                value = value * 10 + uint32_t(text[at] - '0');
        if (digits > 5 || value > 0xFFFF) {
            if (problem)
                *problem = "part " + std::to_string(count + 1) + " is above 65535";
            return false;
        }
        parts[count] = uint16_t(value);
        // A dot leads on to the next part. Anything else ends the parse and is ignored, such as
        // "-rc1", and a fifth part is never read.
        if (at < text.size() && text[at] == '.')
            ++at;
        else
            break;
    }
    return true;
}

std::string ShownVersion(const uint16_t parts[4]) {
    std::string shown = std::to_string(parts[0]) + "." + std::to_string(parts[1]);
    for (int i = 2; i < 4; ++i)
        if (parts[i])
            shown += "." + std::to_string(parts[i]);
    return shown;
}
