#ifndef SETUPPACK_STRINGTABLE_H
#define SETUPPACK_STRINGTABLE_H

#include <cstdint>
#include <string>
#include <vector>

// One block of a string table resource: 16 strings, each a count of UTF-16
// code units and the units; block N holds strings 16 * (N - 1) to 16 * N - 1.
typedef std::vector<std::u16string> StringBlock;

StringBlock DecodeStringBlock(const std::vector<uint8_t>& data);
std::vector<uint8_t> EncodeStringBlock(const StringBlock& block);

#endif
