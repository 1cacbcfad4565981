#include "archive/EntryHeader.h"
#include "archive/EntryReader.h"
#include "archive/EntrySignature.h"
#include "archive/SmallCrc32.h"
#include "tests/native/TestSupport.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <memory>
#include <zlib.h>

namespace {

struct Closer {
    void operator()(std::FILE* stream) const { std::fclose(stream); }
};
using Stream = std::unique_ptr<std::FILE, Closer>;

// An archive stream over `bytes`, and the reader's buffers.
class EntryReaderTest : public testing::Test {
protected:
    void SetUp() override { DecodeEntrySignature(); }

    void Open(const Bytes& bytes) {
        m_stream.reset(std::tmpfile());
        ASSERT_TRUE(m_stream);
        std::fwrite(bytes.data(), 1, bytes.size(), m_stream.get());
        std::rewind(m_stream.get());
    }
    int Read() { return ReadEntry(m_stream.get(), m_header, m_data, m_block); }
    std::string Data() const { return std::string(m_data.Data(), m_data.Data() + m_data.Size()); }
    long Position() { return std::ftell(m_stream.get()); }

    Stream m_stream;
    unsigned char m_header[kHeaderBufferSize] = {};
    ByteArray m_data;
    ByteArray m_block;
};

TEST_F(EntryReaderTest, SignatureOnlyInMaskedFormInTheImage) {
    std::string plain(reinterpret_cast<const char*>(EntrySignature), kEntrySignatureSize);
    EXPECT_EQ(plain, "\x89SETUPLAUNCH\r\n\x1a\n");
    for (unsigned i = 1; i < kEntrySignatureSize; ++i)
        EXPECT_NE(EntrySignature[i], EntrySignature[0]);
}

TEST_F(EntryReaderTest, NoSignatureReadsAsTheEnd) {
    Open(ToBytes("MZ nothing to see here"));
    EXPECT_EQ(Read(), kEntryRead);
    EXPECT_EQ(HeaderDataLength(m_header), 0u);
    EXPECT_STREQ(HeaderName(m_header), "");
    EXPECT_EQ(ReadEntry(nullptr, m_header, m_data, m_block), kEntryNoStream);
}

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
    std::string longName(kMaxNameLength, 'n');
    Open(StoredEntry(0, longName, ToBytes("x")));
    ASSERT_EQ(Read(), kEntryRead);
    EXPECT_EQ(HeaderLength(m_header), kMaxHeaderLength);
    EXPECT_EQ(std::string(HeaderName(m_header)), longName);
    EXPECT_EQ(m_header[kMaxHeaderLength], 0);
    EXPECT_EQ(m_header[kMaxHeaderLength + 1], 0);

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
    Open(Concat({ToBytes("\x89SETUPLAUNCH\r\n\x1a\n"), ToBytes("\x1a")})); // one length byte
    EXPECT_EQ(Read(), kEntryBadHeaderLength);
}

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

    Bytes damaged = CompressedEntry(0, "a.msi", text);
    damaged[damaged.size() - 1] ^= 0x55; // Adler-32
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
    Open(Concat({StoredEntry(0, "a-long-first-name.msi", ToBytes("1")),
                 RawEntry(28, 0, 1, 0, ToBytes("ab2"))}));
    ASSERT_EQ(Read(), kEntryRead);
    ASSERT_EQ(Read(), kEntryRead);
    EXPECT_STREQ(HeaderName(m_header), "ab");
}

} // namespace

TEST(SmallCrc32, MatchesZlib) {
    EXPECT_EQ(SmallCrc32(0, nullptr, 0), crc32(0, nullptr, 0));
    const Bytes text = ToBytes("123456789");
    EXPECT_EQ(SmallCrc32(0, text.data(), text.size()), 0xCBF43926UL);
    for (size_t size : {0u, 1u, 7u, 4096u, 70000u}) {
        Bytes data = RandomBytes(size, static_cast<uint32_t>(size) + 1);
        unsigned long expected = crc32(0, data.data(), static_cast<uInt>(data.size()));
        EXPECT_EQ(SmallCrc32(0, data.data(), data.size()), expected) << size;
        // Running on from a previous value, as gzip streams do chunk by chunk.
        size_t half = size / 2;
        unsigned long first = SmallCrc32(0, data.data(), half);
        EXPECT_EQ(SmallCrc32(first, data.data() + half, size - half), expected) << size;
    }
}
