/*
 * Tests the archive's entry reader and its helpers against zlib and against streams built by test
 * helpers. Adler32 and InflateBlock must agree with zlib, and ReadEntry runs over temporary files
 * holding signatures, headers and data in various states of damage. The fixture decodes the entry
 * signature before each test and keeps its header buffer and byte arrays across reads. ReadEntry
 * reports the end of entries as kEntryRead with a zero data length, and each kind of damage with
 * its own code.
 */
#include "archive/Adler32.h"
#include "archive/EntryHeader.h"
#include "archive/EntryReader.h"
#include "archive/EntrySignature.h"
#include "tests/native/TestSupport.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <memory>
#include <string>
#include <vector>
#include <zlib.h>

namespace {

// The launcher's Adler-32 agrees with zlib's at the lengths where the sums are
// reduced, and with bytes of 0xFF, which make the sums largest.
TEST(Adler32Test, AgreesWithZlib) {
    // 5552 is zlib's limit on bytes summed before a modulo reduction, so the lengths sit just
    // below, at and just above it, at several multiples and well past it.
    for (size_t length : {0, 1, 5551, 5552, 5553, 3 * 5552 + 7, 100000}) {
        for (int fill : {0xFF, -1}) {
            std::vector<unsigned char> data(length);
            for (size_t i = 0; i < length; ++i)
                data[i] = (unsigned char)(fill >= 0 ? fill : i * 131 + 7);
            EXPECT_EQ(Adler32(data.data(), length),
                      adler32(adler32(0, Z_NULL, 0), data.data(), (uInt)length))
                << "length " << length << " fill " << fill;
        }
    }
}

// The deleter lets the unique_ptr close the temporary file when Open replaces it or the fixture
// ends; std::tmpfile files are removed on close.
struct Closer {
    void operator()(std::FILE* stream) const { std::fclose(stream); }
};
using Stream = std::unique_ptr<std::FILE, Closer>;

// An archive stream over `bytes`, and the reader's buffers.
class EntryReaderTest : public testing::Test {
protected:
    void SetUp() override { DecodeEntrySignature(); }

    // Replaces any earlier stream, which closes it, then rewinds so ReadEntry starts at the first
    // byte written.
    void Open(const Bytes& bytes) {
        m_stream.reset(std::tmpfile());
        ASSERT_TRUE(m_stream);
        std::fwrite(bytes.data(), 1, bytes.size(), m_stream.get());
        std::rewind(m_stream.get());
    }
    // The same header buffer and arrays are passed on every call, so later reads in a test see
    // what earlier ones left behind.
    int Read() { return ReadEntry(m_stream.get(), m_header, m_data, m_block); }
    std::string Data() const { return std::string(m_data.Data(), m_data.Data() + m_data.Size()); }
    long Position() { return std::ftell(m_stream.get()); }

    Stream m_stream;
    // Zeroed at the start. HeaderLengthBounds checks that the two bytes after the longest header
    // are still zero after reading it.
    unsigned char m_header[kHeaderBufferSize] = {};
    ByteArray m_data;
    ByteArray m_block;
};

TEST_F(EntryReaderTest, SignatureOnlyInMaskedFormInTheImage) {
    // After SetUp's decoding, EntrySignature holds the plain bytes. The loop checks that no later
    // byte repeats the first, which the partial matches in
    // FindsEntriesAfterStrayAndPartialSignatures exercise.
    std::string plain(reinterpret_cast<const char*>(EntrySignature), kEntrySignatureSize);
    EXPECT_EQ(plain, "\x89SETUPLAUNCH\r\n\x1a\n");
    for (unsigned i = 1; i < kEntrySignatureSize; ++i)
        EXPECT_NE(EntrySignature[i], EntrySignature[0]);
}

// Input with no signature is a normal end: kEntryRead with an empty name and a zero data length. A
// null stream has its own code.
TEST_F(EntryReaderTest, NoSignatureReadsAsTheEnd) {
    Open(ToBytes("MZ nothing to see here"));
    EXPECT_EQ(Read(), kEntryRead);
    EXPECT_EQ(HeaderDataLength(m_header), 0u);
    EXPECT_STREQ(HeaderName(m_header), "");
    EXPECT_EQ(ReadEntry(nullptr, m_header, m_data, m_block), kEntryNoStream);
}

// The position check shows the first read stops right after the first entry, leaving the bytes in
// between for the next search. The third read meets only a partial signature and reports the end.
TEST_F(EntryReaderTest, FindsEntriesAfterStrayAndPartialSignatures) {
    Bytes entry = StoredEntry(0, "setup.msi", ToBytes("payload"));
    // A stray first byte, then a partial match broken by the first byte again.
    Bytes prefix = Concat({ToBytes("MZ\x89\x89SETUP"), ToBytes("\x89SETUPLAUNCH\r\n")});
    Open(Concat({prefix, entry, ToBytes("between"), StoredEntry(1, "", ToBytes("more")),
                 ToBytes("\x89SETUP trailing")}));
    ASSERT_EQ(Read(), kEntryRead);
    EXPECT_STREQ(HeaderName(m_header), "setup.msi");
    EXPECT_EQ(HeaderChunkIndex(m_header), 0u);
    EXPECT_EQ(Data(), "payload");
    EXPECT_EQ(Position(), static_cast<long>(prefix.size() + entry.size()));
    ASSERT_EQ(Read(), kEntryRead);
    EXPECT_EQ(HeaderChunkIndex(m_header), 1u);
    EXPECT_STREQ(HeaderName(m_header), "");
    EXPECT_EQ(Data(), "more");
    ASSERT_EQ(Read(), kEntryRead);
    EXPECT_EQ(HeaderDataLength(m_header), 0u);
}

TEST_F(EntryReaderTest, HeaderLengthBounds) {
    // A name of kMaxNameLength fills the header to kMaxHeaderLength exactly.
    std::string longName(kMaxNameLength, 'n');
    Open(StoredEntry(0, longName, ToBytes("x")));
    ASSERT_EQ(Read(), kEntryRead);
    EXPECT_EQ(HeaderLength(m_header), kMaxHeaderLength);
    EXPECT_EQ(std::string(HeaderName(m_header)), longName);
    EXPECT_EQ(m_header[kMaxHeaderLength], 0);
    EXPECT_EQ(m_header[kMaxHeaderLength + 1], 0);

    // 26 is the shortest header length accepted, 25 is refused, and so are the larger lengths in
    // the table.
    struct {
        unsigned headerLength;
        int result;
    } cases[] = {{25, kEntryBadHeaderLength},
                 {287, kEntryBadHeaderLength},
                 {0xFFFF, kEntryBadHeaderLength},
                 {26, kEntryRead}};
    for (const auto& c : cases) {
        Open(RawEntry(c.headerLength, 0, 1, 1, ToBytes("x")));
        EXPECT_EQ(Read(), c.result) << c.headerLength;
    }
    // A signature followed by a single byte of the length field is reported as a bad length, not
    // as a short header.
    Open(Concat({ToBytes("\x89SETUPLAUNCH\r\n\x1a\n"), ToBytes("\x1a")})); // one length byte
    EXPECT_EQ(Read(), kEntryBadHeaderLength);
}

// The same entry is cut in two places: a cut inside the header and a cut in the data give
// different codes.
TEST_F(EntryReaderTest, CutOffEntries) {
    Bytes whole = StoredEntry(0, "setup.msi", ToBytes("0123456789"));
    Open(Bytes(whole.begin(), whole.begin() + 30)); // inside the name
    EXPECT_EQ(Read(), kEntryShortHeader);
    Open(Bytes(whole.begin(), whole.end() - 1));
    EXPECT_EQ(Read(), kEntryShortData);
}

TEST_F(EntryReaderTest, CompressedBlocks) {
    Bytes text = TextBytes(5000, 1);
    Open(CompressedEntry(0, "a.msi", text));
    ASSERT_EQ(Read(), kEntryRead);
    EXPECT_EQ(Data(), std::string(text.begin(), text.end()));

    // Declaring more than the stream yields is accepted; the data is cut.
    Open(CompressedEntry(0, "a.msi", text, 6000));
    ASSERT_EQ(Read(), kEntryRead);
    EXPECT_EQ(m_data.Size(), 5000u);

    // Flipping bits in the final byte damages the stored Adler-32.
    Bytes damaged = CompressedEntry(0, "a.msi", text);
    damaged[damaged.size() - 1] ^= 0x55; // Adler-32
    // A header length of 32 is the shortest, 26, plus a.msi and its NUL. fourBytes holds only a
    // declared length of 1 and no stream. fewBytes holds less than a full four-byte length.
    // garbage holds a declared 4 followed by bytes that form no stream.
    Bytes fourBytes =
        RawEntry(32, kFlagCompressed, 4, 0, Concat({ToBytes("a.msi"), {0}, {1, 0, 0, 0}}));
    Bytes fewBytes =
        RawEntry(32, kFlagCompressed, 3, 0, Concat({ToBytes("a.msi"), {0}, {1, 0, 0}}));
    Bytes garbage = RawEntry(32, kFlagCompressed, 8, 0,
                             Concat({ToBytes("a.msi"), {0}, {4, 0, 0, 0}, ToBytes("junk")}));
    const Bytes refused[] = {
        CompressedEntry(0, "a.msi", text, 4999),           // yields more than declared
        CompressedEntry(0, "a.msi", text, 0),              // ... than a declared 0 too
        CompressedEntry(0, "a.msi", text, kChunkSize + 1), // no chunk is that large
        damaged,
        fourBytes,
        fewBytes,
        garbage,
    };
    for (const Bytes& entry : refused) {
        Open(entry);
        // &entry - refused is the row index, printed to identify the failing row.
        EXPECT_EQ(Read(), kEntryBadBlock) << &entry - refused;
    }
}

TEST_F(EntryReaderTest, EmptyStreamDeclaringZeroExpandsToNothing) {
    Open(CompressedEntry(0, "a.msi", Bytes(), 0));
    ASSERT_EQ(Read(), kEntryRead);
    EXPECT_TRUE(m_data.IsEmpty());
}

// Lengths beyond any chunk are damage and must not make the reader allocate them.
TEST_F(EntryReaderTest, OversizedDeclarationsAreDamage) {
    Bytes name = Concat({ToBytes("a.msi"), {0}});
    Open(Concat({RawEntry(32, 0, kChunkSize + 1, 0, name), Bytes(kChunkSize + 1, 'x')}));
    EXPECT_EQ(Read(), kEntryShortData);
    Open(Concat({RawEntry(32, kFlagCompressed, kMaxBlockLength + 1, 0, name),
                 Bytes(kMaxBlockLength + 1, 'x')}));
    EXPECT_EQ(Read(), kEntryShortData);
    Open(RawEntry(32, 0, 0xFFFFFFFFu, 0, name));
    EXPECT_EQ(Read(), kEntryShortData);
    Open(Concat({RawEntry(32, 0, kChunkSize, 0, name), Bytes(kChunkSize, 'x')}));
    EXPECT_EQ(Read(), kEntryRead);
}

// A name written without its NUL must not run on into an earlier, longer name.
TEST_F(EntryReaderTest, NameEndsWithItsHeader) {
    // 28 is two more than the shortest header, so the second name is ab with no NUL, and 2 is its
    // one data byte.
    Open(Concat({StoredEntry(0, "a-long-first-name.msi", ToBytes("1")),
                 RawEntry(28, 0, 1, 0, ToBytes("ab2"))}));
    ASSERT_EQ(Read(), kEntryRead);
    ASSERT_EQ(Read(), kEntryRead);
    EXPECT_STREQ(HeaderName(m_header), "ab");
}

} // namespace

namespace {

// A zlib (windowBits 8..15), gzip (+16) or raw (negative) deflate stream.
Bytes Deflate(const Bytes& data, int level, int windowBits, const std::string& dictionary = "") {
    // windowBits picks the wrapper: 8 to 15 for zlib, plus 16 for gzip, negative for raw deflate.
    z_stream stream{};
    EXPECT_EQ(deflateInit2(&stream, level, Z_DEFLATED, windowBits, 8, Z_DEFAULT_STRATEGY), Z_OK);
    if (!dictionary.empty())
        deflateSetDictionary(&stream, reinterpret_cast<const Bytef*>(dictionary.data()),
                             static_cast<uInt>(dictionary.size()));
    // Sized by deflateBound with room to spare, so one Z_FINISH call completes the stream; it is
    // then trimmed to total_out.
    Bytes out(deflateBound(&stream, static_cast<uLong>(data.size())) + 32);
    stream.next_in = const_cast<Bytef*>(data.data());
    stream.avail_in = static_cast<uInt>(data.size());
    stream.next_out = out.data();
    stream.avail_out = static_cast<uInt>(out.size());
    EXPECT_EQ(deflate(&stream, Z_FINISH), Z_STREAM_END);
    out.resize(stream.total_out);
    deflateEnd(&stream);
    return out;
}

// `stream` with its first header byte replaced and the second made to pass
// the header check again.
Bytes WithHeader(Bytes stream, unsigned char first) {
    stream[0] = first;
    // A zlib header passes its check when first * 256 + second is a multiple of 31. For 0x78,
    // 30720 % 31 is 30, so second is 1. second stays below 31, so the preset-dictionary bit is
    // clear.
    stream[1] = static_cast<unsigned char>((31 - (first << 8) % 31) % 31);
    return stream;
}

} // namespace

// zlib's uncompress() is the reference for every outcome of a block: which
// streams are accepted, at which declared lengths, and what they yield.
TEST(InflateBlock, AgreesWithUncompress) {
    const Bytes text = TextBytes(40000, 3), random = RandomBytes(3000, 7);
    const Bytes good = Deflate(text, 6, 15);
    Bytes badCheck = good;
    // Flipping the low bit of the second byte breaks the multiple-of-31 header check.
    badCheck[1] ^= 1;
    std::vector<std::pair<std::string, Bytes>> streams = {
        {"level 6", good},
        {"stored", Deflate(random, 0, 15)},
        {"level 9 random", Deflate(random, 9, 15)},
        {"empty", Deflate(Bytes(), 6, 15)},
        {"one byte", Deflate(ToBytes("x"), 6, 15)},
        {"512-byte window", Deflate(text, 6, 9)},
        {"preset dictionary", Deflate(text, 6, 15, "dictionary")},
        {"gzip", Deflate(text, 6, 31)},
        {"raw deflate", Deflate(text, 6, -15)},
        {"trailing bytes", Concat({good, ToBytes("tail")})},
        {"method 9", WithHeader(good, 0x79)},
        {"window too large", WithHeader(good, 0x88)},
        {"header check", badCheck},
    };
    // Cut short: in the header, in the data, before and inside the Adler-32.
    for (size_t keep :
         {size_t(1), size_t(2), size_t(3), size_t(100), good.size() - 4, good.size() - 1})
        streams.push_back(
            {"first " + std::to_string(keep), Bytes(good.begin(), good.begin() + keep)});
    for (size_t at : {2u, 3u, 50u, 0u}) { // 0: the last byte, inside the Adler-32
        Bytes flipped = good;
        // Offsets 2 and 3 are the first deflate bytes after the two-byte header, and 50 lies in
        // the compressed data.
        flipped[at ? at : flipped.size() - 1] ^= 0x10;
        streams.push_back({"flip " + std::to_string(at), flipped});
    }

    int accepted = 0;
    for (const auto& [what, stream] : streams) {
        Bytes expanded(kChunkSize);
        // The first uncompress into a full chunk finds the whole output length, around which the
        // declared lengths are chosen.
        uLongf fullLength = kChunkSize;
        uncompress(expanded.data(), &fullLength, stream.data(), static_cast<uLong>(stream.size()));
        for (unsigned long declared : {0ul, 1ul, fullLength - 1, fullLength, fullLength + 100,
                                       static_cast<unsigned long>(kChunkSize)}) {
            // For a stream that yields nothing, fullLength - 1 wraps to the largest unsigned long,
            // and this skips it along with any other length past a chunk.
            if (declared > kChunkSize)
                continue;
            // At least one byte, so data() is usable when 0 is declared.
            Bytes reference(declared ? declared : 1);
            uLongf length = declared;
            // With exactly declared bytes of room, uncompress succeeds only if the whole stream
            // fits and every check passes, which is the outcome InflateBlock must match.
            bool ok = uncompress(reference.data(), &length, stream.data(),
                                 static_cast<uLong>(stream.size())) == Z_OK;
            Bytes block(4);
            // A block is the declared length in four little-endian bytes followed by the stream.
            WriteLittle32(block.data(), declared);
            block = Concat({block, stream});
            ByteArray data;
            int result = InflateBlock(block.data(), block.size(), data);
            SCOPED_TRACE(what + ", declared " + std::to_string(declared));
            ASSERT_EQ(result == kInflateDone, ok) << result;
            if (ok) {
                ++accepted;
                EXPECT_EQ(Bytes(data.Data(), data.Data() + data.Size()),
                          Bytes(reference.begin(), reference.begin() + length));
            }
        }
    }
    // At least 20 accepted pairs, so the table holds both outcomes and not only refusals.
    EXPECT_GE(accepted, 20); // the table holds both outcomes, not only refusals
}
