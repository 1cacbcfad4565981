// The resource section writer against a table of resource sets, on small
// images made here: resources added, replaced, grown and shrunk, with and
// without the relocation section after them; and the files it must refuse.

#include "tools/setuppack/ByteFields.h"
#include "tools/setuppack/ResourceSection.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

namespace {

using Bytes = std::vector<uint8_t>;

// The PE signature sits at 0x80. The 20-byte file header follows its four bytes, so the optional
// header starts 24 bytes later.
const uint32_t kPe = 0x80;
const uint32_t kOptional = kPe + 24;
// Data directories start 96 bytes into the PE32 optional header, eight bytes each (address, then
// size); this file uses entry 2 for resources and entry 5 for relocations.
const uint32_t kDirectories = kOptional + 96;
// The section table follows the 224-byte optional header, with 40 bytes per section.
const uint32_t kSectionTable = kOptional + 224;
const uint32_t kFileAlignment = 0x200;
const uint32_t kSectionAlignment = 0x1000;
const uint32_t kResourcesVa = 0x2000;
// The relocation section sits one section alignment after .rsrc, so any growth of .rsrc past
// 0x1000 bytes forces it to move.
const uint32_t kRelocationVa = 0x3000;
const uint32_t kRelocationSize = 0x24;

void PutSection(Bytes& image, int index, const char* name, uint32_t va, uint32_t virtualSize,
                uint32_t rawOffset, uint32_t rawSize, uint32_t characteristics) {
    // Header fields go at offsets 8, 12, 16, 20 and 36: virtual size, address, raw size, raw
    // offset and characteristics. The zero-filled image pads the name to eight bytes.
    size_t h = kSectionTable + 40 * index;
    for (int i = 0; name[i]; ++i)
        image[h + i] = uint8_t(name[i]);
    Put32(image, h + 8, virtualSize);
    Put32(image, h + 12, va);
    Put32(image, h + 16, rawSize);
    Put32(image, h + 20, rawOffset);
    Put32(image, h + 36, characteristics);
}

Bytes Pattern(size_t size, uint8_t seed) {
    Bytes b(size);
    for (size_t i = 0; i < size; ++i)
        b[i] = uint8_t(seed + i * 7);
    return b;
}

// A PE32 image: .text, .rsrc holding an empty resource tree, and when asked
// a section after it: the relocation table (which may move) or plain data
// (which may not). Bytes after the last section stand for an overlay.
Bytes MakeImage(const char* after) {
    int sections = after ? 3 : 2;
    // Headers fill the file up to 0x400, with .text at 0x400, .rsrc at 0x600 and the optional
    // third section at 0x800, each one file alignment long; the seven overlay bytes are appended
    // after that.
    Bytes image(0x800 + (after ? kFileAlignment : 0), 0);
    image[0] = 'M';
    image[1] = 'Z';
    Put32(image, 0x3C, kPe);
    Put32(image, kPe, 0x00004550);
    Put16(image, kPe + 4, 0x14C);
    Put16(image, kPe + 6, sections);
    Put16(image, kPe + 20, 224);
    Put16(image, kPe + 22, 0x0102);
    Put16(image, kOptional, 0x10B);
    Put32(image, kOptional + 8, 2 * kFileAlignment); // initialized data
    Put32(image, kOptional + 16, 0x1000);            // entry point
    Put32(image, kOptional + 28, 0x400000);          // image base
    Put32(image, kOptional + 32, kSectionAlignment);
    Put32(image, kOptional + 36, kFileAlignment);
    // SizeOfImage is one section alignment for the headers plus one per section: 0x3000 or 0x4000.
    Put32(image, kOptional + 56, (sections + 1) * kSectionAlignment);
    Put32(image, kOptional + 60, 0x400);
    Put32(image, kOptional + 92, 16);
    Put32(image, kDirectories + 8 * 2, kResourcesVa);
    // The resource directory entry points at .rsrc with size 16, matching the section's virtual
    // size.
    Put32(image, kDirectories + 8 * 2 + 4, 16);
    PutSection(image, 0, ".text", 0x1000, 0x180, 0x400, kFileAlignment, 0x60000020);
    Bytes code = Pattern(0x180, 1);
    std::copy(code.begin(), code.end(), image.begin() + 0x400);
    PutSection(image, 1, ".rsrc", kResourcesVa, 16, 0x600, kFileAlignment, 0x40000040);
    if (after) {
        // Only a section named .reloc is given relocation characteristics and listed in directory
        // 5. Any other name is plain data, which the writer must refuse to move (see the .data
        // case below).
        bool relocations = std::string(after) == ".reloc";
        PutSection(image, 2, after, kRelocationVa, kRelocationSize, 0x800, kFileAlignment,
                   relocations ? 0x42000040 : 0xC0000040);
        Bytes table = Pattern(kRelocationSize, 9);
        std::copy(table.begin(), table.end(), image.begin() + 0x800);
        if (relocations) {
            Put32(image, kDirectories + 8 * 5, kRelocationVa);
            Put32(image, kDirectories + 8 * 5 + 4, kRelocationSize);
        }
    }
    // ExpectSoundLayout looks for these seven bytes at the very end of the file after a rewrite.
    Bytes overlay = {'o', 'v', 'e', 'r', 'l', 'a', 'y'};
    image.insert(image.end(), overlay.begin(), overlay.end());
    return image;
}

Resource Make(uint16_t type, uint16_t name, uint16_t language, Bytes data) {
    Resource r;
    r.type = ResourceId::Number(type);
    r.name = ResourceId::Number(name);
    r.language = language;
    r.data = data;
    return r;
}

// Only the name fields are set, so Describe and the comparisons treat the ids as named. The
// language is fixed at 0x409.
Resource Named(const std::u16string& type, const std::u16string& name, Bytes data) {
    Resource r;
    r.type.name = type;
    r.name.name = name;
    r.language = 0x409;
    r.data = data;
    return r;
}

std::string Describe(const ResourceId& id) {
    // A numeric id prints its number. A named id is narrowed one UTF-16 unit at a time, which is
    // exact for the ASCII names used here.
    return id.name.empty() ? std::to_string(id.number)
                           : std::string(id.name.begin(), id.name.end());
}

// Compares as sets: the tree comes back in the loader's order, not the
// order given.
void ExpectSameResources(std::vector<Resource> expected, std::vector<Resource> actual) {
    // Both vectors are sorted with the same key (type, name, language), so matching entries line
    // up by index.
    auto order = [](const Resource& a, const Resource& b) {
        if (!(a.type == b.type))
            return a.type < b.type;
        if (!(a.name == b.name))
            return a.name < b.name;
        return a.language < b.language;
    };
    std::sort(expected.begin(), expected.end(), order);
    std::sort(actual.begin(), actual.end(), order);
    // ASSERT stops the comparison before indexing if the counts differ.
    ASSERT_EQ(expected.size(), actual.size());
    for (size_t i = 0; i < expected.size(); ++i) {
        SCOPED_TRACE(Describe(expected[i].type) + "/" + Describe(expected[i].name));
        EXPECT_TRUE(expected[i].type == actual[i].type);
        EXPECT_TRUE(expected[i].name == actual[i].name);
        EXPECT_EQ(expected[i].language, actual[i].language);
        // The first write sets code page 1252, so the code page must survive the round trip as
        // well as the data.
        EXPECT_EQ(expected[i].codePage, actual[i].codePage);
        EXPECT_EQ(expected[i].data, actual[i].data);
    }
}

struct SectionHeader {
    uint32_t virtualSize, va, rawSize, rawOffset;
};

SectionHeader SectionAt(const Bytes& image, int index) {
    size_t h = kSectionTable + 40 * index;
    // Reads back the same header offsets that PutSection writes.
    return {Get32(image, h + 8), Get32(image, h + 12), Get32(image, h + 16), Get32(image, h + 20)};
}

uint32_t AlignUp(uint32_t v, uint32_t a) {
    // Rounds up to a multiple of a: 0x13200 with 0x1000 gives 0x14000, and an aligned value stays
    // as it is.
    return (v + a - 1) / a * a;
}

// Everything a loader and a signing tool read besides the tree itself.
void ExpectSoundLayout(const Bytes& before, const Bytes& after, bool withRelocations) {
    // The code and its place stay as they were.
    SectionHeader text = SectionAt(after, 0);
    EXPECT_EQ(0x1000u, text.va);
    // The first 0x200 bytes of .text raw data must be identical before and after.
    EXPECT_TRUE(std::equal(before.begin() + 0x400, before.begin() + 0x600, after.begin() + 0x400));

    SectionHeader rsrc = SectionAt(after, 1);
    EXPECT_EQ(kResourcesVa, rsrc.va);
    // .rsrc keeps its address and raw offset; only its sizes may change.
    EXPECT_EQ(0x600u, rsrc.rawOffset);
    EXPECT_EQ(0u, rsrc.rawSize % kFileAlignment);
    EXPECT_GE(rsrc.rawSize, rsrc.virtualSize);
    EXPECT_EQ(kResourcesVa, Get32(after, kDirectories + 8 * 2));
    // The directory size must track the section's new virtual size.
    EXPECT_EQ(rsrc.virtualSize, Get32(after, kDirectories + 8 * 2 + 4));

    uint32_t end = rsrc.va + rsrc.virtualSize;
    uint32_t fileEnd = rsrc.rawOffset + rsrc.rawSize;
    // The image started with SizeOfInitializedData at two file alignments, counting .rsrc as one.
    // The writer must replace that one with the new raw size, so a new raw size of 0x400 expects
    // 0x600.
    uint32_t initialized = 2 * kFileAlignment - kFileAlignment + rsrc.rawSize;
    if (withRelocations) {
        SectionHeader reloc = SectionAt(after, 2);
        // .reloc must follow .rsrc directly: its address is the first section-aligned address
        // after .rsrc ends. A virtual size of 0x11200 ends at 0x13200 and puts .reloc at 0x14000.
        EXPECT_EQ(AlignUp(end, kSectionAlignment), reloc.va);
        // Its raw data must start exactly where .rsrc's raw data now ends.
        EXPECT_EQ(fileEnd, reloc.rawOffset);
        EXPECT_EQ(kRelocationSize, reloc.virtualSize);
        EXPECT_EQ(reloc.va, Get32(after, kDirectories + 8 * 5));
        EXPECT_EQ(kRelocationSize, Get32(after, kDirectories + 8 * 5 + 4));
        uint32_t was = SectionAt(before, 2).rawOffset;
        // The relocation section's whole raw block is compared with where it sat before, so it is
        // moved intact.
        EXPECT_TRUE(std::equal(before.begin() + was, before.begin() + was + kFileAlignment,
                               after.begin() + reloc.rawOffset));
        end = reloc.va + reloc.virtualSize;
        fileEnd = reloc.rawOffset + reloc.rawSize;
    }
    // SizeOfImage must be the end of the last section rounded up to the section alignment.
    EXPECT_EQ(AlignUp(end, kSectionAlignment), Get32(after, kOptional + 56)) << "SizeOfImage";
    EXPECT_EQ(initialized, Get32(after, kOptional + 8)) << "SizeOfInitializedData";
    // The file must end with the last section's raw data followed directly by the seven overlay
    // bytes, so the overlay is kept and shifted along.
    ASSERT_EQ(fileEnd + 7, after.size());
    EXPECT_EQ("overlay", std::string(after.end() - 7, after.end()));
    // The checksum at optional header offset 64 must be recomputed. It starts as zero, so a
    // nonzero value shows that it was written.
    EXPECT_EQ(PeChecksum(after), Get32(after, kOptional + 64));
    EXPECT_NE(0u, Get32(after, kOptional + 64));
}

struct ResourceSetCase {
    const char* what;
    std::vector<Resource> first;
    std::vector<Resource> second;
};

TEST(ResourceSection, RewritesEachResourceSetWithAndWithoutRelocationsAfterIt) {
    Bytes small = Pattern(40, 3);
    Bytes large = Pattern(70000, 5); // beyond a section alignment: the next section moves
    // Each case writes first and then second over it, so every second write starts from a tree
    // this writer produced.
    const ResourceSetCase cases[] = {
        {"add to an empty tree", {}, {Make(2, 102, 0x409, small)}},
        {"add a type, a name and a language",
         {Make(2, 102, 0x409, small)},
         {Make(2, 102, 0x409, small), Make(2, 140, 0x409, Pattern(10, 1)),
          Make(16, 1, 0x409, Pattern(93, 2)), Make(2, 102, 0x407, Pattern(3, 4))}},
        {"replace with the same size",
         {Make(6, 1, 0x409, small), Make(14, 128, 0x409, small)},
         {Make(6, 1, 0x409, Pattern(40, 99)), Make(14, 128, 0x409, small)}},
        {"grow past the next section",
         {Make(2, 102, 0x409, small), Make(3, 1, 0x409, small)},
         {Make(2, 102, 0x409, large), Make(3, 1, 0x409, small)}},
        {"shrink back", {Make(2, 102, 0x409, large)}, {Make(2, 102, 0x409, Pattern(1, 1))}},
        {"remove all", {Make(2, 102, 0x409, large), Make(3, 1, 0x409, small)}, {}},
        {"names and numbers side by side",
         {Make(24, 1, 0x409, small)},
         {Make(24, 1, 0x409, small), Named(u"PNG", u"LOGO", Pattern(77, 8)),
          Named(u"PNG", u"BANNER", Pattern(5, 6)), Make(10, 7, 0, Pattern(1, 0))}},
    };
    // The whole table runs twice: once with .rsrc as the last section and once with .reloc after
    // it.
    for (const char* after : {(const char*)nullptr, ".reloc"}) {
        for (const ResourceSetCase& c : cases) {
            SCOPED_TRACE(std::string(c.what) + (after ? ", with .reloc" : ", last section"));
            Bytes original = MakeImage(after);
            Bytes image = original;
            std::string error;
            std::vector<Resource> first = c.first;
            // Only the first set gets code page 1252, and the second keeps Resource's default, so
            // both values are checked after reading back.
            for (Resource& r : first)
                r.codePage = 1252;
            ASSERT_TRUE(WriteResources(image, first, error)) << error;
            std::vector<Resource> read;
            ASSERT_TRUE(ReadResources(image, read, error)) << error;
            ExpectSameResources(first, read);
            ExpectSoundLayout(original, image, after != nullptr);

            // The second write is checked against the image it actually started from, not the
            // original.
            Bytes between = image;
            ASSERT_TRUE(WriteResources(image, c.second, error)) << error;
            ASSERT_TRUE(ReadResources(image, read, error)) << error;
            ExpectSameResources(c.second, read);
            ExpectSoundLayout(between, image, after != nullptr);
        }
    }
}

TEST(ResourceSection, SortsTheTreeAsTheLoaderSearchesIt) {
    Bytes image = MakeImage(nullptr);
    std::string error;
    ASSERT_TRUE(
        WriteResources(image,
                       {Make(16, 1, 0x409, {1}), Make(2, 151, 0x409, {2}), Make(2, 102, 0x409, {3}),
                        Named(u"ZED", u"A", {4}), Named(u"ALPHA", u"B", {5})},
                       error))
        << error;
    // The root directory: two named entries first, then ids 2 and 16.
    const size_t root = 0x600;
    // Offsets 12 and 14 of the root hold the counts of named and numbered entries: two names, and
    // two ids because both type-2 resources share one entry.
    EXPECT_EQ(2, image[root + 12]);
    EXPECT_EQ(2, image[root + 14]);
    auto nameAt = [&](size_t entry) {
        // The high bit marks the entry as a name offset; masking it leaves the string's offset
        // from the root, where a 16-bit length comes before the UTF-16 characters. Only the low
        // byte of each character is read.
        uint32_t offset = Get32(image, root + 16 + 8 * entry) & 0x7FFFFFFF;
        std::string name;
        for (uint32_t i = 0; i < Get32(image, root + offset) % 0x10000; ++i)
            name.push_back(char(image[root + offset + 2 + 2 * i]));
        return name;
    };
    // Named entries come first in ascending order, so ALPHA precedes ZED even though ZED was given
    // first.
    EXPECT_EQ("ALPHA", nameAt(0));
    EXPECT_EQ("ZED", nameAt(1));
    // Numbered entries store the id itself in their first four bytes, ascending: 2, then 16.
    EXPECT_EQ(2u, Get32(image, root + 16 + 8 * 2));
    EXPECT_EQ(16u, Get32(image, root + 16 + 8 * 3));
}

TEST(ResourceSection, RefusesWhatItCannotRewriteSafely) {
    struct Case {
        const char* what;
        Bytes image;
        const char* reason;
    };
    Bytes signedImage = MakeImage(".reloc");
    // A nonzero directory 4 gives the image the signature the writer must refuse.
    Put32(signedImage, kDirectories + 8 * 4, 0xA00);
    Put32(signedImage, kDirectories + 8 * 4 + 4, 7);
    Bytes noResources = MakeImage(nullptr);
    // A zero address in the resource directory leaves the image with no resource tree to find.
    Put32(noResources, kDirectories + 8 * 2, 0);
    Bytes pointsBeyond = MakeImage(".reloc");
    // Directory 6 points inside .reloc, which the writer would have to move, so that pointer would
    // go stale.
    Put32(pointsBeyond, kDirectories + 8 * 6, kRelocationVa + 8); // a debug directory
    Bytes truncated = MakeImage(nullptr);
    // 0x300 bytes keep the headers and section table but end before .text's raw data at 0x400.
    truncated.resize(0x300);
    const Case cases[] = {
        {"not an executable", Bytes(300, 'x'), "not a Windows executable"},
        {"sections cut off", truncated, "not a Windows executable"},
        {"signed", signedImage, "signed"},
        {"no resource section", noResources, "no resource section"},
        {"data after the resources", MakeImage(".data"), "cannot be moved"},
        {"a directory into a moving section", pointsBeyond, "data directory"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Bytes image = c.image;
        std::string error;
        EXPECT_FALSE(WriteResources(image, {Make(2, 1, 0, {1, 2, 3})}, error));
        // Only a substring of the error is checked, so the wording around the reason may vary.
        EXPECT_NE(std::string::npos, error.find(c.reason)) << error;
        EXPECT_EQ(c.image, image) << "a refused image must stay untouched";
    }
}

TEST(ResourceSection, RefusesDamagedTreesWhenReading) {
    Bytes image = MakeImage(nullptr);
    std::string error;
    ASSERT_TRUE(WriteResources(image, {Make(2, 102, 0x409, Pattern(30, 1))}, error)) << error;
    std::vector<Resource> read;
    Bytes loop = image; // the type's subdirectory points back at the root
    // The root's first entry is rewritten to 0x80000000: the subdirectory flag with offset 0,
    // which is the root itself, so following it would loop without end.
    Put32(loop, 0x600 + 16 + 4, 0x80000000u);
    EXPECT_FALSE(ReadResources(loop, read, error));
    Bytes outside = image; // the data entry's RVA beyond every section
    std::vector<Resource> good;
    ASSERT_TRUE(ReadResources(image, good, error));
    // Follows the single path root, type, name, masking off the subdirectory flag at each level;
    // the name table's first entry gives the data entry offset.
    uint32_t typeTable = Get32(image, 0x600 + 20) & 0x7FFFFFFF;
    uint32_t nameTable = Get32(image, 0x600 + typeTable + 20) & 0x7FFFFFFF;
    uint32_t dataEntry = Get32(image, 0x600 + nameTable + 20);
    // The data entry's first field is the data's address; 0x90000 lies past every section in this
    // image.
    Put32(outside, 0x600 + dataEntry, 0x90000);
    EXPECT_FALSE(ReadResources(outside, read, error));
    EXPECT_NE(std::string::npos, error.find("outside")) << error;
}

TEST(ResourceSection, ChecksumMatchesTheKnownAlgorithm) {
    // 16-bit words summed with end-around carry, the checksum field skipped,
    // plus the file's length; worked by hand on a file of few non-zero words.
    Bytes image(0x108, 0);
    image[0] = 'M';
    image[1] = 'Z';
    // The offset 0x40 puts the checksum field at 0x40 + 24 + 64 = 0x98, and the 0x40 stored at
    // 0x3C is itself one of the words summed.
    Put32(image, 0x3C, 0x40);
    Put32(image, 0x40 + 24 + 64, 0xFFFFFFFF); // the field itself never counts
    Put16(image, 0x100, 0xFFFF);
    Put16(image, 0x102, 0x0002);
    // 'MZ' = 0x5A4D, 0x40, 0xFFFF + 0x0002 = 0x10001 -> 0x0002 after the carry.
    uint32_t sum = 0x5A4D + 0x40 + 0x0002;
    // The file length, 0x108, is added once the words have been folded.
    EXPECT_EQ(sum + 0x108u, PeChecksum(image));
}

} // namespace
