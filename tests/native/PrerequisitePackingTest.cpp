// The packer's side of the prerequisite chain: build --prereq writes the
// chain and the files it names, list shows it, verify reads it as the
// launcher will.
#include "archive/ArchiveSeal.h"
#include "archive/EntryHeader.h"
#include "archive/PrerequisiteChain.h"
#include "tests/native/TestSupport.h"
#include "tools/setuppack/Cli.h"
#include "tools/setuppack/EntryWriter.h"
#include "tools/setuppack/Packer.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <sstream>

namespace fs = std::filesystem;

namespace {

using NamedFiles = std::vector<std::pair<std::string, Bytes>>;

// A setup as the packer writes it with --store: FakeLauncher, each file in
// stored chunks of kChunkSize, every entry sealed, and the seal record.
Bytes StoredSetup(const NamedFiles& files) {
    // Builds the bytes the packer should write with --store. The launcher comes first, then each
    // file cut into chunks of kChunkSize, then the seal record. The seal is fed the launcher and
    // every entry in the order they are appended, which is the order they lie in the output.
    Bytes out = FakeLauncher();
    ArchiveSeal seal;
    seal.Add(out.data(), out.size());
    unsigned long entries = 0;
    unsigned long long length = 0;
    for (const auto& file : files) {
        const Bytes& data = file.second;
        // The chunk index restarts at 0 for each file, and only chunk 0 carries the name. For
        // example, a file of kChunkSize + 100 bytes gives entry 0 of kChunkSize bytes with its
        // name, then entry 1 of 100 bytes with an empty name. An empty file gives no entry at all.
        for (size_t at = 0, index = 0; at < data.size(); at += kChunkSize, ++index) {
            size_t size = std::min<size_t>(kChunkSize, data.size() - at);
            Bytes entry;
            AppendEntryHeader(entry, kFlagSealed, static_cast<uint32_t>(size),
                              static_cast<unsigned>(index), index ? "" : file.first);
            entry.insert(entry.end(), data.begin() + static_cast<std::ptrdiff_t>(at),
                         data.begin() + static_cast<std::ptrdiff_t>(at + size));
            // Each entry is sealed as a whole, header and data together, before it is appended.
            seal.Add(entry.data(), entry.size());
            out.insert(out.end(), entry.begin(), entry.end());
            ++entries;
            // length counts only the entry bytes, not the launcher, even though the seal also
            // covered the launcher.
            length += entry.size();
        }
    }
    // The seal record goes last. It holds the count and the total length of the entries written
    // before it.
    unsigned char record[kSealHeaderLength];
    seal.WriteSealRecord(entries, length, record);
    out.insert(out.end(), record, record + kSealHeaderLength);
    return out;
}

// One detection of each kind the launcher reads. They are reused both as build options and in the
// expected output.
const char kRegistryDetect[] = "reg://HKLM\\SOFTWARE\\Vendor\\Runtime\\x86\\Installed";
const char kFileDetect[] = "file://%SystemRoot%\\System32\\rt140.dll>=14.30";

class PrerequisitePackingTest : public testing::Test {
protected:
    // The product is a little over one chunk, so it is stored as two entries. Runtime.MSI sits in
    // a subfolder with an upper-case extension, which checks that the stored name keeps only the
    // base name, keeps its case and gains ".prereq". The program starts with "MZ", which the
    // packer requires of a .exe prerequisite.
    void SetUp() override {
        WriteFile(m_temp / "launcher.exe", FakeLauncher());
        WriteFile(m_temp / "product.msi", FakePackage(TextBytes(kChunkSize + 100, 1)));
        WriteFile(m_temp / "readme.txt", ToBytes("Read me.\r\n"));
        WriteFile(m_temp / "vc_redist.x86.exe", Concat({ToBytes("MZ"), RandomBytes(5000, 2)}));
        fs::create_directories(m_temp / "sub");
        WriteFile(m_temp / "sub/Runtime.MSI", FakePackage(TextBytes(3000, 3)));
    }

    // Whatever the packer prints on standard output and standard error lands in m_out and m_err,
    // which the tests compare.
    int Run(std::vector<std::string> args) { return RunPacker(args, m_out, m_err); }

    // build onto the stand-in launcher, unbranded, of the product and the
    // readme, then `more`.
    int Build(const std::string& output, const std::vector<std::string>& more) {
        // The product and the readme are always the first inputs. So the collision cases below
        // meet those two names, and given prerequisites come after them.
        std::vector<std::string> args = {"build",
                                         "-o",
                                         m_temp / output,
                                         "--stub",
                                         m_temp / "launcher.exe",
                                         "--no-brand",
                                         m_temp / "product.msi",
                                         m_temp / "readme.txt"};
        args.insert(args.end(), more.begin(), more.end());
        return Run(args);
    }

    // The two prerequisites of the README's example: a program with every
    // option, and a package detected by a file's version.
    std::vector<std::string> TwoPrerequisites() {
        // The second prerequisite gets no --prereq-name, so it takes its file's base name,
        // "Runtime.MSI", as its name.
        return {"--prereq",
                m_temp / "vc_redist.x86.exe",
                "--prereq-name",
                "C++ run-time",
                "--prereq-detect",
                kRegistryDetect,
                "--prereq-args",
                "/install /passive /norestart",
                "--prereq-quiet-args",
                "/install /quiet /norestart",
                "--prereq",
                m_temp / "sub/Runtime.MSI",
                "--prereq-detect",
                kFileDetect};
    }

    TempDir m_temp;
    std::string m_out, m_err;
};

// Two prerequisites, a program and a package: each stored under its name
// (the package out of the launcher's *.msi search), and the chain naming
// them read back as the launcher reads it, field by field.
TEST_F(PrerequisitePackingTest, WritesTheChainAndTheFilesItNames) {
    // Five files in all: the product, the readme, the two prerequisites and the chain file.
    ASSERT_EQ(Build("setup.exe", TwoPrerequisites()), kExitOk) << m_err;
    EXPECT_EQ(m_err, "");
    // The summary line is followed by one line per prerequisite. A package is marked "(package)"
    // and shown under its stored name with ".prereq".
    EXPECT_EQ(m_out, m_temp / "setup.exe" + ": " +
                         std::to_string(fs::file_size(m_temp / "setup.exe")) +
                         " bytes, 5 files\n"
                         "prerequisite 1: \"C++ run-time\" vc_redist.x86.exe, detected by " +
                         kRegistryDetect +
                         ", args \"/install /passive /norestart\", quiet args \"/install /quiet "
                         "/norestart\"\n"
                         "prerequisite 2: \"Runtime.MSI\" Runtime.MSI.prereq (package), detected "
                         "by " +
                         kFileDetect + "\n");

    fs::create_directories(m_temp / "out");
    // Extracting with the packer's own extract checks that every named file is really in the
    // payload under its stored name.
    ASSERT_EQ(Run({"extract", m_temp / "setup.exe", "-C", m_temp / "out"}), kExitOk) << m_err;
    EXPECT_EQ(ListFolder(m_temp / "out"),
              (std::vector<std::string>{"Runtime.MSI.prereq", "product.msi", "readme.txt",
                                        "setup-prerequisites.txt", "vc_redist.x86.exe"}));
    EXPECT_EQ(ReadFile(m_temp / "out/vc_redist.x86.exe"), ReadFile(m_temp / "vc_redist.x86.exe"));
    // The package's bytes are stored unchanged; only its stored name differs from the source name.
    EXPECT_EQ(ReadFile(m_temp / "out/Runtime.MSI.prereq"), ReadFile(m_temp / "sub/Runtime.MSI"));
    EXPECT_EQ(ReadFile(m_temp / "out/product.msi"), ReadFile(m_temp / "product.msi"));

    // The chain uses CRLF line ends, and its entries are not separated by blank lines. Within an
    // entry the keys come in the order file, detect=, args=, quiet-args=, and options not given
    // are left out.
    const std::string text = std::string("setup prerequisites 1\r\n"
                                         "[C++ run-time]\r\n"
                                         "exe=vc_redist.x86.exe\r\n"
                                         "detect=") +
                             kRegistryDetect +
                             "\r\n"
                             "args=/install /passive /norestart\r\n"
                             "quiet-args=/install /quiet /norestart\r\n"
                             "[Runtime.MSI]\r\n"
                             "msi=Runtime.MSI.prereq\r\n"
                             "detect=" +
                             kFileDetect + "\r\n";
    Bytes written = ReadFile(m_temp / "out/setup-prerequisites.txt");
    EXPECT_EQ(std::string(written.begin(), written.end()), text);

    // The chain is read back with the launcher's own parser. On failure the assertion prints the
    // line it stopped at.
    PrerequisiteChain chain;
    ASSERT_TRUE(chain.Parse(reinterpret_cast<const char*>(written.data()), written.size()))
        << chain.ErrorLine();
    ASSERT_EQ(chain.GetCount(), 2u);
    const struct {
        size_t index;
        PrerequisiteField field;
        std::string value;
    } fields[] = {
        {0, PrerequisiteName, "C++ run-time"},
        {0, PrerequisiteProgram, "vc_redist.x86.exe"},
        {0, PrerequisitePackage, ""},
        {0, PrerequisiteDetect, kRegistryDetect},
        {0, PrerequisiteArguments, "/install /passive /norestart"},
        {0, PrerequisiteQuietArguments, "/install /quiet /norestart"},
        {1, PrerequisiteName, "Runtime.MSI"},
        {1, PrerequisiteProgram, ""},
        {1, PrerequisitePackage, "Runtime.MSI.prereq"},
        {1, PrerequisiteDetect, kFileDetect},
        {1, PrerequisiteArguments, ""},
        {1, PrerequisiteQuietArguments, ""},
    };
    // Every field of both entries is checked, including those expected to be empty, so a value
    // landing in the wrong field shows up.
    for (const auto& f : fields)
        EXPECT_EQ(chain.Field(f.index, f.field).c_str(), f.value) << f.index << " " << f.field;

    // The same options give the same bytes.
    ASSERT_EQ(Build("again.exe", TwoPrerequisites()), kExitOk) << m_err;
    // Two builds from the same options give identical bytes, so nothing in the output varies from
    // one run to the next.
    EXPECT_EQ(ReadFile(m_temp / "again.exe"), ReadFile(m_temp / "setup.exe"));
}

// An option given with an empty value is written as given; one not given
// is left out of the chain.
TEST_F(PrerequisitePackingTest, WritesOnlyTheKeysGiven) {
    // Both spellings of an option are used here: the value as the next argument, even when empty,
    // and the value after '='.
    ASSERT_EQ(Build("setup.exe", {"--prereq", m_temp / "vc_redist.x86.exe", "--prereq-args", "",
                                  "--prereq-quiet-args=/q"}),
              kExitOk)
        << m_err;
    // With no --prereq-detect the summary says "always runs". With no --prereq-name the name is
    // the file name.
    EXPECT_NE(m_out.find("\nprerequisite 1: \"vc_redist.x86.exe\" vc_redist.x86.exe, always runs, "
                         "args \"\", quiet args \"/q\"\n"),
              std::string::npos)
        << m_out;
    fs::create_directories(m_temp / "out");
    ASSERT_EQ(Run({"extract", m_temp / "setup.exe", "-C", m_temp / "out"}), kExitOk) << m_err;
    // The args= line is written even though empty, while detect= is absent because it was never
    // given.
    EXPECT_EQ(ReadFile(m_temp / "out/setup-prerequisites.txt"), ToBytes("setup prerequisites 1\r\n"
                                                                        "[vc_redist.x86.exe]\r\n"
                                                                        "exe=vc_redist.x86.exe\r\n"
                                                                        "args=\r\n"
                                                                        "quiet-args=/q\r\n"));
}

// Without --prereq the setup is what it always was: no chain, the same
// entries, byte for byte (stored, so that no compressor's choice counts).
TEST_F(PrerequisitePackingTest, WithoutPrerequisitesTheSetupIsAsBefore) {
    // --store makes every entry stored, so the output can be compared byte for byte with
    // StoredSetup, and no compressor's choice enters the comparison.
    ASSERT_EQ(Build("setup.exe", {"--store"}), kExitOk) << m_err;
    EXPECT_EQ(ReadFile(m_temp / "setup.exe"),
              StoredSetup({{"product.msi", ReadFile(m_temp / "product.msi")},
                           {"readme.txt", ReadFile(m_temp / "readme.txt")}}));
    // Without prerequisites the summary is the one line, with no prerequisite lines after it.
    EXPECT_EQ(m_out, m_temp / "setup.exe" + ": " +
                         std::to_string(fs::file_size(m_temp / "setup.exe")) + " bytes, 2 files\n");

    // With them, the same entries come first, then the prerequisites and
    // the chain.
    ASSERT_EQ(Build("chained.exe", {"--store", "--prereq", m_temp / "vc_redist.x86.exe"}), kExitOk)
        << m_err;
    // The product's and readme's entries stay first and unchanged. The prerequisite comes next,
    // and the chain file is the last entry before the seal.
    EXPECT_EQ(ReadFile(m_temp / "chained.exe"),
              StoredSetup({{"product.msi", ReadFile(m_temp / "product.msi")},
                           {"readme.txt", ReadFile(m_temp / "readme.txt")},
                           {"vc_redist.x86.exe", ReadFile(m_temp / "vc_redist.x86.exe")},
                           {"setup-prerequisites.txt",
                            ToBytes("setup prerequisites 1\r\n[vc_redist.x86.exe]\r\n"
                                    "exe=vc_redist.x86.exe\r\n")}}));
}

// Each refusal names the option or the file at fault, and writes nothing.
TEST_F(PrerequisitePackingTest, RefusesWrongPrerequisites) {
    // The files needed by the refusal cases: a .exe without MZ, a .msi that is not a package, a
    // .bat, names the launcher reserves in other cases of letters, stored-name collisions, a
    // symbolic link to the program and a non-ASCII name.
    WriteFile(m_temp / "notmz.exe", ToBytes("PK not a program"));
    WriteFile(m_temp / "fake.msi", ToBytes("a text named like a package"));
    WriteFile(m_temp / "tool.bat", ToBytes("@echo off"));
    WriteFile(m_temp / "SplashScreen.EXE", ToBytes("MZ splash"));
    WriteFile(m_temp / "setup-prerequisites.txt", ToBytes("setup prerequisites 1\r\n"));
    fs::create_directories(m_temp / "other");
    WriteFile(m_temp / "other/Setup-Prerequisites.TXT", ToBytes("x"));
    WriteFile(m_temp / "other/vc_redist.x86.exe", ToBytes("MZ another"));
    WriteFile(m_temp / "other/VC_REDIST.X86.EXE", ToBytes("MZ another"));
    WriteFile(m_temp / "Runtime.MSI.prereq", ToBytes("a file of the stored name"));
    fs::create_symlink(m_temp / "vc_redist.x86.exe", m_temp / "link.exe");
    WriteFile(m_temp / "Laufzeit-ä.exe", ToBytes("MZ non-ASCII"));

    const std::string vc = m_temp / "vc_redist.x86.exe";
    const std::string reg = "reg://HKLM\\SOFTWARE\\Vendor\\Installed";
    struct {
        std::vector<std::string> args; // after the product and the readme
        // kExitUsage is expected for options out of place, repeated or missing their value;
        // kExitFailed for values or files the launcher could not use.
        int status;
        // Only a substring of the error text, so a case can pin just the part that names the
        // fault.
        std::string says;
    } cases[] = {
        // Options out of place or twice: wrong usage, naming the option.
        {{"--prereq-name", "X", "--prereq", vc},
         kExitUsage,
         "--prereq-name describes the prerequisite before it: give --prereq FILE first"},
        {{"--prereq-detect=" + reg}, kExitUsage, "--prereq-detect describes the prerequisite"},
        {{"--prereq", vc, "--prereq-args", "/a", "--prereq-args", "/b"},
         kExitUsage,
         "--prereq-args given twice for the prerequisite " + vc},
        {{"--prereq", vc, "--prereq-quiet-args", "/a", "--prereq", m_temp / "sub/Runtime.MSI",
          "--prereq-name", "a", "--prereq-name", "b"},
         kExitUsage,
         "--prereq-name given twice for the prerequisite " + m_temp / "sub/Runtime.MSI"},
        {{"--prereq", vc, "--prereq-detect", reg, "--prereq-detect", reg},
         kExitUsage,
         "--prereq-detect given twice"},
        {{"--prereq"}, kExitUsage, "--prereq needs a value"},
        {{"--prereq", ""}, kExitUsage, "--prereq needs a value"},
        // Detections the launcher would not read.
        {{"--prereq", vc, "--prereq-detect", "reg://HKXX\\SOFTWARE\\Vendor\\Installed"},
         kExitFailed,
         "--prereq-detect \"reg://HKXX\\SOFTWARE\\Vendor\\Installed\": the launcher knows no "
         "registry root \"HKXX\": it reads HKLM, HKCR, HKCU, HKUS and HKCC"},
        {{"--prereq", vc, "--prereq-detect", "reg://hklm\\SOFTWARE\\Vendor\\Installed"},
         kExitFailed,
         "no registry root \"hklm\""},
        {{"--prereq", vc, "--prereq-detect", "reg://HKLM\\Installed"},
         kExitFailed,
         "--prereq-detect \"reg://HKLM\\Installed\": names no value"},
        {{"--prereq", vc, "--prereq-detect", "reg://HKLM\\SOFTWARE\\Vendor\\"},
         kExitFailed,
         "names no value"},
        {{"--prereq", vc, "--prereq-detect", "reg://HKLMSOFTWARE\\Vendor\\Installed"},
         kExitFailed,
         "a backslash (or slash) must follow the root"},
        {{"--prereq", vc, "--prereq-detect", "reg://HKLM"},
         kExitFailed,
         "too short for a registry link"},
        {{"--prereq", vc, "--prereq-detect", "file://C:\\rt.dll"},
         kExitFailed,
         "--prereq-detect \"file://C:\\rt.dll\": not a file detection the launcher reads: give "
         "file://PATH>=VERSION"},
        {{"--prereq", vc, "--prereq-detect", "file://C:\\rt.dll>=1.2.3.4.5"},
         kExitFailed,
         "file://PATH>=VERSION"},
        {{"--prereq", vc, "--prereq-detect", "file://C:\\rt.dll>=65536"},
         kExitFailed,
         "0 to 65535"},
        {{"--prereq", vc, "--prereq-detect", "HKLM\\SOFTWARE\\Vendor\\Installed"},
         kExitFailed,
         "neither a registry nor a file detection: give reg://ROOT\\KEY\\VALUE (ROOT one of HKLM, "
         "HKCR, HKCU, HKUS, HKCC) or file://PATH>=VERSION"},
        {{"--prereq", vc, "--prereq-detect", ""},
         kExitFailed,
         "neither a registry nor a file detection"},
        // Control characters and empty names.
        {{"--prereq", vc, "--prereq-name", "C++\nrun-time"},
         kExitFailed,
         vc + " (--prereq): --prereq-name: not UTF-8 text, or holds a line break"},
        {{"--prereq", vc, "--prereq-name", std::string("C++") + '\0' + "x"},
         kExitFailed,
         "--prereq-name: not UTF-8 text, or holds a line break, a NUL"},
        {{"--prereq", vc, "--prereq-name", "bad \xFF"}, kExitFailed, "--prereq-name: not UTF-8"},
        {{"--prereq", vc, "--prereq-name", ""}, kExitFailed, "--prereq-name is empty"},
        {{"--prereq", vc, "--prereq-name", "   "}, kExitFailed, "--prereq-name is empty"},
        {{"--prereq", m_temp / "sub/Runtime.MSI", "--prereq-quiet-args", "ADDLOCAL=ALL"},
         kExitFailed,
         "--prereq-quiet-args is for a program: a package is handed to msiexec"},
        {{"--prereq", m_temp / "sub/Runtime.MSI", "--prereq-args", "ADDLOCAL=ALL"},
         kExitFailed,
         "--prereq-args is for a program"},
        {{"--prereq", vc, "--prereq-args", "/install\r\n/quiet"},
         kExitFailed,
         "--prereq-args: not UTF-8 text, or holds a line break"},
        {{"--prereq", vc, "--prereq-quiet-args", "/install\t/quiet"},
         kExitFailed,
         "--prereq-quiet-args: not UTF-8 text, or holds a line break"},
        {{"--prereq", vc, "--prereq-detect", reg + "\x7F"},
         kExitFailed,
         "--prereq-detect: not UTF-8 text, or holds"},
        // The files.
        {{"--prereq", m_temp / "missing.exe"}, kExitFailed, m_temp / "missing.exe: no such file"},
        {{"--prereq", m_temp / "notmz.exe"},
         kExitFailed,
         m_temp / "notmz.exe: not a Windows program (it does not start with MZ)"},
        {{"--prereq", m_temp / "fake.msi"},
         kExitFailed,
         m_temp / "fake.msi: not a Windows Installer package"},
        {{"--allow-no-msi", "--prereq", m_temp / "fake.msi"},
         kExitFailed,
         m_temp / "fake.msi: not a Windows Installer package"},
        {{"--prereq", m_temp / "tool.bat"},
         kExitFailed,
         m_temp / "tool.bat (--prereq): a prerequisite is a program (.exe) or a Windows "
                  "Installer package (.msi)"},
        {{"--prereq", m_temp / "Laufzeit-ä.exe", "--prereq-name", "Laufzeit"},
         kExitFailed,
         "Laufzeit-ä.exe (--prereq): a prerequisite's file name must be plain ASCII"},
        // Names the launcher reserves.
        {{"--prereq", m_temp / "SplashScreen.EXE"},
         kExitFailed,
         "SplashScreen.EXE (--prereq): the launcher starts a file named splashscreen.exe as its "
         "splash screen"},
        {{m_temp / "setup-prerequisites.txt"},
         kExitFailed,
         m_temp / "setup-prerequisites.txt: the launcher reads a file of this name as the chain"},
        {{m_temp / "other/Setup-Prerequisites.TXT", "--prereq", vc},
         kExitFailed,
         m_temp / "other/Setup-Prerequisites.TXT: the launcher reads a file of this name"},
        // Collisions of stored names, and a file given twice.
        {{m_temp / "other/vc_redist.x86.exe", "--prereq", vc},
         kExitFailed,
         vc + " (stored as vc_redist.x86.exe): same name as " + m_temp / "other/vc_redist.x86.exe" +
             "; both would extract to one file"},
        {{m_temp / "other/VC_REDIST.X86.EXE", "--prereq", vc},
         kExitFailed,
         "same name as " + m_temp / "other/VC_REDIST.X86.EXE" + " once case is ignored"},
        {{"--prereq", vc, "--prereq", m_temp / "other/vc_redist.x86.exe"},
         kExitFailed,
         "same name as " + vc},
        {{m_temp / "Runtime.MSI.prereq", "--prereq", m_temp / "sub/Runtime.MSI"},
         kExitFailed,
         m_temp / "sub/Runtime.MSI (stored as Runtime.MSI.prereq): same name as " +
             m_temp / "Runtime.MSI.prereq"},
        {{"--prereq", vc, "--prereq", vc}, kExitFailed, vc + ": given twice"},
        {{"--prereq", vc, "--prereq", m_temp / "link.exe"},
         kExitFailed,
         m_temp / "link.exe: given twice (also as " + vc + ")"},
        {{"--prereq", m_temp / "product.msi"}, kExitFailed, m_temp / "product.msi: given twice"},
    };
    for (const auto& c : cases) {
        // All the arguments joined into one line for SCOPED_TRACE, so a failing expectation shows
        // which case it came from.
        std::string shown;
        for (const std::string& arg : c.args)
            shown += " " + arg;
        SCOPED_TRACE(shown);
        EXPECT_EQ(Build("setup.exe", c.args), c.status) << m_err;
        EXPECT_NE(m_err.find(c.says), std::string::npos) << m_err;
        // A refusal prints nothing on standard output, not even a partial summary.
        EXPECT_EQ(m_out, "");
        // A refused build leaves no output file.
        EXPECT_FALSE(FileExists(m_temp / "setup.exe"));
        // It also leaves no file whose name starts with "setup.exe.", so no half-written file of
        // the output is left behind either.
        for (const std::string& left : ListFolder(m_temp.Path()))
            EXPECT_NE(left.find("setup.exe."), 0u) << left;
    }
}

// The dialog shows "Installing NAME..." in its message area: a name that
// does not fit there, or that Windows 95/98/Me cannot show, draws a warning
// and is packed all the same.
TEST_F(PrerequisitePackingTest, WarnsOfNamesTheDialogCannotShow) {
    // Long enough that "Installing NAME..." overflows the 4 lines of 358 pixels the warning below
    // names.
    const std::string longName =
        "The Vendor's Visual C++ Redistributable Run-time Libraries for Windows on 32-bit x86 "
        "processors, with the Universal C Run-time and every update released so far, for every "
        "language that the vendor ships, as one package";
    // The second name holds characters outside Windows-1252. Both prerequisites draw a warning,
    // each numbered from 1 in the order given, and the build still succeeds.
    ASSERT_EQ(Build("setup.exe",
                    {"--prereq", m_temp / "vc_redist.x86.exe", "--prereq-name", longName,
                     "--prereq", m_temp / "sub/Runtime.MSI", "--prereq-name", "运行库 — Ünïcode"}),
              kExitOk)
        << m_err;
    EXPECT_EQ(m_err, "setuppack: warning: prerequisite 1 \"" + longName + "\": \"Installing " +
                         longName +
                         "...\" does not fit the dialog's message area (4 lines of 358 pixels in "
                         "Arial 16); the dialog cuts it (give a shorter --prereq-name)\n"
                         "setuppack: warning: prerequisite 2 \"运行库 — Ünïcode\": shows as '?' on "
                         "Windows 95/98/Me (characters outside Windows-1252)\n");

    // A name of Windows-1252 that fits draws none.
    ASSERT_EQ(Build("setup.exe", {"--prereq", m_temp / "vc_redist.x86.exe", "--prereq-name",
                                  "Ünïcode Latin-1 — “fine” €"}),
              kExitOk)
        << m_err;
    // Every character of this name, including the em dash, the curly quotes and the euro sign, is
    // in Windows-1252, and the name fits, so no warning is printed.
    EXPECT_EQ(m_err, "");

    // A program with the dialog's arguments alone would run without any in
    // an unattended run.
    ASSERT_EQ(Build("setup.exe", {"--prereq", m_temp / "vc_redist.x86.exe", "--prereq-args",
                                  "/install /passive", "--prereq", m_temp / "sub/Runtime.MSI"}),
              kExitOk)
        << m_err;
    // Only the program draws this warning. The package is not warned about, since args are refused
    // for packages.
    EXPECT_EQ(m_err, "setuppack: warning: prerequisite 1 \"vc_redist.x86.exe\": no "
                     "--prereq-quiet-args: an unattended run (/quiet, /passive) starts it without "
                     "arguments\n");
}

TEST_F(PrerequisitePackingTest, ListShowsTheChainAndVerifyReadsIt) {
    ASSERT_EQ(Build("setup.exe", TwoPrerequisites()), kExitOk) << m_err;
    ASSERT_EQ(Run({"list", m_temp / "setup.exe"}), kExitOk) << m_err;
    EXPECT_EQ(m_err, "");
    // The chain listing shows prerequisites in run order, and args or quiet args not given are
    // shown as "none".
    const std::string chain =
        "prerequisites (setup-prerequisites.txt), run in this order before the product:\n"
        "  1  \"C++ run-time\"  program vc_redist.x86.exe\n"
        "     detected by: " +
        std::string(kRegistryDetect) +
        "\n"
        "     args:        /install /passive /norestart\n"
        "     quiet args:  /install /quiet /norestart\n"
        "  2  \"Runtime.MSI\"  package Runtime.MSI.prereq\n"
        "     detected by: " +
        kFileDetect +
        "\n"
        "     args:        none\n"
        "     quiet args:  none\n";
    // The totals line ends with the number of prerequisites, and the chain listing begins on the
    // line after it.
    size_t totals = m_out.find(" entries, sealed, 2 prerequisites\n");
    ASSERT_NE(totals, std::string::npos) << m_out;
    // The rest of the output from there must equal the listing exactly, so nothing is printed
    // after it.
    EXPECT_EQ(m_out.substr(m_out.find('\n', totals) + 1), chain);
    // The chain file is an ordinary entry in the listing. It is compressed here because this build
    // was made without --store.
    EXPECT_NE(m_out.find("       1  compressed        setup-prerequisites.txt\n"),
              std::string::npos)
        << m_out;

    ASSERT_EQ(Run({"verify", m_temp / "setup.exe"}), kExitOk) << m_err;
    // verify's output must begin with "ok: " and the file count.
    EXPECT_EQ(m_out.rfind("ok: 5 files, ", 0), 0u) << m_out;
    EXPECT_NE(m_out.find(" entries, sealed, 2 prerequisites\n"), std::string::npos) << m_out;

    // A prerequisite without detection always runs, and says so.
    ASSERT_EQ(Build("plain.exe", {"--prereq", m_temp / "vc_redist.x86.exe"}), kExitOk) << m_err;
    ASSERT_EQ(Run({"list", m_temp / "plain.exe"}), kExitOk) << m_err;
    // One prerequisite is counted in the singular, and a missing detection is shown as "nothing,
    // always runs".
    EXPECT_NE(m_out.find("1 prerequisite\nprerequisites (setup-prerequisites.txt), run in this "
                         "order before the product:\n"
                         "  1  \"vc_redist.x86.exe\"  program vc_redist.x86.exe\n"
                         "     detected by: nothing, always runs\n"),
              std::string::npos)
        << m_out;
}

// verify and list read the chain as the launcher will: one that is damaged,
// names a file the payload lacks, or holds a detection the launcher cannot
// read fails them, with the line and the reason.
TEST_F(PrerequisitePackingTest, VerifyRefusesADamagedChain) {
    // StoredSetup is used to plant chains the packer itself would refuse to write, so verify and
    // list meet them as a setup from elsewhere would.
    const Bytes product = FakePackage(ToBytes("product"));
    const Bytes program = ToBytes("MZ runtime");
    const std::string head = "setup prerequisites 1\r\n";
    const std::string entry = "[Run-time]\r\nexe=rt.exe\r\n";
    const std::string refused = "; the launcher refuses this setup";
    // Parse failures start with this prefix and give a line number. Faults found after a sound
    // parse (a missing file, the chain naming itself, an unreadable detection, bad text in a
    // value) start instead with the chain's name and a colon.
    const std::string damaged = "the prerequisite chain setup-prerequisites.txt is damaged at ";
    struct {
        std::string chain;
        std::string fault;
    } cases[] = {
        {"\r\n", damaged +
                     "line 1: it does not begin with \"setup prerequisites 1\": not a "
                     "prerequisite chain" +
                     refused},
        {"[Run-time]\r\nexe=rt.exe\r\n", damaged + "line 1: it does not begin with"},
        {"setup prerequisites 2\r\n" + entry,
         damaged +
             "line 1: a newer version of the chain's format than this setuppack reads "
             "(\"setup prerequisites 1\"): the setup was made by a newer packer; use that "
             "setuppack or a later one" +
             refused},
        {head + entry + "timeout=30\r\n",
         damaged +
             "line 4: neither a \"[NAME]\" line, nor a key the chain knows (exe=, msi=, "
             "detect=, args=, quiet-args=), nor empty, or it holds a NUL byte" +
             refused},
        {head + entry + "args=a" + std::string(1, '\0') + "b\r\n", damaged + "line 4: neither"},
        {head + "args=/q\r\n" + entry,
         damaged + "line 2: a key before the first \"[NAME]\" line" + refused},
        {head + entry + "msi=rt.msi.prereq\r\n",
         damaged +
             "line 4: a key given twice for one prerequisite, or both exe= and msi=" + refused},
        {head + "[A]\r\nargs=/q\r\n" + entry,
         damaged +
             "line 2: the prerequisite that begins here names no file (no exe= or msi=, "
             "or an empty one)" +
             refused},
        {head + "[A]\r\nexe=missing.exe\r\n",
         "the prerequisite chain setup-prerequisites.txt: prerequisite 1 \"A\" names "
         "exe=missing.exe, which the payload does not hold" +
             refused},
        {head + entry + "[B]\r\nmsi=rt.msi.prereq\r\n",
         "prerequisite 2 \"B\" names msi=rt.msi.prereq, which the payload does not hold"},
        {head + "[A]\r\nexe=setup-prerequisites.txt\r\n",
         "names exe=setup-prerequisites.txt, the chain itself" + refused},
        {head + entry + "detect=reg://HKXX\\SOFTWARE\\Vendor\\Installed\r\n",
         "prerequisite 1 \"Run-time\": detect=reg://HKXX\\SOFTWARE\\Vendor\\Installed: the "
         "launcher knows no registry root \"HKXX\""},
        {head + entry + "detect=reg://HKLM\\Installed\r\n", "names no value"},
        {head + entry + "detect=file://C:\\rt.dll>=x\r\n", "file://PATH>=VERSION"},
        {head + entry + "args=/a\x01\r\n",
         "prerequisite 1 \"Run-time\": its args=: not UTF-8 text, or holds a line break"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.chain);
        // The payload holds product.msi, rt.exe and the chain. So exe=rt.exe is found, while
        // missing.exe and rt.msi.prereq are not.
        WriteFile(m_temp / "bad.exe", StoredSetup({{"product.msi", product},
                                                   {"rt.exe", program},
                                                   {"setup-prerequisites.txt", ToBytes(c.chain)}}));
        // verify fails with kExitFailed, prints nothing on standard output, and its error starts
        // with the setup's path.
        EXPECT_EQ(Run({"verify", m_temp / "bad.exe"}), kExitFailed);
        EXPECT_EQ(m_out, "");
        EXPECT_EQ(m_err.rfind("setuppack: error: " + m_temp / "bad.exe: ", 0), 0u) << m_err;
        EXPECT_NE(m_err.find(c.fault), std::string::npos) << m_err;
        // list shows the entries, then fails the same way.
        EXPECT_EQ(Run({"list", m_temp / "bad.exe"}), kExitFailed);
        // list prints the entries and the totals (three files) before it fails on the chain with
        // the same reason as verify.
        EXPECT_NE(m_out.find("         rt.exe\n"), std::string::npos) << m_out;
        EXPECT_NE(m_out.find("3 files, "), std::string::npos) << m_out;
        EXPECT_NE(m_err.find(c.fault), std::string::npos) << m_err;
    }

    // The same setup with a sound chain, in any case of its name, verifies.
    for (const char* name : {"setup-prerequisites.txt", "SETUP-PREREQUISITES.TXT"}) {
        // The chain's name, and the file it names (RT.EXE for exe=rt.exe), are matched without
        // regard to case. A blank line before the entry, an empty detect= and an LF-only line end
        // are all accepted.
        WriteFile(m_temp / "good.exe",
                  StoredSetup({{"product.msi", product},
                               {"RT.EXE", program},
                               {name, ToBytes(head + "\r\n" + entry + "detect=\n\n")}}));
        EXPECT_EQ(Run({"verify", m_temp / "good.exe"}), kExitOk) << m_err;
        EXPECT_NE(m_out.find(", sealed, 1 prerequisite\n"), std::string::npos) << m_out;
    }
    // A chain of no prerequisites is sound too.
    WriteFile(m_temp / "empty.exe",
              StoredSetup({{"product.msi", product}, {"setup-prerequisites.txt", ToBytes(head)}}));
    // A chain of only its header counts 0 prerequisites and lists "none".
    EXPECT_EQ(Run({"list", m_temp / "empty.exe"}), kExitOk) << m_err;
    EXPECT_NE(m_out.find(", sealed, 0 prerequisites\nprerequisites (setup-prerequisites.txt), run "
                         "in this order before the product:\n  none\n"),
              std::string::npos)
        << m_out;
}

// The read-back of a build parses the chain it wrote: a setup whose chain
// says other than what was packed is not put in place.
TEST_F(PrerequisitePackingTest, TheReadBackComparesTheChain) {
    // Calls BuildSetup directly. The first build writes other.exe with args "/a" for the one
    // prerequisite.
    PackOptions options;
    options.stub = m_temp / "launcher.exe";
    options.inputs = {m_temp / "product.msi"};
    options.output = m_temp / "other.exe";
    PrerequisiteOptions prerequisite;
    prerequisite.path = m_temp / "vc_redist.x86.exe";
    prerequisite.arguments = "/a";
    options.prerequisites = {prerequisite};
    std::vector<std::string> warnings;
    std::string error;
    ASSERT_TRUE(BuildSetup(options, warnings, error)) << error;

    // The same files, sizes and entries; only the arguments differ.
    options.prerequisites[0].arguments = "/b";
    // beforeReadBack replaces the file just written with other.exe. The files, sizes and entries
    // match, so only the chain's parsed args ("/a" read back where "/b" was written) can tell them
    // apart.
    options.output = m_temp / "setup.exe";
    options.beforeReadBack = [&](const std::string& path) {
        WriteFile(path, ReadFile(m_temp / "other.exe"));
    };
    // The read-back finds the mismatch, and BuildSetup fails with an error naming the prerequisite
    // and both values.
    EXPECT_FALSE(BuildSetup(options, warnings, error));
    EXPECT_NE(error.find("does not read back with the launcher's reader (prerequisite 1's args= "
                         "reads as \"/a\" where \"/b\" was written)"),
              std::string::npos)
        << error;
    // After the failed read-back nothing is at the output path.
    EXPECT_FALSE(FileExists(m_temp / "setup.exe"));
}

} // namespace
