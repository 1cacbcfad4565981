#include "tests/native/TestSupport.h"

#include "archive/EntryHeader.h"
#include "archive/EntrySignature.h"
#include "tools/setuppack/EntryWriter.h"

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <random>
#include <stdexcept>
#include <zlib.h>

namespace fs = std::filesystem;

Bytes ToBytes(const std::string& text) {
    return Bytes(text.begin(), text.end());
}

Bytes Concat(std::initializer_list<Bytes> parts) {
    Bytes all;
    for (const Bytes& part : parts)
        all.insert(all.end(), part.begin(), part.end());
    return all;
}

Bytes StoredEntry(unsigned chunkIndex, const std::string& name, const Bytes& data) {
    Bytes entry;
    AppendEntryHeader(entry, 0, static_cast<uint32_t>(data.size()), chunkIndex, name);
    entry.insert(entry.end(), data.begin(), data.end());
    return entry;
}

Bytes ZlibStream(const Bytes& data) {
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
    WriteLittle32(block.data(), declared < 0 ? data.size() : static_cast<unsigned long>(declared));
    Bytes stream = ZlibStream(data);
    block.insert(block.end(), stream.begin(), stream.end());
    Bytes entry;
    AppendEntryHeader(entry, kFlagCompressed, static_cast<uint32_t>(block.size()), chunkIndex,
                      name);
    entry.insert(entry.end(), block.begin(), block.end());
    return entry;
}

Bytes RawEntry(unsigned headerLength, unsigned flags, uint32_t dataLength, unsigned chunkIndex,
               const Bytes& rest) {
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
    Bytes image(optionalAt + optionalSize, 0);
    image[0] = 'M';
    image[1] = 'Z';
    WriteLittle32(&image[0x3C], peAt);
    std::copy_n("PE\0\0", 4, &image[peAt]);
    WriteLittle16(&image[peAt + 20], optionalSize);
    WriteLittle16(&image[optionalAt], 0x10B);
    WriteLittle32(&image[optionalAt + 92], 16); // data directories
    image.insert(image.end(), kMaskedEntrySignature, kMaskedEntrySignature + kEntrySignatureSize);
    return image;
}

Bytes FakePackage(const Bytes& body) {
    Bytes package = {0xD0, 0xCF, 0x11, 0xE0, 0xA1, 0xB1, 0x1A, 0xE1};
    package.insert(package.end(), body.begin(), body.end());
    return package;
}

Bytes RandomBytes(size_t size, uint32_t seed) {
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
    while (data.size() < size) {
        const char* word = words[random() % 10];
        data.insert(data.end(), word, word + std::char_traits<char>::length(word));
    }
    data.resize(size);
    return data;
}

TempDir::TempDir() {
    std::string pattern = (fs::temp_directory_path() / "setuptest.XXXXXX").string();
    if (!mkdtemp(&pattern[0]))
        throw std::runtime_error("mkdtemp failed");
    m_path = pattern;
}

TempDir::~TempDir() {
    std::error_code ignored;
    fs::remove_all(m_path, ignored);
}

void WriteFile(const std::string& path, const Bytes& data) {
    std::ofstream out(path, std::ios::binary);
    out.write(reinterpret_cast<const char*>(data.data()),
              static_cast<std::streamsize>(data.size()));
    if (!out)
        throw std::runtime_error("cannot write " + path);
}

Bytes ReadFile(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    if (!in)
        throw std::runtime_error("cannot read " + path);
    return Bytes(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

bool FileExists(const std::string& path) {
    return fs::exists(path);
}

std::vector<std::string> ListFolder(const std::string& path) {
    std::vector<std::string> names;
    for (const fs::directory_entry& entry : fs::directory_iterator(path))
        names.push_back(entry.path().filename().string());
    std::sort(names.begin(), names.end());
    return names;
}
