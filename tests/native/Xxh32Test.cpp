#include "archive/Xxh32.h"
#include "tests/native/TestSupport.h"

#include <gtest/gtest.h>

#include <random>
#include <xxhash.h>

namespace {

const uint32_t kSeeds[] = {0, 1, 0x9E3779B1u, 0x7FFFFFFFu, 0xFFFFFFFFu};

uint32_t OneUpdate(const uint8_t* data, size_t length, uint32_t seed) {
    Xxh32 hash(seed);
    hash.Update(data, length);
    return hash.Digest();
}

// Every length up to 40 and each side of the 16-byte stripes beyond, with
// bytes above 0x7F among them, against the reference library.
TEST(Xxh32, MatchesTheReferenceForEachLengthAndSeed) {
    const Bytes data = RandomBytes(300, 7);
    std::vector<size_t> lengths;
    for (size_t length = 0; length <= 40; ++length)
        lengths.push_back(length);
    for (size_t stripes : {3, 4, 5, 8, 16})
        for (size_t length : {stripes * 16 - 1, stripes * 16, stripes * 16 + 1, stripes * 16 + 3})
            lengths.push_back(length);
    for (uint32_t seed : kSeeds)
        for (size_t length : lengths)
            ASSERT_EQ(OneUpdate(data.data(), length, seed), XXH32(data.data(), length, seed))
                << "length " << length << ", seed " << seed;
}

// Fed in random pieces, empty ones among them, the checksum asked after each
// piece is the reference's over everything so far: the buffered tail and the
// stripes that span two pieces come out as over one buffer.
TEST(Xxh32, PiecesGiveTheChecksumOfTheWhole) {
    const Bytes data = RandomBytes(5000, 11);
    std::mt19937 random(2026);
    for (uint32_t seed : kSeeds) {
        for (int chunking = 0; chunking < 40; ++chunking) {
            // Short pieces mostly, so that they often end inside a stripe.
            std::uniform_int_distribution<size_t> piece(0, chunking % 2 ? 40 : 300);
            Xxh32 hash(seed);
            size_t done = 0;
            while (done < data.size()) {
                size_t take = std::min(piece(random), data.size() - done);
                hash.Update(data.data() + done, take);
                done += take;
                ASSERT_EQ(hash.Digest(), XXH32(data.data(), done, seed))
                    << "after " << done << " bytes, seed " << seed << ", chunking " << chunking;
            }
        }
    }
}

TEST(Xxh32, LargeBufferWholeAndInChunks) {
    const Bytes data = RandomBytes((16 << 20) + 13, 3);
    const uint32_t expected = XXH32(data.data(), data.size(), 0);
    EXPECT_EQ(OneUpdate(data.data(), data.size(), 0), expected);
    // As the seal is fed: pieces of 64 KiB and odd headers between them.
    Xxh32 hash;
    for (size_t done = 0, i = 0; done < data.size(); ++i) {
        size_t take = std::min<size_t>(i % 2 ? 65536 : 26 + i % 261, data.size() - done);
        hash.Update(data.data() + done, take);
        done += take;
    }
    EXPECT_EQ(hash.Digest(), expected);
}

TEST(Xxh32, ResetStartsAfresh) {
    const Bytes data = RandomBytes(100, 5);
    Xxh32 hash(1);
    hash.Update(data.data(), 37);
    hash.Reset(0x9E3779B1u);
    hash.Update(data.data() + 37, 63);
    EXPECT_EQ(hash.Digest(), XXH32(data.data() + 37, 63, 0x9E3779B1u));
    hash.Reset(0);
    EXPECT_EQ(hash.Digest(), XXH32(data.data(), 0, 0));
}

} // namespace
