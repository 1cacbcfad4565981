#include "archive/EntryReader.h"

#include "archive/Adler32.h"
#include "archive/ArchiveSeal.h"
#include "archive/EntryHeader.h"
#include "archive/EntrySignature.h"
#include "base/XCalloc.h"

#include <stdlib.h>
#include <string.h>
#include <zlib.h>

// Every byte the scan passes goes to `seal` too, a buffer at a time.
static bool FindSignature(FILE* stream, ArchiveSeal* seal) {
    unsigned char passed[512];
    size_t passedCount = 0;
    unsigned matched = 0;
    bool found = false;
    while (!feof(stream)) {
        // A read error ends the archive just as the end of the file does.
        if (ferror(stream))
            break;
        int c = fgetc(stream);
        if (c == EOF)
            continue;
        if (seal) {
            passed[passedCount++] = (unsigned char)c;
            if (passedCount == sizeof passed) {
                seal->Add(passed, passedCount);
                passedCount = 0;
            }
        }
        if ((unsigned char)c == EntrySignature[matched]) {
            if (++matched == kEntrySignatureSize) {
                found = true;
                break;
            }
        } else {
            matched = ((unsigned char)c == EntrySignature[0]) ? 1 : 0;
        }
    }
    if (seal) {
        seal->Add(passed, passedCount);
        if (found)
            seal->SignatureAdded();
    }
    return found;
}

int ReadEntry(FILE* stream, unsigned char* header, ByteArray& data, ByteArray& block,
              ArchiveSeal* seal) {
    WriteLittle16(header + kFlagsOffset, 0);
    WriteLittle32(header + kDataLengthOffset, 0);
    header[kNameOffset] = 0;

    if (!stream)
        return kEntryNoStream;
    if (feof(stream) || !FindSignature(stream, seal))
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
    if (seal)
        seal->AddHeader(header);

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
    if (seal)
        seal->Add(target.Data(), dataLength);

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

static unsigned long ReadBig32(const unsigned char* p) {
    return ((unsigned long)p[0] << 24) | ((unsigned long)p[1] << 16) | ((unsigned long)p[2] << 8) |
           (unsigned long)p[3];
}

// Where the decoded bytes go, and how many more fit.
struct OutputSpan {
    Bytef* next;
    uLong left;
};

// The whole stream is handed over at the start; asking for more means it
// ended too soon.
static unsigned NoMoreInput(void*, z_const unsigned char**) {
    return 0;
}

static int TakeOutput(void* context, unsigned char* bytes, unsigned length) {
    OutputSpan* span = (OutputSpan*)context;
    if (length > span->left)
        return 1;
    memcpy(span->next, bytes, length);
    span->next += length;
    span->left -= length;
    return 0;
}

// The two-byte zlib header: deflate, a window zlib can hold, a valid check,
// and no preset dictionary (which a chunk cannot supply).
static bool UsableZlibHeader(const Bytef* source) {
    unsigned method = source[0] & 0x0F;
    unsigned windowBits = (source[0] >> 4) + 8;
    bool presetDictionary = (source[1] & 0x20) != 0;
    return ((source[0] << 8) | source[1]) % 31 == 0 && method == Z_DEFLATED &&
           windowBits <= MAX_WBITS && !presetDictionary;
}

// Decodes one zlib stream held whole in memory. It succeeds exactly where
// uncompress() returns Z_OK, with the same produced length, including
// uncompress()'s one-byte stand-in for a zero capacity. It runs inflateBack()
// over the raw deflate data and checks the header and the Adler-32 itself:
// that takes far less of zlib into the launcher than inflate(), whose
// resumable state machine a buffer in memory does not need, and it allocates
// with the process's own allocator, which uncompress() gives no way to set.
static bool InflateWhole(Bytef* dest, uLong capacity, const Bytef* source, uLong sourceLength,
                         uLong* produced) {
    const unsigned kHeaderSize = 2, kCheckSize = 4;
    if (sourceLength < kHeaderSize || !UsableZlibHeader(source))
        return false;

    Byte spare[1];
    OutputSpan span = {capacity ? dest : spare, capacity ? capacity : 1};
    Bytef* start = span.next;
    ByteArray window;
    window.SetSize(1u << MAX_WBITS);
    z_stream stream;
    memset(&stream, 0, sizeof(stream));
    stream.zalloc = ZlibAlloc;
    stream.zfree = ZlibFree;
    if (inflateBackInit(&stream, MAX_WBITS, window.Data()) != Z_OK)
        return false;
    stream.next_in = (Bytef*)source + kHeaderSize;
    stream.avail_in = (uInt)(sourceLength - kHeaderSize);
    int err = inflateBack(&stream, NoMoreInput, 0, TakeOutput, &span);
    inflateBackEnd(&stream);
    if (err != Z_STREAM_END)
        return false;

    uLong length = (uLong)(span.next - start);
    if (stream.avail_in < kCheckSize || ReadBig32(stream.next_in) != Adler32(start, length))
        return false;
    *produced = capacity ? length : 0;
    return true;
}

int InflateBlock(const unsigned char* block, size_t blockLength, ByteArray& data,
                 unsigned long limit) {
    data.Clear();
    if (!block || blockLength <= kBlockPrefixSize)
        return kInflateNoBlock;
    unsigned long expected = ReadLittle32(block);
    if (expected > limit)
        return kInflateFailed;
    data.SetSize(expected);
    uLong produced = 0;
    if (!InflateWhole(data.Data(), expected, block + kBlockPrefixSize,
                      (uLong)(blockLength - kBlockPrefixSize), &produced))
        return kInflateFailed;
    data.SetSize(produced);
    return kInflateDone;
}
