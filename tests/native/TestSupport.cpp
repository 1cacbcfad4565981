/*
 * Builds byte-level inputs for the native tests: archive entries in stored, compressed and
 * hand-assembled form, small PE images with or without a resource tree, a package prefix, and
 * repeatable random or word-based data. File-system helpers supply a temporary directory,
 * whole-file reads and writes and sorted listings, and RunPacker runs the packer's command line
 * in-process while capturing both output streams. The entry builders share AppendEntryHeader and
 * the signature helpers. FakeBrandableLauncher goes through EncodePackedArt and WriteResources and
 * throws if either fails.
 */
#include "tests/native/TestSupport.h"

#include "archive/EntryHeader.h"
#include "archive/EntrySignature.h"
#include "skin/PackedArt.h"
#include "tools/setuppack/ByteFields.h"
#include "tools/setuppack/Cli.h"
#include "tools/setuppack/EntryWriter.h"
#include "tools/setuppack/PackedArtWriter.h"
#include "tools/setuppack/ResourceSection.h"

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <random>
#include <sstream>
#include <stdexcept>
#include <zlib.h>

namespace fs = std::filesystem;

Bytes ToBytes(const std::string& text) {
    return Bytes(text.begin(), text.end());
}

// Parts are appended in the order given.
Bytes Concat(std::initializer_list<Bytes> parts) {
    Bytes all;
    for (const Bytes& part : parts)
        all.insert(all.end(), part.begin(), part.end());
    return all;
}

Bytes StoredEntry(unsigned chunkIndex, const std::string& name, const Bytes& data) {
    Bytes entry;
    // Flags 0 with the payload's exact size as the data length; the payload follows the header
    // unchanged.
    AppendEntryHeader(entry, 0, static_cast<uint32_t>(data.size()), chunkIndex, name);
    entry.insert(entry.end(), data.begin(), data.end());
    return entry;
}

Bytes ZlibStream(const Bytes& data) {
    // compressBound gives the worst-case output size, so compress2 at level 6 fits in one call and
    // reports the bytes written back through size, which trims the vector.
    uLongf size = compressBound(static_cast<uLong>(data.size()));
    Bytes stream(size);
    if (compress2(stream.data(), &size, data.data(), static_cast<uLong>(data.size()), 6) != Z_OK)
        throw std::runtime_error("compress2 failed");
    stream.resize(size);
    return stream;
}

Bytes CompressedEntry(unsigned chunkIndex, const std::string& name, const Bytes& data,
                      long declared) {
    Bytes block(kBlockPrefixSize);
    // The first four bytes of the block prefix hold the uncompressed length, little-endian. A
    // negative declared writes the true size, and any other value is written as given, so a test
    // can declare a wrong length.
    WriteLittle32(block.data(), declared < 0 ? data.size() : static_cast<unsigned long>(declared));
    Bytes stream = ZlibStream(data);
    block.insert(block.end(), stream.begin(), stream.end());
    Bytes entry;
    // The header's data length covers the prefix plus the zlib stream.
    AppendEntryHeader(entry, kFlagCompressed, static_cast<uint32_t>(block.size()), chunkIndex,
                      name);
    entry.insert(entry.end(), block.begin(), block.end());
    return entry;
}

Bytes RawEntry(unsigned headerLength, unsigned flags, uint32_t dataLength, unsigned chunkIndex,
               const Bytes& rest) {
    // Every field is given directly after the plain signature instead of being computed, so a test
    // can build headers whose fields disagree; rest follows the ten field bytes as it is.
    std::string signature = PlainEntrySignature();
    Bytes entry(signature.begin(), signature.end());
    uint8_t fields[10];
    WriteLittle16(fields, headerLength);
    WriteLittle16(fields + 2, flags);
    WriteLittle32(fields + 4, dataLength);
    WriteLittle16(fields + 8, chunkIndex);
    entry.insert(entry.end(), fields, fields + 10);
    entry.insert(entry.end(), rest.begin(), rest.end());
    return entry;
}

Bytes FakeLauncher() {
    const size_t peAt = 0x40, optionalAt = peAt + 24, optionalSize = 224;
    // Only DOS and PE headers: a PE signature at 0x40, an optional header size of 224 and 16
    // directories, with no sections. The masked entry signature follows directly after the
    // optional header.
    Bytes image(optionalAt + optionalSize, 0);
    image[0] = 'M';
    image[1] = 'Z';
    WriteLittle32(&image[0x3C], peAt);
    // Copying four characters takes the literal's two embedded NULs along with the letters.
    std::copy_n("PE\0\0", 4, &image[peAt]);
    WriteLittle16(&image[peAt + 20], optionalSize);
    WriteLittle16(&image[optionalAt], 0x10B);
    WriteLittle32(&image[optionalAt + 92], 16); // data directories
    image.insert(image.end(), kMaskedEntrySignature, kMaskedEntrySignature + kEntrySignatureSize);
    return image;
}

namespace {

// One node of a version resource: length, value length, type, key, value,
// children, each 4-byte aligned.
Bytes VersionNode(const std::u16string& key, unsigned type, unsigned valueLength,
                  const Bytes& value, std::initializer_list<Bytes> children) {
    // The first six bytes hold the total length, value length and type; the total length is filled
    // in at the end, once the children are in place.
    Bytes node(6, 0);
    Put16(node, 2, valueLength);
    Put16(node, 4, type);
    for (char16_t c : key)
        Append16(node, c);
    Append16(node, 0);
    // The key is followed by a NUL and padded to a four-byte boundary before the value; each child
    // is padded the same way before it is added.
    node.resize((node.size() + 3) & ~size_t(3), 0);
    node.insert(node.end(), value.begin(), value.end());
    for (const Bytes& child : children) {
        node.resize((node.size() + 3) & ~size_t(3), 0);
        node.insert(node.end(), child.begin(), child.end());
    }
    // The total length is written as a 16-bit field, so a node must stay under 65536 bytes.
    Put16(node, 0, static_cast<uint32_t>(node.size()));
    return node;
}

Resource MakeResource(uint16_t type, uint16_t name, const Bytes& data) {
    Resource resource;
    resource.type = ResourceId::Number(type);
    resource.name = ResourceId::Number(name);
    resource.language = 0x409;
    resource.data = data;
    return resource;
}

} // namespace

Bytes FakeBrandableLauncher() {
    // Headers, .text with the masked signature at 0x400, .rsrc at 0x600
    // holding an empty resource tree.
    const size_t pe = 0x80, optional = pe + 24, directories = optional + 96,
                 sections = optional + 224, alignment = 0x200;
    Bytes image(0x800, 0);
    image[0] = 'M';
    image[1] = 'Z';
    Put32(image, 0x3C, pe);
    Put32(image, pe, 0x00004550);
    Put16(image, pe + 4, 0x14C);
    Put16(image, pe + 6, 2);
    Put16(image, pe + 20, 224);
    Put16(image, pe + 22, 0x0102);
    Put16(image, optional, 0x10B);
    // SizeOfInitializedData counts one file alignment, the raw size of .rsrc.
    Put32(image, optional + 8, alignment);
    Put32(image, optional + 16, 0x1000);
    Put32(image, optional + 28, 0x400000);
    Put32(image, optional + 32, 0x1000);
    Put32(image, optional + 36, alignment);
    Put32(image, optional + 56, 0x3000);
    Put32(image, optional + 60, 0x400);
    Put32(image, optional + 92, 16);
    Put32(image, directories + 8 * 2, 0x2000);
    Put32(image, directories + 8 * 2 + 4, 16);
    struct {
        const char* name;
        uint32_t va, rawOffset, characteristics;
    } kSections[] = {{".text", 0x1000, 0x400, 0x60000020}, {".rsrc", 0x2000, 0x600, 0x40000040}};
    for (size_t i = 0; i < 2; ++i) {
        size_t h = sections + 40 * i;
        std::copy_n(kSections[i].name, std::strlen(kSections[i].name), &image[h]);
        // .text's virtual size is the length of the signature it holds, and .rsrc starts at 16
        // like the empty tree.
        Put32(image, h + 8, i == 0 ? kEntrySignatureSize : 16);
        Put32(image, h + 12, kSections[i].va);
        Put32(image, h + 16, alignment);
        Put32(image, h + 20, kSections[i].rawOffset);
        Put32(image, h + 36, kSections[i].characteristics);
    }
    std::copy_n(kMaskedEntrySignature, kEntrySignatureSize, &image[0x400]);

    Bytes strings;
    // Sixteen counted strings, "string a" to "string p", each a 16-bit length followed by UTF-16
    // units with no NUL.
    for (int i = 0; i < 16; ++i) {
        std::u16string text = u"string " + std::u16string(1, char16_t(u'a' + i));
        Append16(strings, static_cast<uint32_t>(text.size()));
        for (char16_t c : text)
            Append16(strings, c);
    }
    // 52-byte fixed block; only its first two words are set and the rest stay zero.
    Bytes fixed(52, 0);
    Put32(fixed, 0, 0xFEEF04BDu);
    Put32(fixed, 4, 0x00010000);
    Bytes name;
    for (char16_t c : std::u16string(u"Setup Launcher"))
        Append16(name, c);
    Append16(name, 0);
    // The ProductName value length of 15 counts the 14 characters of "Setup Launcher" plus the
    // NUL, in UTF-16 units.
    Bytes version =
        VersionNode(u"VS_VERSION_INFO", 0, 52, fixed,
                    {VersionNode(u"StringFileInfo", 1, 0, {},
                                 {VersionNode(u"040904B0", 1, 0, {},
                                              {VersionNode(u"ProductName", 1, 15, name, {})})})});
    // A 2 x 2 button of 24 bits.
    Bytes dib(40 + 2 * 8, 0x5A);
    // The whole buffer is filled with 0x5A and then the 40-byte header is zeroed, so only the 16
    // pixel bytes keep 0x5A: two rows of six bytes, each padded to eight.
    std::fill_n(dib.begin(), 40, 0);
    // Header size 40, width 2, height 2, one plane and 24 bits per pixel.
    Put32(dib, 0, 40);
    Put32(dib, 4, 2);
    Put32(dib, 8, 2);
    Put16(dib, 12, 1);
    Put16(dib, 14, 24);
    Bytes art;
    std::string error;
    std::vector<Resource> resources = {MakeResource(kResourceString, 1, strings),
                                       MakeResource(kResourceVersion, 1, version)};
    // The art holds one image under key 200.
    if (!EncodePackedArt({{200, dib}}, art, error))
        throw std::runtime_error("packed art: " + error);
    resources.push_back(MakeResource(kResourceRcData, IDR_PACKED_ART, art));
    // WriteResources replaces the empty tree in place.
    if (!WriteResources(image, resources, error))
        throw std::runtime_error("resources: " + error);
    return image;
}

Bytes FakePackage(const Bytes& body) {
    // An eight-byte prefix followed by the body unchanged.
    Bytes package = {0xD0, 0xCF, 0x11, 0xE0, 0xA1, 0xB1, 0x1A, 0xE1};
    package.insert(package.end(), body.begin(), body.end());
    return package;
}

Bytes RandomBytes(size_t size, uint32_t seed) {
    // A fixed seed gives the same bytes on every run; each byte is the low eight bits of one
    // 32-bit draw.
    std::mt19937 random(seed);
    Bytes data(size);
    for (uint8_t& byte : data)
        byte = static_cast<uint8_t>(random());
    return data;
}

Bytes TextBytes(size_t size, uint32_t seed) {
    static const char* const words[] = {"setup ", "package ", "install ",  "folder\n", "Windows ",
                                        "the ",   "of ",      "launcher ", "1.62 ",    "chunk\r\n"};
    std::mt19937 random(seed);
    Bytes data;
    // Whole words are appended until at least size bytes exist, then the data is cut to size, so
    // the last word may be partial.
    while (data.size() < size) {
        const char* word = words[random() % 10];
        data.insert(data.end(), word, word + std::char_traits<char>::length(word));
    }
    data.resize(size);
    return data;
}

TempDir::TempDir() {
    std::string pattern = (fs::temp_directory_path() / "setuptest.XXXXXX").string();
    // mkdtemp replaces the six X characters in place, so the pattern is a writable string and
    // &pattern[0] points at its buffer.
    if (!mkdtemp(&pattern[0]))
        throw std::runtime_error("mkdtemp failed");
    m_path = pattern;
}

TempDir::~TempDir() {
    std::error_code ignored;
    // The error_code overload is used so the destructor cannot throw; any failure is ignored.
    fs::remove_all(m_path, ignored);
}

void WriteFile(const std::string& path, const Bytes& data) {
    std::ofstream out(path, std::ios::binary);
    out.write(reinterpret_cast<const char*>(data.data()),
              static_cast<std::streamsize>(data.size()));
    // The stream is checked after the write, so a failed open and a failed write both throw.
    if (!out)
        throw std::runtime_error("cannot write " + path);
}

Bytes ReadFile(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    if (!in)
        throw std::runtime_error("cannot read " + path);
    // istreambuf_iterator reads raw bytes without skipping whitespace.
    return Bytes(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

bool FileExists(const std::string& path) {
    return fs::exists(path);
}

std::vector<std::string> ListFolder(const std::string& path) {
    std::vector<std::string> names;
    for (const fs::directory_entry& entry : fs::directory_iterator(path))
        names.push_back(entry.path().filename().string());
    // directory_iterator gives no fixed order, so the names are sorted to make results comparable.
    std::sort(names.begin(), names.end());
    return names;
}

int RunPacker(const std::vector<std::string>& args, std::string& out, std::string& err) {
    std::ostringstream output, errors;
    // String streams take the packer's output, so the text is returned to the caller along with
    // the status, even when the run fails.
    int status = RunSetupPack(args, output, errors, false);
    out = output.str();
    err = errors.str();
    return status;
}
