// Writes a benchmark payload: a few files whose bytes, taken end to end, are
// one stream of mixed content, much like what a product setup carries.
//
//   bench_payload OUTDIR SIZE_MIB [SEED]
//
// The stream is cut into pieces of 64 KiB to 2 MiB, each of one kind: text
// (log and source-like lines from a fixed vocabulary, which deflate shrinks
// about as much as source code), random bytes (already compressed data, which
// chunks store as they are) or zeros. The kinds take about 1/2, 1/3 and 1/6 of
// the bytes and are interleaved at random. The same seed gives the same bytes
// on every machine: the generator uses its own PRNG, not <random>'s
// distributions, whose results differ between standard libraries.
//
// The stream is then cut into product.msi (most of it) and four smaller files,
// two of them smaller than one archive chunk. The paths written are printed,
// one a line, in the order they should be packed.

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

namespace {

const uint64_t kMiB = 1024 * 1024;
const uint64_t kMinPiece = 64 * 1024;
const uint64_t kMaxPiece = 2 * kMiB;

// splitmix64: small, fast and the same everywhere.
class Random {
public:
    explicit Random(uint64_t seed) : m_state(seed) {}

    uint64_t Next() {
        uint64_t z = (m_state += 0x9E3779B97F4A7C15ull);
        z = (z ^ (z >> 30)) * 0xBF58476D1CE4E5B9ull;
        z = (z ^ (z >> 27)) * 0x94D049BB133111EBull;
        return z ^ (z >> 31);
    }

    // A number in [0, bound); the bias is far below anything a benchmark notices.
    uint64_t Below(uint64_t bound) { return Next() % bound; }

private:
    uint64_t m_state;
};

const char* const kWords[] = {
    "install", "component", "feature", "registry", "value", "key", "file", "folder",
    "copy", "remove", "update", "version", "product", "package", "cabinet", "media",
    "source", "target", "path", "directory", "user", "machine", "service", "start",
    "stop", "config", "setting", "default", "option", "property", "table", "row",
    "column", "index", "record", "query", "view", "commit", "rollback", "action",
    "custom", "sequence", "dialog", "control", "event", "condition", "error", "warning",
    "info", "debug", "trace", "status", "result", "return", "success", "failure",
    "open", "close", "read", "write", "create", "delete", "handle", "buffer",
    "length", "size", "count", "offset", "pointer", "string", "char", "int",
    "unsigned", "long", "bool", "true", "false", "null", "const", "static",
    "void", "class", "struct", "public", "private", "namespace", "template", "typename",
    "if", "else", "for", "while", "switch", "case", "break", "continue",
    "the", "a", "of", "to", "and", "in", "is", "that",
    "with", "as", "on", "by", "from", "not", "be", "this",
    "shortcut", "desktop", "menu", "program", "files", "common", "system", "windows",
    "assembly", "manifest", "signature", "certificate", "digest", "hash", "checksum", "stream",
    "network", "download", "retry", "timeout", "cancel", "progress", "percent", "remaining",
    "launcher", "extract", "archive", "chunk", "entry", "header", "name", "data",
};
const size_t kWordCount = sizeof kWords / sizeof kWords[0];

const char* const kLevels[] = {"INFO ", "DEBUG", "WARN ", "ERROR", "TRACE"};
const char* const kModules[] = {"msi.engine", "setup.ui", "setup.core", "fs.copy", "reg.write",
                                "svc.control", "net.fetch", "cab.reader"};

void AppendWords(std::string& line, Random& random, unsigned count) {
    for (unsigned i = 0; i < count; ++i) {
        if (i)
            line += ' ';
        line += kWords[random.Below(kWordCount)];
    }
}

// One line of text: a log record most of the time, otherwise a line of code.
void TextLine(std::string& line, Random& random) {
    line.clear();
    char number[96];
    if (random.Below(3) != 0) {
        std::snprintf(number, sizeof number, "2024-%02u-%02u %02u:%02u:%02u.%03u [%s] %s: ",
                      unsigned(1 + random.Below(12)), unsigned(1 + random.Below(28)),
                      unsigned(random.Below(24)), unsigned(random.Below(60)),
                      unsigned(random.Below(60)), unsigned(random.Below(1000)),
                      kLevels[random.Below(5)], kModules[random.Below(8)]);
        line += number;
        AppendWords(line, random, 3 + unsigned(random.Below(10)));
        std::snprintf(number, sizeof number, " (%u)\n", unsigned(random.Below(100000)));
        line += number;
    } else {
        line.append(4 * (1 + random.Below(3)), ' ');
        AppendWords(line, random, 1 + unsigned(random.Below(3)));
        line += random.Below(2) ? " = " : "(";
        AppendWords(line, random, 1 + unsigned(random.Below(4)));
        std::snprintf(number, sizeof number, ", %u);\n", unsigned(random.Below(4096)));
        line += number;
    }
}

void FillText(uint8_t* out, uint64_t size, Random& random) {
    std::string line;
    while (size > 0) {
        TextLine(line, random);
        uint64_t take = line.size() < size ? line.size() : size;
        std::memcpy(out, line.data(), take);
        out += take;
        size -= take;
    }
}

void FillRandom(uint8_t* out, uint64_t size, Random& random) {
    while (size >= 8) {
        uint64_t value = random.Next();
        std::memcpy(out, &value, 8);
        out += 8;
        size -= 8;
    }
    while (size-- > 0)
        *out++ = static_cast<uint8_t>(random.Next());
}

// The whole stream. Each piece's kind is drawn with weights equal to what each
// kind still lacks of its share, so the kinds interleave at random and still
// end at their shares.
std::vector<uint8_t> MakeStream(uint64_t total, Random& random) {
    std::vector<uint8_t> stream(total); // zeros already
    uint64_t want[3] = {total / 2, total / 3, 0};
    want[2] = total - want[0] - want[1];
    uint64_t at = 0;
    while (at < total) {
        uint64_t lacking = want[0] + want[1] + want[2];
        uint64_t pick = lacking ? random.Below(lacking) : 0;
        int kind = pick < want[0] ? 0 : pick < want[0] + want[1] ? 1 : 2;
        uint64_t size = kMinPiece + random.Below(kMaxPiece - kMinPiece + 1);
        if (size > total - at)
            size = total - at;
        if (kind == 0)
            FillText(stream.data() + at, size, random);
        else if (kind == 1)
            FillRandom(stream.data() + at, size, random);
        want[kind] -= size < want[kind] ? size : want[kind];
        at += size;
    }
    return stream;
}

bool WriteFile(const std::string& path, const uint8_t* data, uint64_t size) {
    std::FILE* file = std::fopen(path.c_str(), "wb");
    if (!file) {
        std::perror(path.c_str());
        return false;
    }
    bool written = std::fwrite(data, 1, size, file) == size;
    if (std::fclose(file) != 0)
        written = false;
    if (!written)
        std::fprintf(stderr, "bench_payload: %s: write error\n", path.c_str());
    return written;
}

} // namespace

int main(int argc, char** argv) {
    if (argc < 3 || argc > 4) {
        std::fprintf(stderr, "usage: bench_payload OUTDIR SIZE_MIB [SEED]\n");
        return 2;
    }
    std::string folder = argv[1];
    long mebibytes = std::strtol(argv[2], nullptr, 10);
    if (mebibytes < 2 || mebibytes > 4000) {
        std::fprintf(stderr, "bench_payload: SIZE_MIB must be from 2 to 4000\n");
        return 2;
    }
    uint64_t seed = argc == 4 ? std::strtoull(argv[3], nullptr, 10) : 20240517;

    uint64_t total = uint64_t(mebibytes) * kMiB;
    Random random(seed);
    std::vector<uint8_t> stream = MakeStream(total, random);

    // Sizes off chunk borders on purpose, so last chunks of every length occur.
    struct Part {
        const char* name;
        uint64_t size;
    };
    std::vector<Part> parts = {
        {"product.msi", 0},
        {"data1.cab", total * 3 / 16 - 777},
        {"redist.exe", total / 16 + 12345},
        {"readme.txt", 100000},
        {"setup.ini", 1000},
    };
    uint64_t others = 0;
    for (const Part& part : parts)
        others += part.size;
    parts[0].size = total - others;

    uint64_t at = 0;
    for (const Part& part : parts) {
        std::string path = folder + "/" + part.name;
        if (!WriteFile(path, stream.data() + at, part.size))
            return 1;
        at += part.size;
        std::printf("%s\n", path.c_str());
    }
    return 0;
}
