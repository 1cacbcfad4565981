#include "archive/EntryHeader.h"
#include "tests/native/TestSupport.h"
#include "tools/setuppack/Cli.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <sstream>

namespace fs = std::filesystem;

namespace {

class CliTest : public testing::Test {
protected:
    void SetUp() override {
        WriteFile(m_temp / "launcher.exe", ToBytes("MZ launcher image"));
        WriteFile(m_temp / "product.msi", TextBytes(2 * kChunkSize + 3, 1));
        WriteFile(m_temp / "noise.bin", RandomBytes(1000, 2));
        ASSERT_EQ(Run({"build", "-o", m_temp / "setup.exe", "--stub", m_temp / "launcher.exe", "-j",
                       "2", m_temp / "product.msi", m_temp / "noise.bin"}),
                  kExitOk)
            << m_err;
    }

    int Run(std::vector<std::string> args) {
        std::ostringstream out, err;
        int status = RunSetupPack(args, out, err, false);
        m_out = out.str();
        m_err = err.str();
        return status;
    }

    TempDir m_temp;
    std::string m_out, m_err;
};

TEST_F(CliTest, ListShowsFilesChunksStorageAndTheStart) {
    ASSERT_EQ(Run({"list", m_temp / "setup.exe"}), kExitOk) << m_err;
    EXPECT_NE(m_out.find("archive at offset 17\n"), std::string::npos) << m_out;
    EXPECT_NE(m_out.find("      131075       3  mixed (1 stored)  product.msi\n"),
              std::string::npos)
        << m_out;
    EXPECT_NE(m_out.find("        1000       1  stored            noise.bin\n"), std::string::npos)
        << m_out;
    EXPECT_NE(m_out.find("2 files, 132075 bytes, 4 entries, sealed"), std::string::npos) << m_out;
}

TEST_F(CliTest, VerifyNamesTheFirstFault) {
    ASSERT_EQ(Run({"verify", m_temp / "setup.exe"}), kExitOk) << m_err;
    EXPECT_EQ(m_out, "ok: 2 files, 132075 bytes, 4 entries, sealed\n");

    Bytes setup = ReadFile(m_temp / "setup.exe");
    Bytes flipped = setup;
    flipped[17 + 38 + 100] ^= 0xFF; // inside the first compressed stream
    Bytes cut(setup.begin(), setup.end() - 10);
    Bytes noArchive = ToBytes("MZ launcher image");
    Bytes lost = Concat(
        {ToBytes("MZ"), StoredEntry(0, "a.msi", ToBytes("a")), StoredEntry(2, "", ToBytes("c"))});
    struct {
        const char* what;
        Bytes file;
        const char* fault;
    } cases[] = {
        {"flipped byte", flipped, "entry 1 at offset 17: compressed block does not expand"},
        {"cut short", cut, "entry 5 at offset"},
        {"no archive", noArchive, "no archive found"},
        {"lost chunk", lost, "entry 2 at offset 35: chunk 2 of \"a.msi\" where chunk 1 belongs"},
    };
    for (const auto& c : cases) {
        WriteFile(m_temp / "bad.exe", c.file);
        EXPECT_EQ(Run({"verify", m_temp / "bad.exe"}), kExitFailed) << c.what;
        EXPECT_NE(m_err.find(c.fault), std::string::npos) << c.what << ": " << m_err;
    }
}

TEST_F(CliTest, ExtractUsesTheLauncherReader) {
    fs::create_directories(m_temp / "out");
    ASSERT_EQ(Run({"extract", m_temp / "setup.exe", "-C", m_temp / "out"}), kExitOk) << m_err;
    EXPECT_EQ(ReadFile(m_temp / "out/product.msi"), ReadFile(m_temp / "product.msi"));
    EXPECT_EQ(ReadFile(m_temp / "out/noise.bin"), ReadFile(m_temp / "noise.bin"));

    EXPECT_EQ(Run({"extract", m_temp / "setup.exe", "-C", m_temp / "absent"}), kExitFailed);
    EXPECT_NE(m_err.find("absent: cannot enter the folder"), std::string::npos) << m_err;
    EXPECT_EQ(Run({"extract", m_temp / "launcher.exe", "-C", m_temp / "out"}), kExitFailed);
    EXPECT_NE(m_err.find("no archive found"), std::string::npos) << m_err;
}

TEST_F(CliTest, UsageErrorsHelpAndVersion) {
    const std::vector<std::string> wrong[] = {
        {},
        {"pack"},
        {"build", "product.msi"},
        {"build", "-o", "x.exe", "product.msi"},
        {"build", "-o", "x.exe", "--stub", "l.exe", "--level", "0", "a.msi"},
        {"build", "-o", "x.exe", "--stub", "l.exe", "-j", "many", "a.msi"},
        {"build", "-o", "x.exe", "--stub", "l.exe", "--fast", "a.msi"},
        {"list"},
        {"extract", "setup.exe", "-C"},
    };
    for (const auto& args : wrong) {
        EXPECT_EQ(Run(args), kExitUsage) << (args.empty() ? "" : args[0]);
        EXPECT_NE(m_err.find("setuppack --help"), std::string::npos);
    }
    EXPECT_EQ(Run({"--help"}), kExitOk);
    EXPECT_NE(m_out.find("Usage: setuppack build"), std::string::npos);
    EXPECT_EQ(Run({"--version"}), kExitOk);
    EXPECT_EQ(m_out.rfind("setuppack 1.62.5027 (", 0), 0u) << m_out;
}

} // namespace
