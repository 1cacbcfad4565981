/*
 * Packs a setup from a small synthetic PE launcher and three inputs, then checks that the
 * archive's seal makes both the launcher's reader and the verify scan refuse damage of any kind.
 * The fixture packs once and maps the appended entries with EntriesOf. Each test then edits a copy
 * of m_setup at known entry offsets and runs Extract, which rewrites try.exe and an empty out
 * folder on every call. Edits that signing makes to the PE checksum and certificate directory must
 * still extract. Archives from a writer that knows no seals must still read.
 */
#include "archive/ArchiveSeal.h"
#include "archive/EntryHeader.h"
#include "archive/EntrySignature.h"
#include "archive/PayloadArchive.h"
#include "tests/native/TestSupport.h"
#include "tools/setuppack/ArchiveScan.h"
#include "tools/setuppack/Packer.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <functional>
#include <zlib.h>

namespace fs = std::filesystem;

namespace {

// The smallest PE header that has the two fields signing writes: the
// checksum and the certificate table's place (data directory 4).
const size_t kPeAt = 0x40, kOptionalAt = kPeAt + 24;
// The PE signature (4 bytes) and COFF header (20) put the optional header at 0x40 + 24 = 88. Its
// checksum is 64 bytes in, at 152. A PE32 optional header's data directories start at 96 and take
// 8 bytes each, so directory 4 is at 88 + 96 + 32 = 216.
const size_t kChecksumAt = kOptionalAt + 64, kCertificateDirectoryAt = kOptionalAt + 96 + 4 * 8;

// The 1536 bytes hold the MZ mark, e_lfanew at 0x3C pointing at the PE signature, the PE32 magic
// 0x10B and a directory count of 16 at optional+92. The 16 directories end at optional+224. From
// there to the end the stub gets a non-zero pattern, and the launcher mark goes 64 bytes before
// the end.
Bytes PeStub() {
    Bytes stub(1536, 0);
    stub[0] = 'M';
    stub[1] = 'Z';
    WriteLittle32(&stub[0x3C], kPeAt);
    std::copy_n("PE\0\0", 4, &stub[kPeAt]);
    WriteLittle16(&stub[kOptionalAt], 0x10B);
    WriteLittle32(&stub[kOptionalAt + 92], 16);
    for (size_t i = kOptionalAt + 224; i < stub.size(); ++i)
        stub[i] = static_cast<uint8_t>(i * 7);
    // The mark by which the packer knows the launcher.
    std::copy_n(kMaskedEntrySignature, kEntrySignatureSize, &stub[stub.size() - 64]);
    return stub;
}

// An entry as seen in the file: where it starts and its parts.
struct EntryPlace {
    size_t start, headerLength, dataLength;
    unsigned flags;
};

// Steps from `first` by adding each header length and data length, and stops once fewer than
// kMinHeaderLength bytes remain. It reads the length fields without checking the signature, so it
// maps only well-formed output such as m_setup.
std::vector<EntryPlace> EntriesOf(const Bytes& file, size_t first) {
    std::vector<EntryPlace> entries;
    for (size_t at = first; at + kMinHeaderLength <= file.size();) {
        EntryPlace e{at, HeaderLength(&file[at]), HeaderDataLength(&file[at]),
                     HeaderFlags(&file[at])};
        entries.push_back(e);
        at += e.headerLength + e.dataLength;
    }
    return entries;
}

class ArchiveSealTest : public testing::Test {
protected:
    // product.msi is 2 * kChunkSize + 92 bytes, so it splits into three chunks. data.cab is
    // kChunkSize + 5 bytes and takes two, and readme.txt takes one. With the seal record that
    // makes the seven entries asserted below, which puts data.cab's first chunk at index 3.
    void SetUp() override {
        WriteFile(m_temp / "launcher.exe", PeStub());
        WriteFile(m_temp / "product.msi", FakePackage(TextBytes(2 * kChunkSize + 92, 1)));
        WriteFile(m_temp / "data.cab", RandomBytes(kChunkSize + 5, 2)); // stored
        WriteFile(m_temp / "readme.txt", ToBytes("read me"));
        PackOptions options;
        options.output = m_temp / "setup.exe";
        options.stub = m_temp / "launcher.exe";
        for (const char* name : {"product.msi", "data.cab", "readme.txt"})
            options.inputs.push_back(m_temp / name);
        std::vector<std::string> warnings;
        std::string error;
        ASSERT_TRUE(BuildSetup(options, warnings, error)) << error;
        m_setup = ReadFile(m_temp / "setup.exe");
        // The packer writes the entries right after the unchanged 1536-byte stub, so the walk
        // starts at the stub's size.
        m_entries = EntriesOf(m_setup, PeStub().size());
        ASSERT_EQ(m_entries.size(), 7u); // 3 + 2 + 1 chunks and the seal
        // The seal is the last entry and carries both flags. Seal() relies on this.
        ASSERT_EQ(m_entries.back().flags, kFlagSealed | kFlagSealRecord);
    }

    // Extracts `file` as the launcher would; the result, and whether the
    // destination was left empty.
    int Extract(const Bytes& file, bool* leftNothing = nullptr) {
        // Every call overwrites try.exe and recreates an empty out folder, so leftNothing reflects
        // only this extraction.
        WriteFile(m_temp / "try.exe", file);
        fs::remove_all(m_temp / "out");
        fs::create_directories(m_temp / "out");
        // The reader is built over try.exe, so whatever edit the caller made is what gets read.
        PayloadArchive reader(String((m_temp / "try.exe").c_str()));
        reader.SetDestinationFolder(String((m_temp / "out").c_str()));
        int result = reader.Extract();
        if (leftNothing)
            *leftNothing = ListFolder(m_temp / "out").empty();
        return result;
    }

    const EntryPlace& Seal() const { return m_entries.back(); }

    TempDir m_temp;
    Bytes m_setup;
    std::vector<EntryPlace> m_entries;
};

TEST_F(ArchiveSealTest, SoundSetupExtractsWhole) {
    ASSERT_EQ(Extract(m_setup), PayloadArchive::kExtracted);
    for (const char* name : {"product.msi", "data.cab", "readme.txt"})
        EXPECT_EQ(ReadFile(m_temp / "out/" + name), ReadFile(m_temp / name)) << name;
    ArchiveListing listing;
    std::string fault;
    // The scan must accept the sound file and report it as sealed.
    EXPECT_TRUE(ScanArchive(m_temp / "setup.exe", listing, fault, false)) << fault;
    EXPECT_TRUE(listing.sealed);
}

// Every kind of damage a download can bring is refused before anything could
// be started, with nothing left in the destination, and the scan that
// setuppack verify runs names a fault too.
TEST_F(ArchiveSealTest, DamageAnywhereIsRefusedWithNothingLeft) {
    using Edit = std::function<void(Bytes&)>;
    // XORs one byte with `mask`. The default of 0x01 changes only its lowest bit.
    auto flip = [](size_t at, uint8_t mask = 0x01) -> Edit {
        return [=](Bytes& b) { b[at] ^= mask; };
    };
    // Truncates to `length` bytes, as a download that stops early would.
    auto cut = [](size_t length) -> Edit { return [=](Bytes& b) { b.resize(length); }; };
    // Removes the half-open range [from, to).
    auto erase = [](size_t from, size_t to) -> Edit {
        return [=](Bytes& b) { b.erase(b.begin() + from, b.begin() + to); };
    };
    // Inserts `bytes` before offset `at`, moving everything after it.
    auto insert = [](size_t at, Bytes bytes) -> Edit {
        return [=](Bytes& b) { b.insert(b.begin() + at, bytes.begin(), bytes.end()); };
    };
    // Entry 0 is product.msi's first chunk and entry 1 its continuation. Entry 3 is data.cab's
    // first chunk, which is stored.
    const EntryPlace &first = m_entries[0], &continuation = m_entries[1], &stored = m_entries[3],
                     &seal = Seal();
    // A well-formed stored entry that also claims to be sealed. Only the seal's entry count,
    // archive length or checksum can reveal that it was added.
    Bytes extraFile = StoredEntry(0, "extra.txt", ToBytes("extra"));
    extraFile[kFlagsOffset] |= kFlagSealed;

    // Each case names the damage, so a failing expectation shows which edit got through.
    std::vector<std::pair<std::string, Edit>> cases = {
        {"stub, code", flip(1200)},
        {"stub, PE header", flip(kOptionalAt + 4)},
        {"signature of a file's first entry", flip(stored.start + 3)},
        {"signature of a continuation entry", flip(continuation.start + 15)},
        {"header length", flip(first.start + kHeaderLengthOffset)},
        {"flags: compressed", flip(continuation.start + kFlagsOffset, kFlagCompressed)},
        {"flags: sealed", flip(first.start + kFlagsOffset, kFlagSealed)},
        {"flags: seal record", flip(stored.start + kFlagsOffset, kFlagSealRecord)},
        {"data length", flip(stored.start + kDataLengthOffset)},
        {"chunk index", flip(continuation.start + kChunkIndexOffset)},
        {"name", flip(first.start + kNameOffset + 2)},
        {"compressed data", flip(first.start + first.headerLength + 300)},
        {"stored data", flip(stored.start + stored.headerLength + 1000)},
        {"seal: signature", flip(seal.start)},
        {"seal: header length", flip(seal.start + kHeaderLengthOffset)},
        {"seal: flags", flip(seal.start + kFlagsOffset, kFlagSealRecord)},
        {"seal: data length", flip(seal.start + kDataLengthOffset)},
        {"seal: entry count", flip(seal.start + kSealEntryCountOffset)},
        {"seal: archive length", flip(seal.start + kSealArchiveLengthOffset)},
        {"seal: checksum", flip(seal.start + kSealChecksumOffset + 3, 0x80)},
        {"an entry added", insert(seal.start, extraFile)},
        {"an entry removed", erase(m_entries[4].start, seal.start)},
        {"a middle chunk removed", erase(continuation.start, m_entries[2].start)},
        {"bytes between entries", insert(stored.start, ToBytes("junk"))},
    };
    // Adds truncation cases for every entry: at its start, 20 bytes into its header, and halfway
    // through its data where it has any.
    for (size_t i = 0; i < m_entries.size(); ++i) {
        const EntryPlace& e = m_entries[i];
        // Cut before the first entry, the launcher finds no archive at all and
        // extracts nothing, as from a bare launcher (the run then finds no
        // package); the scan says so.
        if (i > 0)
            cases.push_back({"cut at the start of entry " + std::to_string(i), cut(e.start)});
        // 20 bytes in lands inside the fixed part of the header, before the lengths have all been
        // read.
        cases.push_back({"cut in the header of entry " + std::to_string(i), cut(e.start + 20)});
        if (e.dataLength > 0)
            cases.push_back({"cut in the data of entry " + std::to_string(i),
                             cut(e.start + e.headerLength + e.dataLength / 2)});
    }

    for (const auto& [what, edit] : cases) {
        // Each case edits a fresh copy, so the cases never add up.
        Bytes damaged = m_setup;
        edit(damaged);
        bool leftNothing = false;
        // Refusal must come as kUnreadable, and the destination must be empty afterwards.
        EXPECT_EQ(Extract(damaged, &leftNothing), PayloadArchive::kUnreadable) << what;
        EXPECT_TRUE(leftNothing) << what;
        ArchiveListing listing;
        std::string fault;
        // The scan must fail too, and give a non-empty reason.
        EXPECT_FALSE(ScanArchive(m_temp / "try.exe", listing, fault, false)) << what;
        EXPECT_FALSE(fault.empty()) << what;
    }
}

// Checks the exact wording of each fault the scan reports, for one case of each kind.
TEST_F(ArchiveSealTest, FaultsAreNamed) {
    struct {
        const char* what;
        size_t cutAt, flipAt;
        const char* fault;
    } cases[] = {
        {"cut before the archive", m_entries[0].start, 0, "no archive found"},
        {"cut at the seal", Seal().start, 0, "ends without its seal: the file is cut short"},
        {"checksum", 0, m_entries[3].start + m_entries[3].headerLength + 9,
         "checksum mismatch: the file is damaged"},
        {"count", 0, Seal().start + kSealEntryCountOffset, "another number of entries"},
    };
    // A zero in cutAt or flipAt means that edit is skipped. This works because no case cuts to
    // length 0 or flips byte 0.
    for (const auto& c : cases) {
        Bytes damaged = m_setup;
        if (c.cutAt)
            damaged.resize(c.cutAt);
        if (c.flipAt)
            damaged[c.flipAt] ^= 1;
        WriteFile(m_temp / "try.exe", damaged);
        ArchiveListing listing;
        std::string fault;
        EXPECT_FALSE(ScanArchive(m_temp / "try.exe", listing, fault, false)) << c.what;
        EXPECT_NE(fault.find(c.fault), std::string::npos) << c.what << ": " << fault;
    }
}

// Signing after packing writes the checksum and the certificate table's place
// into the launcher's headers and appends the certificate: still whole.
TEST_F(ArchiveSealTest, SigningAfterPackingKeepsTheSeal) {
    Bytes signedSetup = m_setup;
    // Signing writes a checksum and points the certificate table at the old end of the file with a
    // size of 1024. It then appends that many bytes. The seal must leave these fields out of what
    // it covers.
    WriteLittle32(&signedSetup[kChecksumAt], 0x12345678);
    WriteLittle32(&signedSetup[kCertificateDirectoryAt],
                  static_cast<unsigned long>(m_setup.size()));
    WriteLittle32(&signedSetup[kCertificateDirectoryAt + 4], 1024);
    Bytes certificate = RandomBytes(1024, 9);
    signedSetup.insert(signedSetup.end(), certificate.begin(), certificate.end());
    EXPECT_EQ(Extract(signedSetup), PayloadArchive::kExtracted);

    // The fields beside them are still covered.
    Bytes damaged = m_setup;
    // The byte right after the checksum field is not one signing writes, so changing it must still
    // be refused.
    damaged[kChecksumAt + 4] ^= 1;
    EXPECT_EQ(Extract(damaged), PayloadArchive::kUnreadable);
}

// Archives written before seals existed, by any writer that follows the
// layout, read as they always have. This writer is the test's own.
Bytes PlainEntry(unsigned flags, unsigned index, const std::string& name, const Bytes& data) {
    // Lays out an unsealed entry: the 16-byte signature, then a 2-byte header length, 2-byte
    // flags, 4-byte data length and 2-byte chunk index, all little-endian. The name and its zero
    // follow only on chunk 0, and the data comes after.
    const uint8_t signature[16] = {0x89, 0x53, 0x45, 0x54, 0x55, 0x50, 0x4C, 0x41,
                                   0x55, 0x4E, 0x43, 0x48, 0x0D, 0x0A, 0x1A, 0x0A};
    // Only the first chunk of a file carries a name. For "app.msi" that is 8 bytes, so the header
    // length is 26 + 8 = 34.
    size_t nameBytes = index == 0 ? name.size() + 1 : 0;
    Bytes entry(signature, signature + 16);
    // Appends the low `bytes` bytes of value, least significant first.
    auto put = [&](uint64_t value, int bytes) {
        for (int i = 0; i < bytes; ++i)
            entry.push_back(static_cast<uint8_t>(value >> (8 * i)));
    };
    put(26 + nameBytes, 2);
    put(flags, 2);
    put(data.size(), 4);
    put(index, 2);
    if (nameBytes)
        entry.insert(entry.end(), name.c_str(), name.c_str() + nameBytes);
    entry.insert(entry.end(), data.begin(), data.end());
    return entry;
}

TEST(UnsealedArchive, FromAnotherWriterStillExtracts) {
    // The compressed block is a 4-byte uncompressed length followed by zlib's compress() output.
    // The entry carries flag 1, and the test expects it to come out as the 3000 bytes of text.
    Bytes text = TextBytes(3000, 5);
    // compressBound gives the largest output compress could need. compress then writes the real
    // size back into `length`, and the block is trimmed to it.
    uLongf length = compressBound(static_cast<uLong>(text.size()));
    Bytes block(4 + length);
    WriteLittle32(block.data(), static_cast<unsigned long>(text.size()));
    ASSERT_EQ(compress(block.data() + 4, &length, text.data(), static_cast<uLong>(text.size())),
              Z_OK);
    block.resize(4 + length);
    // Entry index 1 with an empty name continues app.msi, so its stored "tail" is appended to the
    // decompressed text.
    Bytes setup = Concat({ToBytes("MZ old launcher"), PlainEntry(1, 0, "app.msi", block),
                          PlainEntry(0, 1, "", ToBytes("tail")),
                          PlainEntry(0, 0, "notes.txt", ToBytes("notes"))});

    TempDir temp;
    WriteFile(temp / "setup.exe", setup);
    fs::create_directories(temp / "out");
    PayloadArchive reader(String((temp / "setup.exe").c_str()));
    reader.SetDestinationFolder(String((temp / "out").c_str()));
    ASSERT_EQ(reader.Extract(), PayloadArchive::kExtracted);
    EXPECT_EQ(ReadFile(temp / "out/app.msi"), Concat({text, ToBytes("tail")}));
    EXPECT_EQ(ReadFile(temp / "out/notes.txt"), ToBytes("notes"));

    ArchiveListing listing;
    std::string fault;
    EXPECT_TRUE(ScanArchive(temp / "setup.exe", listing, fault, false)) << fault;
    // The scan accepts the archive but must report it as unsealed.
    EXPECT_FALSE(listing.sealed);

    // Cut at an entry border, an unsealed archive cannot tell: it reads as
    // shorter, as it always has.
    setup.resize(setup.size() - PlainEntry(0, 0, "notes.txt", ToBytes("notes")).size());
    WriteFile(temp / "setup.exe", setup);
    fs::remove_all(temp / "out");
    fs::create_directories(temp / "out");
    // The reader made earlier is used again on the same path and reads the shortened file. It
    // reports success, and notes.txt is simply missing.
    EXPECT_EQ(reader.Extract(), PayloadArchive::kExtracted);
    EXPECT_FALSE(fs::exists(temp / "out/notes.txt"));
}

} // namespace
