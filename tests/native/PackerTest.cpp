/*
 * Builds setups with the packer on a fake launcher in a temporary folder, then checks them through
 * the launcher's own reading code. The fixture writes the launcher once per test; Options points
 * the inputs, stub and output into that folder, and Build clears the warnings and error before
 * each BuildSetup call. The tests cover round trips around chunk borders, the exact entry and seal
 * layout, output that does not depend on the job count, and refusals that must leave every file as
 * it was. They also cover setups damaged between writing and read-back, which must never be put in
 * place.
 */
#include "archive/ArchiveSeal.h"
#include "archive/EntryHeader.h"
#include "archive/EntrySignature.h"
#include "archive/PayloadArchive.h"
#include "tests/native/TestSupport.h"
#include "tools/setuppack/EntryWriter.h"
#include "tools/setuppack/FileNames.h"
#include "tools/setuppack/Packer.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <functional>
#include <map>

namespace fs = std::filesystem;

namespace {

class PackerTest : public testing::Test {
protected:
    // The launcher is made executable so the output's mode can be compared with 0755 later.
    void SetUp() override {
        WriteFile(m_temp / "launcher.exe", FakeLauncher());
        fs::permissions(m_temp / "launcher.exe", fs::perms(0755));
    }

    // The output is setup.exe and the stub is launcher.exe unless a test overrides them; each name
    // becomes a path in the temporary folder.
    PackOptions Options(std::vector<std::string> names) {
        PackOptions options;
        options.output = m_temp / "setup.exe";
        options.stub = m_temp / "launcher.exe";
        for (const std::string& name : names)
            options.inputs.push_back(m_temp / name);
        return options;
    }

    // Warnings and error are cleared first, so each check sees only this build's messages.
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
    // Sizes sit just below, on and just above one, two and three chunk lengths, where a file's
    // split into chunks changes.
    const size_t sizes[] = {1,
                            5,
                            kChunkSize - 1,
                            kChunkSize,
                            kChunkSize + 1,
                            2 * kChunkSize,
                            3 * kChunkSize - 1,
                            3 * kChunkSize + 17};
    // Each pass builds with compression and then fully stored, and both must extract the same
    // bytes.
    for (bool store : {false, true}) {
        std::vector<std::string> names;
        std::vector<Bytes> contents;
        // The seed goes up with each file, so no two random or text files share content.
        uint32_t seed = 10;
        for (size_t size : sizes) {
            for (int kind = 0; kind < 3; ++kind) {
                Bytes data = kind == 0   ? RandomBytes(size, seed)
                             : kind == 1 ? TextBytes(size, seed)
                                         : Bytes(size, 0);
                // Only the first file is wrapped as a package and named .msi, giving the single
                // .msi the packer asks for unless allowNoMsi is set.
                if (names.empty())
                    data = FakePackage(data);
                names.push_back("f" + std::to_string(seed++) + (names.empty() ? ".msi" : ".bin"));
                WriteFile(m_temp / names.back(), data);
                contents.push_back(data);
            }
        }
        PackOptions options = Options(names);
        options.store = store;
        ASSERT_TRUE(Build(options)) << m_error;

        // The out folder is emptied between passes, so the file count below counts only this
        // pass's extraction.
        fs::remove_all(m_temp / "out");
        fs::create_directories(m_temp / "out");
        PayloadArchive reader(String(options.output.c_str()));
        reader.SetDestinationFolder(String((m_temp / "out").c_str()));
        ASSERT_EQ(reader.Extract(), PayloadArchive::kExtracted);
        for (size_t i = 0; i < names.size(); ++i)
            EXPECT_EQ(ReadFile(m_temp / ("out/" + names[i])), contents[i]) << names[i];
        // The folder must hold exactly the packed files, with nothing extra extracted.
        EXPECT_EQ(ListFolder(m_temp / "out").size(), names.size());
    }
}

// Entry by entry: names on chunk 0 only, 26-byte continuation headers,
// zlib streams with the default-level header, stored chunks where
// compression does not pay, and the stub in front untouched.
TEST_F(PackerTest, WritesTheEntryLayout) {
    // The package is two bytes over a chunk, so it takes two entries; 300 random bytes do not
    // compress and stay stored.
    Bytes text = FakePackage(TextBytes(kChunkSize + 2, 1)), noise = RandomBytes(300, 2);
    WriteFile(m_temp / "product.msi", text);
    WriteFile(m_temp / "noise.bin", noise);
    ASSERT_TRUE(Build(Options({"product.msi", "noise.bin"}))) << m_error;

    Bytes expectedStart = FakeLauncher();
    Bytes out = ReadFile(m_temp / "setup.exe");
    // The launcher's bytes must come first in the output, unchanged.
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
        // The whole minimal header must lie inside the file before its fields are read.
        ASSERT_LT(at + kMinHeaderLength, out.size());
        // Each entry starts with the 16-byte entry signature in plain form.
        ASSERT_EQ(std::string(out.begin() + at, out.begin() + at + 16), signature);
        const uint8_t* header = &out[at];
        EXPECT_EQ(HeaderLength(header), e.headerLength);
        EXPECT_EQ(HeaderFlags(header), e.flags);
        EXPECT_EQ(HeaderChunkIndex(header), e.index);
        // Only chunk 0 of a file carries the name, NUL-terminated: "product.msi" is 11 characters
        // plus NUL, hence 26 + 12.
        if (e.name) {
            EXPECT_STREQ(reinterpret_cast<const char*>(header + kNameOffset), e.name);
        }
        const uint8_t* data = header + HeaderLength(header);
        if (e.flags & kFlagCompressed) {
            // After the first four data bytes comes the zlib header 0x78 0x9C of the default
            // level.
            EXPECT_EQ(data[4], 0x78);
            EXPECT_EQ(data[5], 0x9C);
        }
        // The next entry starts right after this one's header and data.
        at += HeaderLength(header) + HeaderDataLength(header);
    }
    // The seal ends the file exactly, with nothing after it.
    EXPECT_EQ(at, out.size());
    // The seal: three entries, and the bytes from the first entry to the seal.
    const uint8_t* seal = &out[out.size() - kSealHeaderLength];
    EXPECT_EQ(HeaderDataLength(seal), 0u);
    // The count covers the three data entries, not the seal itself.
    EXPECT_EQ(ReadLittle32(seal + kSealEntryCountOffset), 3u);
    // The recorded length runs from the first entry to the start of the seal, leaving out the
    // launcher in front.
    EXPECT_EQ(ReadLittle32(seal + kSealArchiveLengthOffset),
              out.size() - kSealHeaderLength - expectedStart.size());
    // The four bytes that follow the length field must read zero.
    EXPECT_EQ(ReadLittle32(seal + kSealArchiveLengthOffset + 4), 0u);
}

TEST_F(PackerTest, OutputIsTheSameForAnyNumberOfJobs) {
    // Twenty chunks of text and three of random data give parallel jobs many chunks to split.
    WriteFile(m_temp / "product.msi", FakePackage(TextBytes(20 * kChunkSize + 5, 3)));
    WriteFile(m_temp / "data.cab", RandomBytes(3 * kChunkSize, 4));
    Bytes first;
    for (unsigned jobs : {1u, 2u, 7u}) {
        PackOptions options = Options({"product.msi", "data.cab"});
        options.jobs = jobs;
        ASSERT_TRUE(Build(options)) << m_error;
        Bytes out = ReadFile(options.output);
        if (first.empty())
            first = out;
        // Every job count must write byte for byte the output of the first build.
        EXPECT_EQ(out, first) << jobs << " jobs";
    }
    EXPECT_EQ(fs::status(m_temp / "setup.exe").permissions(), fs::perms(0755));
}

// Each refusal names the file at fault and says why, on one line, and leaves
// every file as it was: the earlier output, the launcher and the inputs.
TEST_F(PackerTest, RefusesAndWritesNothing) {
    Bytes package = FakePackage(ToBytes("msi"));
    Bytes unmarked = FakeLauncher();
    // Dropping the launcher's last kEntrySignatureSize bytes removes its mark, so it reads as some
    // other program.
    unmarked.resize(unmarked.size() - kEntrySignatureSize);
    Bytes signedLauncher = FakeLauncher();
    // Going by the PE layout, the offsets step past the PE signature and file header (24 bytes)
    // and the optional header's first 96 bytes, then four 8-byte data directory entries, reaching
    // the certificate table's address and size; a nonzero value marks the launcher as signed.
    WriteLittle32(&signedLauncher[0x40 + 24 + 96 + 4 * 8], 0x2000); // certificate table
    WriteLittle32(&signedLauncher[0x40 + 24 + 96 + 4 * 8 + 4], 0x500);
    // The masked signature behind a bare MZ, with no PE header at all.
    Bytes noPeHeader = Concat(
        {ToBytes("MZ"), Bytes(kMaskedEntrySignature, kMaskedEntrySignature + kEntrySignatureSize)});
    WriteFile(m_temp / "product.msi", package);
    WriteFile(m_temp / "other.msi", package);
    WriteFile(m_temp / "Product.MSI", package);
    WriteFile(m_temp / "fake.msi", ToBytes("a text file named like a package"));
    WriteFile(m_temp / "readme.txt", ToBytes("text"));
    WriteFile(m_temp / "empty.txt", Bytes());
    WriteFile(m_temp / "CON.txt", ToBytes("x"));
    WriteFile(m_temp / "app.msix", ToBytes("x"));
    // This name is kMaxPayloadNameLength characters long and the one below is one longer; the
    // first passes with a warning, the second is refused.
    WriteFile(m_temp / std::string(kMaxPayloadNameLength - 3, 'n') + "txt", ToBytes("x"));
    WriteFile(m_temp / std::string(kMaxPayloadNameLength - 2, 'n') + "txt", ToBytes("x"));
    // A stub that already holds an entry after its MZ must be refused as armed.
    WriteFile(m_temp / "armed.exe", Concat({ToBytes("MZ"), StoredEntry(0, "x.msi", ToBytes("x"))}));
    // The entry signature in plain form inside a stub is refused too, even without a whole entry.
    WriteFile(m_temp / "plain.exe", Concat({ToBytes("MZ"), ToBytes(PlainEntrySignature())}));
    WriteFile(m_temp / "notexe.bin", ToBytes("PK not an exe"));
    WriteFile(m_temp / "splash.exe", unmarked);
    WriteFile(m_temp / "signed.exe", signedLauncher);
    WriteFile(m_temp / "nope.exe", noPeHeader);
    fs::create_directories(m_temp / "folder");
    fs::create_directories(m_temp / "sub");
    WriteFile(m_temp / "sub/readme.txt", ToBytes("another text"));
    // The symbolic and hard links let the packer find the same file under another name, as an
    // input or as the output.
    fs::create_symlink(m_temp / "product.msi", m_temp / "link.msi");
    fs::create_symlink(m_temp / "readme.txt", m_temp / "link.txt");
    fs::create_hard_link(m_temp / "readme.txt", m_temp / "hard.txt");
    fs::create_hard_link(m_temp / "launcher.exe", m_temp / "hard.exe");

    const std::string tooLong = std::string(kMaxPayloadNameLength - 2, 'n') + "txt";
    struct {
        std::vector<std::string> inputs;
        const char* stub;
        const char* output;
        std::string named; // the file the error must name
        const char* says;  // and part of its reason
    } cases[] = {
        {{"empty.txt", "product.msi"}, nullptr, nullptr, "empty.txt", "empty file"},
        {{"product.msi", "Product.MSI"}, nullptr, nullptr, "Product.MSI", "once case is ignored"},
        {{"product.msi", "readme.txt", "sub/readme.txt"},
         nullptr,
         nullptr,
         "sub/readme.txt",
         "same name as"},
        {{"product.msi", "product.msi"}, nullptr, nullptr, "product.msi", "given twice"},
        {{"product.msi", "readme.txt", "link.txt"}, nullptr, nullptr, "link.txt", "given twice"},
        {{"product.msi", "readme.txt", "hard.txt"}, nullptr, nullptr, "hard.txt", "given twice"},
        {{"product.msi", "other.msi"}, nullptr, nullptr, "other.msi", "second .msi"},
        {{"readme.txt"}, nullptr, nullptr, ".msi", "--allow-no-msi"},
        {{"fake.msi"}, nullptr, nullptr, "fake.msi", "not a Windows Installer package"},
        {{"product.msi", "CON.txt"}, nullptr, nullptr, "CON.txt", "device"},
        {{"product.msi", "app.msix"}, nullptr, nullptr, "app.msix", "8.3"},
        {{"product.msi", tooLong}, nullptr, nullptr, tooLong, "at most 259 characters"},
        {{"product.msi", "missing.txt"}, nullptr, nullptr, "missing.txt", "no such file"},
        {{"product.msi", "folder"}, nullptr, nullptr, "folder", "not a regular file"},
        {{"product.msi"}, "armed.exe", nullptr, "armed.exe", "already carries an archive"},
        {{"product.msi"}, "plain.exe", nullptr, "plain.exe", "entry signature"},
        {{"product.msi"}, "notexe.bin", nullptr, "notexe.bin", "no MZ header"},
        {{"product.msi"}, "missing.exe", nullptr, "missing.exe", "no such launcher"},
        {{"product.msi"}, "folder", nullptr, "folder", "is a folder"},
        {{"product.msi"}, "splash.exe", nullptr, "splash.exe", "not the setup launcher"},
        {{"product.msi"}, "signed.exe", nullptr, "signed.exe", "sign the setup after packing"},
        {{"product.msi"}, "nope.exe", nullptr, "nope.exe", "no PE header"},
        {{"product.msi"}, nullptr, "product.msi", "product.msi", "files to pack"},
        {{"product.msi"}, nullptr, "link.msi", "product.msi", "files to pack"},
        {{"product.msi", "readme.txt"}, nullptr, "hard.txt", "readme.txt", "files to pack"},
        {{"product.msi"}, nullptr, "launcher.exe", "launcher.exe", "is the launcher"},
        {{"product.msi"}, nullptr, "hard.exe", "hard.exe", "is the launcher"},
        {{"product.msi"}, "hard.exe", "launcher.exe", "launcher.exe", "is the launcher"},
        {{"product.msi"}, nullptr, "folder", "folder", "is a folder"},
    };
    // An earlier output that every refused build must leave as it was.
    WriteFile(m_temp / "setup.exe", ToBytes("an earlier setup.exe"));
    // A snapshot of every regular file, the symbolic links' targets included, to compare after all
    // the refusals.
    std::map<std::string, Bytes> before;
    for (const std::string& name : ListFolder(m_temp.Path()))
        if (fs::is_regular_file(m_temp / name))
            before[name] = ReadFile(m_temp / name);
    for (const auto& c : cases) {
        PackOptions options = Options(c.inputs);
        if (c.stub)
            options.stub = m_temp / c.stub;
        if (c.output)
            options.output = m_temp / c.output;
        EXPECT_FALSE(Build(options)) << c.named << ": " << c.says;
        // The error must name the file at fault and give the reason, on one line.
        EXPECT_NE(m_error.find(c.named), std::string::npos) << m_error;
        EXPECT_NE(m_error.find(c.says), std::string::npos) << m_error;
        EXPECT_EQ(m_error.find('\n'), std::string::npos) << m_error;
    }
    for (const auto& file : before)
        EXPECT_EQ(ReadFile(m_temp / file.first), file.second) << file.first;
    // The two extra entries are the folder and sub directories; no file was added.
    EXPECT_EQ(ListFolder(m_temp.Path()).size(), before.size() + 2); // and the two folders

    // fake.msi, refused above as the only .msi, builds here beside readme.txt once allowNoMsi is
    // set.
    PackOptions noMsi = Options({"readme.txt", "fake.msi"});
    noMsi.allowNoMsi = true;
    EXPECT_TRUE(Build(noMsi)) << m_error;
    // The longest name that fits beside the shortest extraction folder passes,
    // with a warning: it opens only from a short temporary folder.
    const std::string longest = std::string(kMaxPayloadNameLength - 3, 'n') + "txt";
    EXPECT_TRUE(Build(Options({"product.msi", longest}))) << m_error;
    // Exactly one warning comes back, about the temporary folder.
    ASSERT_EQ(m_warnings.size(), 1u);
    EXPECT_NE(m_warnings[0].find("temporary folder"), std::string::npos) << m_warnings[0];

    // Nothing but the inputs and the finished output: no temporary left over.
    PackOptions unwritable = Options({"product.msi"});
    // The output's folder does not exist, so writing fails.
    unwritable.output = m_temp / "no such folder/setup.exe";
    EXPECT_FALSE(Build(unwritable));
    // A temporary for the output begins with "setup.exe." and must not be left behind.
    for (const std::string& name : ListFolder(m_temp.Path()))
        EXPECT_EQ(name.find("setup.exe."), std::string::npos) << name;
}

// A setup that does not read back as the launcher reads it is never put in
// place: whatever spoilt it between the writing and the read-back, the build
// fails naming the fault, leaves no temporary and no new output, and an
// earlier output stays as it was.
TEST_F(PackerTest, ASetupThatDoesNotReadBackIsNotPutInPlace) {
    // Five entries: four chunks of the package, one stored chunk of noise.
    WriteFile(m_temp / "product.msi", FakePackage(TextBytes(3 * kChunkSize, 5)));
    // Random noise stays stored, giving a stored chunk for the checksum case.
    WriteFile(m_temp / "noise.bin", RandomBytes(1000, 6));
    // Whole, sealed setups of other payloads or on another launcher.
    WriteFile(m_temp / "other.msi", FakePackage(TextBytes(3 * kChunkSize, 7)));
    WriteFile(m_temp / "small.msi", FakePackage(ToBytes("small")));
    // A launcher 100 bytes longer, so its setup's archive sits at another offset.
    Bytes longer = Concat({FakeLauncher(), Bytes(100, 0)});
    WriteFile(m_temp / "longer.exe", longer);
    std::map<std::string, Bytes> others;
    // Three whole, sealed setups that stand in for the written file: other payloads, fewer
    // entries, another launcher.
    for (const auto& other : std::vector<std::pair<std::string, PackOptions>>{
             {"names", Options({"other.msi", "noise.bin"})},
             {"entries", Options({"small.msi"})},
             {"launcher", Options({"product.msi", "noise.bin"})}}) {
        PackOptions options = other.second;
        if (other.first == "launcher")
            options.stub = m_temp / "longer.exe";
        ASSERT_TRUE(Build(options)) << m_error;
        others[other.first] = ReadFile(options.output);
    }

    // The fake launcher's size is where the archive begins in an undamaged setup.
    const size_t launcher = FakeLauncher().size();
    struct {
        const char* what;
        std::function<void(Bytes&)> damage;
        std::string fault;
    } cases[] = {
        {"a flipped byte in a compressed stream", [&](Bytes& b) { b[launcher + 38 + 100] ^= 0xFF; },
         "entry 1 at offset " + std::to_string(launcher) + ": compressed block does not expand"},
        {"a flipped byte in a stored chunk",
         [](Bytes& b) { b[b.size() - kSealHeaderLength - 10] ^= 1; }, "checksum mismatch"},
        {"cut short", [](Bytes& b) { b.resize(b.size() - kSealHeaderLength); },
         "ends without its seal"},
        {"another payload", [&](Bytes& b) { b = others["names"]; },
         "file 1 reads as \"other.msi\" of 196616 bytes where " + m_temp / "product.msi" +
             " (196616 bytes) was packed"},
        {"fewer entries", [&](Bytes& b) { b = others["entries"]; },
         "read back 1 of the 5 entries written"},
        {"another launcher", [&](Bytes& b) { b = others["launcher"]; },
         "the archive is found at offset " + std::to_string(longer.size()) +
             ", not where the launcher ends (" + std::to_string(launcher) + ")"},
    };
    // Each damaged build must leave this earlier setup.exe untouched.
    WriteFile(m_temp / "setup.exe", ToBytes("an earlier setup.exe"));
    for (const auto& c : cases) {
        // Each fault is tried both over an existing output and for a new name, which must not
        // appear.
        for (const char* name : {"setup.exe", "new.exe"}) {
            SCOPED_TRACE(std::string(c.what) + ", " + name);
            PackOptions options = Options({"product.msi", "noise.bin"});
            options.output = m_temp / name;
            // The hook runs on the written file before read-back, damaging it in place.
            options.beforeReadBack = [&](const std::string& path) {
                Bytes written = ReadFile(path);
                c.damage(written);
                WriteFile(path, written);
            };
            EXPECT_FALSE(Build(options));
            // The error must begin with the output path and the read-back failure, with the case's
            // fault in what follows.
            EXPECT_EQ(
                m_error.rfind(options.output + ": the setup as written does not read back", 0), 0u)
                << m_error;
            EXPECT_NE(m_error.find(c.fault), std::string::npos) << m_error;
            EXPECT_EQ(ReadFile(m_temp / "setup.exe"), ToBytes("an earlier setup.exe"));
            EXPECT_FALSE(FileExists(m_temp / "new.exe"));
            // No temporary of either output name may be left behind.
            for (const std::string& left : ListFolder(m_temp.Path()))
                EXPECT_TRUE(left.find("setup.exe.") != 0 && left.find("new.exe.") != 0) << left;
        }
    }
}

TEST_F(PackerTest, BaseNames) {
    // BaseName keeps only what follows the last folder separator, or the whole name when there is
    // none.
    EXPECT_EQ(BaseName("dist/x64/product.msi"), "product.msi");
    EXPECT_EQ(BaseName("product.msi"), "product.msi");
}

} // namespace
