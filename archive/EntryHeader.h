#ifndef ARCHIVE_ENTRYHEADER_H
#define ARCHIVE_ENTRYHEADER_H

#include "base/LittleEndian.h"

// Layout of one archive entry header; all integers little-endian:
//   0  signature (16)   16 headerLength (2)   18 flags (2)
//   20 dataLength (4)   24 chunkIndex (2)     26 name, NUL-terminated (chunk 0 only)
// The data follows the header: the file's bytes, or a compressed block made of
// the uncompressed length (4) and one complete zlib stream.

const unsigned kMinHeaderLength = 26;
const unsigned kMaxHeaderLength = 286;
// The longest header plus two bytes that stay zero, so a name is always terminated.
const unsigned kHeaderBufferSize = 288;
const unsigned kMaxNameLength = kMaxHeaderLength - kMinHeaderLength - 1;

const unsigned kHeaderLengthOffset = 16;
const unsigned kFlagsOffset = 18;
const unsigned kDataLengthOffset = 20;
const unsigned kChunkIndexOffset = 24;
const unsigned kNameOffset = 26;

const unsigned kFlagCompressed = 0x0001;

// The packer cuts files into chunks of this many bytes; the reader refuses
// larger declarations as damaged instead of allocating what they ask for.
const unsigned kChunkSize = 65536;
const unsigned kBlockPrefixSize = 4;
// zlib's compressBound(kChunkSize): the most a zlib stream of one chunk takes.
const unsigned kMaxStreamLength = kChunkSize + (kChunkSize >> 12) + (kChunkSize >> 14) + 13;
const unsigned kMaxBlockLength = kBlockPrefixSize + kMaxStreamLength;

// Field access on a header buffer.
inline unsigned HeaderLength(const unsigned char* header) {
    return ReadLittle16(header + kHeaderLengthOffset);
}
inline unsigned HeaderFlags(const unsigned char* header) {
    return ReadLittle16(header + kFlagsOffset);
}
inline unsigned long HeaderDataLength(const unsigned char* header) {
    return ReadLittle32(header + kDataLengthOffset);
}
inline unsigned HeaderChunkIndex(const unsigned char* header) {
    return ReadLittle16(header + kChunkIndexOffset);
}
inline const char* HeaderName(const unsigned char* header) {
    return (const char*)header + kNameOffset;
}

#endif
