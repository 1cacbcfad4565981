#include "archive/ArchiveSeal.h"
#include "archive/EntryHeader.h"
#include "archive/PayloadArchive.h"
#include "tests/native/TestSupport.h"
#include "tools/setuppack/EntryWriter.h"
#include "tools/setuppack/FileNames.h"
#include "tools/setuppack/Packer.h"

#include <gtest/gtest.h>

#include <filesystem>

namespace fs = std::filesystem;

namespace {

class PackerTest : public testing::Test {
protected:
    void SetUp() override {
        WriteFile(m_temp / "launcher.exe", ToBytes("MZ launcher image"));
        fs::permissions(m_temp / "launcher.exe", fs::perms(0755));
    }

    PackOptions Options(std::vector<std::string> names) {
        PackOptions options;
        options.output = m_temp / "setup.exe";
        options.stub = m_temp / "launcher.exe";
        for (const std::string& name : names)
            options.inputs.push_back(m_temp / name);
        return options;
    }

    bool Build(const PackOptions& options) {
        m_warnings.clear();
        m_error.clear();
        return BuildSetup(options, m_warnings, m_error);
    }

    TempDir m_temp;
    std::vector<std::string> m_warnings;
    std::string m_error;
};

// Random payloads around the chunk borders, stored and compressed, come back
// byte for byte through the launcher's own extraction.
TEST_F(PackerTest, RoundTripAroundChunkBorders) {
    const size_t sizes[] = {1,
                            5,
                            kChunkSize - 1,
                            kChunkSize,
                            kChunkSize + 1,
                            2 * kChunkSize,
                            3 * kChunkSize - 1,
                            3 * kChunkSize + 17};
    for (bool store : {false, true}) {
        std::vector<std::string> names;
        std::vector<Bytes> contents;
        uint32_t seed = 10;
        for (size_t size : sizes) {
            for (int kind = 0; kind < 3; ++kind) {
                Bytes data = kind == 0   ? RandomBytes(size, seed)
                             : kind == 1 ? TextBytes(size, seed)
                                         : Bytes(size, 0);
                names.push_back("f" + std::to_string(seed++) + (names.empty() ? ".msi" : ".bin"));
                WriteFile(m_temp / names.back(), data);
                contents.push_back(data);
            }
        }
        PackOptions options = Options(names);
        options.store = store;
        ASSERT_TRUE(Build(options)) << m_error;

        fs::remove_all(m_temp / "out");
        fs::create_directories(m_temp / "out");
        PayloadArchive reader(String(options.output.c_str()));
        reader.SetDestinationFolder(String((m_temp / "out").c_str()));
        ASSERT_EQ(reader.Extract(), PayloadArchive::kExtracted);
        for (size_t i = 0; i < names.size(); ++i)
            EXPECT_EQ(ReadFile(m_temp / ("out/" + names[i])), contents[i]) << names[i];
        EXPECT_EQ(ListFolder(m_temp / "out").size(), names.size());
    }
}

// Entry by entry: names on chunk 0 only, 26-byte continuation headers,
// zlib streams with the default-level header, stored chunks where
// compression does not pay, and the stub in front untouched.
TEST_F(PackerTest, WritesTheEntryLayout) {
    Bytes text = TextBytes(kChunkSize + 10, 1), noise = RandomBytes(300, 2);
    WriteFile(m_temp / "product.msi", text);
    WriteFile(m_temp / "noise.bin", noise);
    ASSERT_TRUE(Build(Options({"product.msi", "noise.bin"}))) << m_error;

    Bytes expectedStart = ToBytes("MZ launcher image");
    Bytes out = ReadFile(m_temp / "setup.exe");
    ASSERT_TRUE(std::equal(expectedStart.begin(), expectedStart.end(), out.begin()));
    std::string signature = PlainEntrySignature();
    size_t at = expectedStart.size();
    struct {
        unsigned headerLength, flags, index;
        const char* name;
    } expected[] = {{26 + 12, kFlagSealed | kFlagCompressed, 0, "product.msi"},
                    {26, kFlagSealed, 1, nullptr}, // 10 bytes: compression would not pay
                    {26 + 10, kFlagSealed, 0, "noise.bin"},
                    {kSealHeaderLength, kFlagSealed | kFlagSealRecord, 0, nullptr}};
    for (const auto& e : expected) {
        ASSERT_LT(at + kMinHeaderLength, out.size());
        ASSERT_EQ(std::string(out.begin() + at, out.begin() + at + 16), signature);
        const uint8_t* header = &out[at];
        EXPECT_EQ(HeaderLength(header), e.headerLength);
        EXPECT_EQ(HeaderFlags(header), e.flags);
        EXPECT_EQ(HeaderChunkIndex(header), e.index);
        if (e.name) {
            EXPECT_STREQ(reinterpret_cast<const char*>(header + kNameOffset), e.name);
        }
        const uint8_t* data = header + HeaderLength(header);
        if (e.flags & kFlagCompressed) {
            EXPECT_EQ(data[4], 0x78);
            EXPECT_EQ(data[5], 0x9C);
        }
        at += HeaderLength(header) + HeaderDataLength(header);
    }
    EXPECT_EQ(at, out.size());
    // The seal: three entries, and the bytes from the first entry to the seal.
    const uint8_t* seal = &out[out.size() - kSealHeaderLength];
    EXPECT_EQ(HeaderDataLength(seal), 0u);
    EXPECT_EQ(ReadLittle32(seal + kSealEntryCountOffset), 3u);
    EXPECT_EQ(ReadLittle32(seal + kSealArchiveLengthOffset),
              out.size() - kSealHeaderLength - expectedStart.size());
    EXPECT_EQ(ReadLittle32(seal + kSealArchiveLengthOffset + 4), 0u);
}

TEST_F(PackerTest, OutputIsTheSameForAnyNumberOfJobs) {
    WriteFile(m_temp / "product.msi", TextBytes(20 * kChunkSize + 5, 3));
    WriteFile(m_temp / "data.cab", RandomBytes(3 * kChunkSize, 4));
    Bytes first;
    for (unsigned jobs : {1u, 2u, 7u}) {
        PackOptions options = Options({"product.msi", "data.cab"});
        options.jobs = jobs;
        ASSERT_TRUE(Build(options)) << m_error;
        Bytes out = ReadFile(options.output);
        if (first.empty())
            first = out;
        EXPECT_EQ(out, first) << jobs << " jobs";
    }
    EXPECT_EQ(fs::status(m_temp / "setup.exe").permissions(), fs::perms(0755));
}

TEST_F(PackerTest, RefusesAndWritesNothing) {
    WriteFile(m_temp / "product.msi", ToBytes("msi"));
    WriteFile(m_temp / "other.msi", ToBytes("msi"));
    WriteFile(m_temp / "Product.MSI", ToBytes("msi"));
    WriteFile(m_temp / "readme.txt", ToBytes("text"));
    WriteFile(m_temp / "empty.txt", Bytes());
    WriteFile(m_temp / "CON.txt", ToBytes("x"));
    WriteFile(m_temp / "app.msix", ToBytes("x"));
    WriteFile(m_temp / "armed.exe", Concat({ToBytes("MZ"), StoredEntry(0, "x.msi", ToBytes("x"))}));
    WriteFile(m_temp / "plain.exe", Concat({ToBytes("MZ"), ToBytes(PlainEntrySignature())}));
    WriteFile(m_temp / "notexe.bin", ToBytes("PK not an exe"));
    fs::create_directories(m_temp / "folder");

    struct {
        std::vector<std::string> inputs;
        const char* stub;
        const char* named; // the file the error must name
    } cases[] = {
        {{"empty.txt", "product.msi"}, nullptr, "empty.txt"},
        {{"product.msi", "Product.MSI"}, nullptr, "Product.MSI"},
        {{"product.msi", "other.msi"}, nullptr, "other.msi"},
        {{"readme.txt"}, nullptr, ".msi"},
        {{"product.msi", "CON.txt"}, nullptr, "CON.txt"},
        {{"product.msi", "app.msix"}, nullptr, "app.msix"},
        {{"product.msi", "missing.txt"}, nullptr, "missing.txt"},
        {{"product.msi", "folder"}, nullptr, "folder"},
        {{"product.msi"}, "armed.exe", "armed.exe"},
        {{"product.msi"}, "plain.exe", "plain.exe"},
        {{"product.msi"}, "notexe.bin", "notexe.bin"},
        {{"product.msi"}, "missing.exe", "missing.exe"},
    };
    WriteFile(m_temp / "setup.exe", ToBytes("an earlier setup.exe"));
    for (const auto& c : cases) {
        PackOptions options = Options(c.inputs);
        if (c.stub)
            options.stub = m_temp / c.stub;
        EXPECT_FALSE(Build(options)) << c.named;
        EXPECT_NE(m_error.find(c.named), std::string::npos) << m_error;
        EXPECT_EQ(m_error.find('\n'), std::string::npos) << m_error;
    }
    EXPECT_EQ(ReadFile(m_temp / "setup.exe"), ToBytes("an earlier setup.exe"));

    PackOptions noMsi = Options({"readme.txt"});
    noMsi.allowNoMsi = true;
    EXPECT_TRUE(Build(noMsi)) << m_error;

    // Nothing but the inputs and the finished output: no temporary left over.
    PackOptions unwritable = Options({"product.msi"});
    unwritable.output = m_temp / "no such folder/setup.exe";
    EXPECT_FALSE(Build(unwritable));
    for (const std::string& name : ListFolder(m_temp.Path()))
        EXPECT_EQ(name.find("setup.exe."), std::string::npos) << name;
}

TEST_F(PackerTest, BaseNames) {
    EXPECT_EQ(BaseName("dist/x64/product.msi"), "product.msi");
    EXPECT_EQ(BaseName("product.msi"), "product.msi");
}

} // namespace
