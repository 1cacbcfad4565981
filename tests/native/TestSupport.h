#ifndef TESTS_NATIVE_TESTSUPPORT_H
#define TESTS_NATIVE_TESTSUPPORT_H

#include <cstdint>
#include <string>
#include <vector>

using Bytes = std::vector<uint8_t>;

Bytes ToBytes(const std::string& text);
Bytes Concat(std::initializer_list<Bytes> parts);

// One entry as the packer writes it, with the data as given.
Bytes StoredEntry(unsigned chunkIndex, const std::string& name, const Bytes& data);
// A compressed entry; `declared` overrides the block's uncompressed length.
Bytes CompressedEntry(unsigned chunkIndex, const std::string& name, const Bytes& data,
                      long declared = -1);
// A raw header: the signature, the given header length and fields, then `rest`.
Bytes RawEntry(unsigned headerLength, unsigned flags, uint32_t dataLength, unsigned chunkIndex,
               const Bytes& rest);
Bytes ZlibStream(const Bytes& data);

// A stand-in for the launcher that the packer accepts as its stub: MZ and PE
// headers (PE32, no certificate table) and the entry signature masked as the
// launcher's image holds it.
Bytes FakeLauncher();
// FakeLauncher with the resources the branding writes to: a string table
// (strings 0 to 15), a version resource and packed art holding one button
// bitmap, in a resource section the packer's writer can rebuild.
Bytes FakeBrandableLauncher();
// `body` behind the compound document header that Windows Installer packages
// open with.
Bytes FakePackage(const Bytes& body);

Bytes RandomBytes(size_t size, uint32_t seed);
Bytes TextBytes(size_t size, uint32_t seed);

// A fresh folder below the system's temporary folder, removed with its
// contents when the object goes.
class TempDir {
public:
    TempDir();
    ~TempDir();
    const std::string& Path() const { return m_path; }
    std::string operator/(const std::string& name) const { return m_path + "/" + name; }

private:
    std::string m_path;
};

void WriteFile(const std::string& path, const Bytes& data);
Bytes ReadFile(const std::string& path);
bool FileExists(const std::string& path);
// Names of the entries of a folder, sorted.
std::vector<std::string> ListFolder(const std::string& path);

// Runs setuppack as its command line would with `args` (not on a terminal);
// what it writes to standard output and error goes into `out` and `err`.
int RunPacker(const std::vector<std::string>& args, std::string& out, std::string& err);

#endif
