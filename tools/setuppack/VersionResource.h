#ifndef SETUPPACK_VERSIONRESOURCE_H
#define SETUPPACK_VERSIONRESOURCE_H

#include <cstdint>
#include <string>
#include <vector>

// The version resource: a tree of nodes, each a key, a value and children.
// The root's value is the fixed part (VS_FIXEDFILEINFO); below it,
// StringFileInfo holds tables of named texts.
struct VersionNode {
    std::u16string key;
    uint16_t type = 0;        // 1: the value is text
    uint16_t valueLength = 0; // as stored: characters for text, bytes otherwise
    std::vector<uint8_t> value;
    std::vector<VersionNode> children;
};

const uint32_t kFixedVersionSignature = 0xFEEF04BDu;
const size_t kFixedVersionSize = 52;

// Reads the node at `at`, which must end by `end`; `next` is where it ends.
bool ParseVersionNode(const std::vector<uint8_t>& data, size_t at, size_t end, VersionNode& node,
                      size_t& next, int depth = 0);
void WriteVersionNode(const VersionNode& node, std::vector<uint8_t>& out);

VersionNode* ChildNode(VersionNode& node, const std::u16string& key);
// Sets a named text of a string table, adding it when missing.
void SetVersionString(VersionNode& table, const std::u16string& key, const std::u16string& text);
void RemoveVersionString(VersionNode& table, const std::u16string& key);
// The fixed file and product version, A.B.C.D.
void SetFixedVersion(VersionNode& root, const uint16_t parts[4]);
void GetFixedVersion(const VersionNode& root, uint16_t parts[4]);

// The fixed version A.B.C.D of a version as release engineers write it: the
// leading numbers of "4.7.2-rc1", "v4.7.2", "2.3" or "1.2.3.4.5" (at most
// four; a leading v or V is passed over); parts not given are 0. False, with
// the reason in `problem`, when the text opens with no number or a number is
// above 65535.
bool ParseVersion(const std::string& text, uint16_t parts[4], std::string* problem = nullptr);

// The version as the launcher's greeting shows it: A.B, then C and D unless
// zero (1.62.0.5027 shows as "1.62.5027").
std::string ShownVersion(const uint16_t parts[4]);

#endif
