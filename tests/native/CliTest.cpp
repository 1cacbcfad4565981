/*
 * Runs the setuppack command line end to end through RunPacker and checks its exit codes and exact
 * text on standard output and standard error for build, list, verify, extract, help and version.
 * The fixture builds one setup.exe from a fake launcher, a compressible package and 1000 random
 * bytes. Most tests read that setup or damage a copy of it. Output is captured per call, so each
 * test inspects what its latest Run printed.
 */
#include "archive/EntryHeader.h"
#include "tests/native/TestSupport.h"
#include "tools/setuppack/Cli.h"
#include "tools/setuppack/InstalledLauncher.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <sstream>

namespace fs = std::filesystem;

namespace {

class CliTest : public testing::Test {
protected:
    void SetUp() override {
        WriteFile(m_temp / "launcher.exe", FakeLauncher());
        // The package text spans two chunks less five bytes before wrapping, so list later reports
        // it as 3 chunks, one of them stored.
        WriteFile(m_temp / "product.msi", FakePackage(TextBytes(2 * kChunkSize - 5, 1)));
        WriteFile(m_temp / "noise.bin", RandomBytes(1000, 2));
        // The stand-in launcher has no resources to brand.
        ASSERT_EQ(Run({"build", "-o", m_temp / "setup.exe", "--stub", m_temp / "launcher.exe", "-j",
                       "2", "--no-brand", m_temp / "product.msi", m_temp / "noise.bin"}),
                  kExitOk)
            << m_err;
    }

    // Each call replaces m_out and m_err. BuildSaysWhatItWroteInOneLine relies on this when it
    // expects an empty m_out after a refusal that follows a successful build.
    int Run(std::vector<std::string> args) { return RunPacker(args, m_out, m_err); }

    // Where the archive starts: right after the launcher.
    const std::string m_start = std::to_string(FakeLauncher().size());
    // Declared after m_start, so it is built after it. SetUp writes every input file under this
    // folder.
    TempDir m_temp;
    std::string m_out, m_err;
};

TEST_F(CliTest, BuildSaysWhatItWroteInOneLine) {
    // Rebuilds the same inputs without -j 2. The byte comparison below then shows that the number
    // of jobs does not change the output.
    ASSERT_EQ(Run({"build", "-o", m_temp / "again.exe", "--stub", m_temp / "launcher.exe",
                   "--no-brand", m_temp / "product.msi", m_temp / "noise.bin"}),
              kExitOk)
        << m_err;
    // One summary line: path, size taken from the file on disk, and the file count, here 2.
    EXPECT_EQ(m_out, m_temp / "again.exe" + ": " +
                         std::to_string(fs::file_size(m_temp / "again.exe")) + " bytes, 2 files\n");
    EXPECT_EQ(m_err, "");
    EXPECT_EQ(ReadFile(m_temp / "again.exe"), ReadFile(m_temp / "setup.exe"));

    // A refusal says only why, on standard error.
    EXPECT_EQ(Run({"build", "-o", m_temp / "product.msi", "--stub", m_temp / "launcher.exe",
                   m_temp / "product.msi"}),
              kExitFailed);
    EXPECT_EQ(m_out, "");
    EXPECT_NE(m_err.find("files to pack"), std::string::npos) << m_err;
}

// Without options, build brands the setup from its package and says what it
// branded on a second line; --no-brand takes no branding option.
TEST_F(CliTest, BuildBrandsFromThePackageAndSaysSo) {
    WriteFile(m_temp / "brandable.exe", FakeBrandableLauncher());
    const std::string package = std::string(SETUP_TEST_DATA) + "/no-manufacturer.msi";
    ASSERT_EQ(Run({"build", "-o", m_temp / "branded.exe", "--stub", m_temp / "brandable.exe",
                   "--copyright", "(c) Quillmark", package}),
              kExitOk)
        << m_err;
    EXPECT_EQ(m_out, m_temp / "branded.exe" + ": " +
                         std::to_string(fs::file_size(m_temp / "branded.exe")) +
                         " bytes, 1 file\nbranded \"Quillmark Notes\" version 2.3.1 (name and "
                         "version from no-manufacturer.msi), title line \"Quillmark Notes 2.3\"\n");
    EXPECT_EQ(m_err, "");

    ASSERT_EQ(Run({"build", "-o", m_temp / "plain.exe", "--stub", m_temp / "brandable.exe",
                   "--no-brand", package}),
              kExitOk)
        << m_err;
    EXPECT_EQ(m_out.find("branded"), std::string::npos) << m_out;
    Bytes launcher = FakeBrandableLauncher(), setup = ReadFile(m_temp / "plain.exe");
    // Without branding, the launcher's bytes are an unchanged prefix of the setup. std::equal
    // assumes the setup is at least as long as the launcher.
    EXPECT_TRUE(std::equal(launcher.begin(), launcher.end(), setup.begin()));

    // Combining --no-brand with a branding option is a usage error, and no output file is left
    // behind.
    EXPECT_EQ(Run({"build", "-o", m_temp / "x.exe", "--stub", m_temp / "brandable.exe",
                   "--no-brand", "--name", "Quillmark", package}),
              kExitUsage);
    EXPECT_NE(m_err.find("--no-brand leaves the launcher as built"), std::string::npos) << m_err;
    EXPECT_FALSE(FileExists(m_temp / "x.exe"));
}

// Without --stub, build packs onto the launcher installed beside setuppack;
// this test program has none, so it says where it looked.
TEST_F(CliTest, FindsTheInstalledLauncher) {
    fs::create_directories(m_temp / "prefix/bin");
    fs::create_directories(m_temp / "prefix/share/setuppack");
    const std::string program = m_temp / "prefix/bin/setuppack";
    const std::string installed = m_temp / "prefix/share/setuppack/launcher.exe";
    const std::string beside = m_temp / "prefix/bin/launcher.exe";
    // The shared folder under the prefix is tried before the folder holding the program.
    EXPECT_EQ(LauncherCandidates(program), (std::vector<std::string>{installed, beside}));
    EXPECT_EQ(FindLauncher(program), "");
    WriteFile(beside, FakeLauncher());
    // Only the file beside the program exists, so it is the one found.
    EXPECT_EQ(FindLauncher(program), beside);
    WriteFile(installed, FakeLauncher());
    // Once both exist, the earlier candidate in the list wins.
    EXPECT_EQ(FindLauncher(program), installed);
    // An empty program path yields no candidates worth finding.
    EXPECT_EQ(FindLauncher(""), "");

    // The real test binary has no launcher beside it, so a build without --stub fails and names
    // the places it searched.
    EXPECT_EQ(Run({"build", "-o", m_temp / "x.exe", m_temp / "product.msi"}), kExitFailed);
    EXPECT_NE(m_err.find("no launcher found (looked for "), std::string::npos) << m_err;
    EXPECT_NE(m_err.find("give --stub"), std::string::npos) << m_err;
    EXPECT_FALSE(FileExists(m_temp / "x.exe"));
    EXPECT_EQ(Run({"--version"}), kExitOk);
    // --version still succeeds without a launcher and reports the missing launcher on its own
    // line.
    EXPECT_NE(m_out.find("\nlauncher: no launcher found (looked for "), std::string::npos) << m_out;
}

TEST_F(CliTest, ListShowsFilesChunksStorageAndTheStart) {
    ASSERT_EQ(Run({"list", m_temp / "setup.exe"}), kExitOk) << m_err;
    EXPECT_NE(m_out.find("archive at offset " + m_start + "\n"), std::string::npos) << m_out;
    EXPECT_NE(m_out.find("      131075       3  mixed (1 stored)  product.msi\n"),
              std::string::npos)
        << m_out;
    EXPECT_NE(m_out.find("        1000       1  stored            noise.bin\n"), std::string::npos)
        << m_out;
    // Totals are 131075 + 1000 = 132075 bytes and 3 + 1 = 4 entries.
    EXPECT_NE(m_out.find("2 files, 132075 bytes, 4 entries, sealed"), std::string::npos) << m_out;
}

TEST_F(CliTest, VerifyNamesTheFirstFault) {
    ASSERT_EQ(Run({"verify", m_temp / "setup.exe"}), kExitOk) << m_err;
    EXPECT_EQ(m_out, "ok: 2 files, 132075 bytes, 4 entries, sealed\n");

    Bytes setup = ReadFile(m_temp / "setup.exe");
    Bytes flipped = setup;
    // Flipping a byte past the launcher makes the first entry fail to expand. That entry's offset
    // equals m_start, the launcher size.
    flipped[FakeLauncher().size() + 38 + 100] ^= 0xFF; // inside the first compressed stream
    // Dropping the last 10 bytes leaves the four chunk entries readable, so the fault is reported
    // at entry 5.
    Bytes cut(setup.begin(), setup.end() - 10);
    Bytes noArchive = FakeLauncher();
    // The first entry is 33 bytes after the two-byte prefix, which puts the second at offset 35.
    // Its index skips ahead and its name is empty, so the message names the file from the entry
    // before it.
    Bytes lost = Concat(
        {ToBytes("MZ"), StoredEntry(0, "a.msi", ToBytes("a")), StoredEntry(2, "", ToBytes("c"))});
    struct {
        const char* what;
        Bytes file;
        std::string fault;
    } cases[] = {
        {"flipped byte", flipped,
         "entry 1 at offset " + m_start + ": compressed block does not expand"},
        {"cut short", cut, "entry 5 at offset"},
        {"no archive", noArchive, "no archive found"},
        {"lost chunk", lost, "entry 2 at offset 35: chunk 2 of \"a.msi\" where chunk 1 belongs"},
    };
    for (const auto& c : cases) {
        WriteFile(m_temp / "bad.exe", c.file);
        // Every damaged case fails, and only the first fault found is matched.
        EXPECT_EQ(Run({"verify", m_temp / "bad.exe"}), kExitFailed) << c.what;
        EXPECT_NE(m_err.find(c.fault), std::string::npos) << c.what << ": " << m_err;
    }
}

TEST_F(CliTest, ExtractUsesTheLauncherReader) {
    fs::create_directories(m_temp / "out");
    // The -C folder must already exist, which is why it is created first.
    ASSERT_EQ(Run({"extract", m_temp / "setup.exe", "-C", m_temp / "out"}), kExitOk) << m_err;
    EXPECT_EQ(ReadFile(m_temp / "out/product.msi"), ReadFile(m_temp / "product.msi"));
    EXPECT_EQ(ReadFile(m_temp / "out/noise.bin"), ReadFile(m_temp / "noise.bin"));

    // A missing -C folder is reported as a folder that cannot be entered.
    EXPECT_EQ(Run({"extract", m_temp / "setup.exe", "-C", m_temp / "absent"}), kExitFailed);
    EXPECT_NE(m_err.find("absent: cannot enter the folder"), std::string::npos) << m_err;
    // A bare launcher has no archive appended, so extraction finds nothing to read.
    EXPECT_EQ(Run({"extract", m_temp / "launcher.exe", "-C", m_temp / "out"}), kExitFailed);
    EXPECT_NE(m_err.find("no archive found"), std::string::npos) << m_err;
}

// A file that is there already is never overwritten: the extraction stops,
// names it, and takes back what it made.
TEST_F(CliTest, ExtractNeverOverwrites) {
    fs::create_directories(m_temp / "busy");
    WriteFile(m_temp / "busy/noise.bin", ToBytes("the user's own"));
    EXPECT_EQ(Run({"extract", m_temp / "setup.exe", "-C", m_temp / "busy"}), kExitFailed);
    EXPECT_NE(m_err.find("busy/noise.bin: already exists; nothing was overwritten"),
              std::string::npos)
        << m_err;
    // Only the user's file remains, so anything extracted before the clash was removed again.
    EXPECT_EQ(ListFolder(m_temp / "busy"), std::vector<std::string>{"noise.bin"});
    EXPECT_EQ(ReadFile(m_temp / "busy/noise.bin"), ToBytes("the user's own"));
}

TEST_F(CliTest, UsageErrorsHelpAndVersion) {
    // Covered here: an empty command line, an unknown command, missing -o or inputs, an invalid
    // level, a non-numeric -j, an unknown option, and missing operands for list and -C.
    const std::vector<std::string> wrong[] = {
        {},
        {"pack"},
        {"build", "product.msi"},
        {"build", "-o", "x.exe"},
        {"build", "-o", "x.exe", "--stub", "l.exe", "--level", "0", "a.msi"},
        {"build", "-o", "x.exe", "--stub", "l.exe", "-j", "many", "a.msi"},
        {"build", "-o", "x.exe", "--stub", "l.exe", "--fast", "a.msi"},
        {"list"},
        {"extract", "setup.exe", "-C"},
    };
    for (const auto& args : wrong) {
        EXPECT_EQ(Run(args), kExitUsage) << (args.empty() ? "" : args[0]);
        // Every usage error points the user to setuppack --help on standard error.
        EXPECT_NE(m_err.find("setuppack --help"), std::string::npos);
    }
    EXPECT_EQ(Run({"--help"}), kExitOk);
    EXPECT_NE(m_out.find("Usage: setuppack build"), std::string::npos);
    EXPECT_NE(m_out.find("setuppack verify SETUP.EXE"), std::string::npos);
    for (const char* help : {"--help", "-h"}) {
        // Help inside build wins over the missing stub and inputs. It prints only the build usage
        // and options, with nothing for the other commands.
        EXPECT_EQ(Run({"build", "-o", "x.exe", help}), kExitOk) << help;
        EXPECT_EQ(m_out.rfind("Usage: setuppack build", 0), 0u) << m_out;
        EXPECT_NE(m_out.find("Build options:"), std::string::npos) << m_out;
        EXPECT_NE(m_out.find("--no-brand"), std::string::npos) << m_out;
        EXPECT_EQ(m_out.find("setuppack verify"), std::string::npos) << m_out;
        EXPECT_EQ(m_err, "");
    }
    EXPECT_EQ(Run({"--version"}), kExitOk);
    EXPECT_EQ(m_out.rfind("setuppack 1.62.5027 (", 0), 0u) << m_out;
}

} // namespace
