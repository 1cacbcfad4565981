#ifndef SETUPPACK_ENTRYWRITER_H
#define SETUPPACK_ENTRYWRITER_H

#include <cstdint>
#include <string>
#include <vector>

// Appends one entry header: signature, header length, flags, data length,
// chunk index and, for chunk 0, the NUL-terminated name. Continuation
// entries (chunkIndex above 0) carry no name and a header of 26 bytes.
void AppendEntryHeader(std::vector<uint8_t>& out, unsigned flags, uint32_t dataLength,
                       unsigned chunkIndex, const std::string& name);

// The plain entry signature, for searching.
std::string PlainEntrySignature();

#endif
