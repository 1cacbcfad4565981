#ifndef SETUPPACK_BYTEFIELDS_H
#define SETUPPACK_BYTEFIELDS_H

#include "base/LittleEndian.h"

#include <cstddef>
#include <cstdint>
#include <vector>

// Little-endian fields of a byte vector (base/LittleEndian.h), as the
// resource writer and the branding read and write PE structures.

inline uint32_t Get16(const std::vector<uint8_t>& b, size_t at) {
    return ReadLittle16(&b[at]);
}

inline uint32_t Get32(const std::vector<uint8_t>& b, size_t at) {
    return static_cast<uint32_t>(ReadLittle32(&b[at]));
}

inline void Put16(std::vector<uint8_t>& b, size_t at, uint32_t v) {
    WriteLittle16(&b[at], v);
}

inline void Put32(std::vector<uint8_t>& b, size_t at, uint32_t v) {
    WriteLittle32(&b[at], v);
}

inline void Append16(std::vector<uint8_t>& b, uint32_t v) {
    b.push_back(uint8_t(v));
    b.push_back(uint8_t(v >> 8));
}

#endif
