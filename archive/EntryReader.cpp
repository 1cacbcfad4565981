#include "archive/EntryReader.h"

#include "archive/EntryHeader.h"
#include "archive/EntrySignature.h"
#include "base/XCalloc.h"

#include <stdlib.h>
#include <string.h>
#include <zlib.h>

static bool FindSignature(FILE* stream) {
    unsigned matched = 0;
    while (!feof(stream)) {
        // A read error ends the archive just as the end of the file does.
        if (ferror(stream))
            return false;
        int c = fgetc(stream);
        if (c == EOF)
            continue;
        if ((unsigned char)c == EntrySignature[matched]) {
            if (++matched == kEntrySignatureSize)
                return true;
        } else {
            matched = ((unsigned char)c == EntrySignature[0]) ? 1 : 0;
        }
    }
    return false;
}

int ReadEntry(FILE* stream, unsigned char* header, ByteArray& data, ByteArray& block) {
    WriteLittle32(header + kDataLengthOffset, 0);
    header[kNameOffset] = 0;

    if (!stream)
        return kEntryNoStream;
    if (feof(stream) || !FindSignature(stream))
        return kEntryRead;
    memcpy(header, EntrySignature, kEntrySignatureSize);

    if (fread(header + kHeaderLengthOffset, 1, 2, stream) != 2)
        return kEntryBadHeaderLength;
    unsigned headerLength = HeaderLength(header);
    if (headerLength < kMinHeaderLength || headerLength > kMaxHeaderLength)
        return kEntryBadHeaderLength;

    size_t rest = headerLength - kFlagsOffset;
    if (fread(header + kFlagsOffset, 1, rest, stream) != rest)
        return kEntryShortHeader;
    // The name ends with the header, even when the archive left out its NUL:
    // bytes of an earlier, longer name must not run on into this one.
    header[headerLength] = 0;

    unsigned long dataLength = HeaderDataLength(header);
    bool compressed = (HeaderFlags(header) & kFlagCompressed) != 0;
    // No chunk the packer writes is larger; a larger declaration is damage,
    // and must not make the reader allocate what it asks for.
    if (dataLength > (compressed ? kMaxBlockLength : kChunkSize))
        return kEntryShortData;

    ByteArray& target = compressed ? block : data;
    target.SetSize(dataLength);
    if (fread(target.Data(), 1, dataLength, stream) != dataLength)
        return kEntryShortData;

    if (compressed && InflateBlock(block.Data(), block.Size(), data) != kInflateDone)
        return kEntryBadBlock;
    return kEntryRead;
}

static voidpf ZlibAlloc(voidpf, uInt items, uInt size) {
    return XCalloc(items, size);
}

static void ZlibFree(voidpf, voidpf address) {
    free(address);
}

// zlib's uncompress() with the process's own allocator, which uncompress()
// gives no way to set; success and the produced length are exactly
// uncompress()'s, including its one-byte stand-in for a zero capacity.
static int Uncompress(Bytef* dest, uLong capacity, const Bytef* source, uLong sourceLength,
                      uLong* produced) {
    Byte spare[1];
    z_stream stream;
    memset(&stream, 0, sizeof(stream));
    stream.zalloc = ZlibAlloc;
    stream.zfree = ZlibFree;
    stream.next_in = (Bytef*)source;
    stream.avail_in = (uInt)sourceLength;
    int err = inflateInit(&stream);
    if (err != Z_OK)
        return err;
    stream.next_out = capacity ? dest : spare;
    stream.avail_out = capacity ? (uInt)capacity : 1;
    do {
        err = inflate(&stream, Z_NO_FLUSH);
    } while (err == Z_OK);
    *produced = capacity ? stream.total_out : 0;
    inflateEnd(&stream);
    return err == Z_STREAM_END ? Z_OK : (err == Z_NEED_DICT ? Z_DATA_ERROR : err);
}

int InflateBlock(const unsigned char* block, size_t blockLength, ByteArray& data) {
    data.Clear();
    if (!block || blockLength <= kBlockPrefixSize)
        return kInflateNoBlock;
    unsigned long expected = ReadLittle32(block);
    if (expected > kChunkSize)
        return kInflateFailed;
    data.SetSize(expected);
    uLong produced = 0;
    if (Uncompress(data.Data(), expected, block + kBlockPrefixSize,
                   (uLong)(blockLength - kBlockPrefixSize), &produced) != Z_OK)
        return kInflateFailed;
    data.SetSize(produced);
    return kInflateDone;
}
