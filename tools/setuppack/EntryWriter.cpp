/*
 * Builds the bytes of one archive entry header. The signature is unmasked from its stored form.
 * Header length, flags, data length and chunk index are written little-endian at fixed offsets,
 * and for the first chunk the name and its NUL follow.
 */
#include "tools/setuppack/EntryWriter.h"

#include "archive/EntryHeader.h"
#include "archive/EntrySignature.h"

#include <stdexcept>

std::string PlainEntrySignature() {
    std::string signature(kEntrySignatureSize, '\0');
    for (unsigned i = 0; i < kEntrySignatureSize; ++i)
        signature[i] = static_cast<char>(kMaskedEntrySignature[i] ^ kEntrySignatureMask);
    return signature;
}

void AppendEntryHeader(std::vector<uint8_t>& out, unsigned flags, uint32_t dataLength,
                       unsigned chunkIndex, const std::string& name) {
    // Only chunk 0 carries the name, plus one byte for its NUL. The zero-filled buffer supplies
    // that NUL, since only name.size() bytes are copied into it.
    size_t nameBytes = chunkIndex == 0 ? name.size() + 1 : 0;
    if (nameBytes > kMaxHeaderLength - kMinHeaderLength)
        throw std::length_error("entry name longer than the header can hold");
    unsigned char header[kHeaderBufferSize] = {};
    std::string signature = PlainEntrySignature();
    signature.copy(reinterpret_cast<char*>(header), kEntrySignatureSize);
    WriteLittle16(header + kHeaderLengthOffset,
                  static_cast<unsigned>(kMinHeaderLength + nameBytes));
    WriteLittle16(header + kFlagsOffset, flags);
    WriteLittle32(header + kDataLengthOffset, dataLength);
    WriteLittle16(header + kChunkIndexOffset, chunkIndex);
    if (nameBytes)
        name.copy(reinterpret_cast<char*>(header + kNameOffset), name.size());
    // Only the used part of the buffer is appended: for the name "a.msi" that is kMinHeaderLength
    // plus 6 bytes.
    out.insert(out.end(), header, header + kMinHeaderLength + nameBytes);
}
