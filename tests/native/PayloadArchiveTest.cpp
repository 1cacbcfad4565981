#include "archive/EntryHeader.h"
#include "archive/PayloadArchive.h"
#include "tests/native/TestSupport.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <signal.h>
#include <sys/resource.h>
#include <unistd.h>

namespace fs = std::filesystem;

namespace {

const Bytes kStub = ToBytes("MZ stand-in for the launcher image");

class PayloadArchiveTest : public testing::Test {
protected:
    // Writes the stub and `archive` as the launcher and extracts it into `out`.
    int ExtractArchive(const Bytes& archive) {
        WriteFile(m_temp / "setup.exe", Concat({kStub, archive}));
        fs::create_directories(Out());
        PayloadArchive reader(String((m_temp / "setup.exe").c_str()));
        reader.SetDestinationFolder(String(Out().c_str()));
        return reader.Extract();
    }
    std::string Out() const { return m_temp / "out"; }

    TempDir m_temp;
};

TEST_F(PayloadArchiveTest, WritesEveryFileAsItsChunksInOrder) {
    Bytes first = TextBytes(kChunkSize, 1), second = RandomBytes(100, 2), third = TextBytes(7, 3);
    std::string before = fs::current_path().string();
    ASSERT_EQ(
        ExtractArchive(Concat(
            {CompressedEntry(0, "sub\\setup.msi", first), StoredEntry(1, "ignored name", second),
             CompressedEntry(2, "", third), StoredEntry(0, "a/b/notes.txt", ToBytes("notes"))})),
        PayloadArchive::kExtracted);
    EXPECT_EQ(ListFolder(Out()), (std::vector<std::string>{"notes.txt", "setup.msi"}));
    EXPECT_EQ(ReadFile(Out() + "/setup.msi"), Concat({first, second, third}));
    EXPECT_EQ(ReadFile(Out() + "/notes.txt"), ToBytes("notes"));
    EXPECT_EQ(fs::current_path().string(), before);
}

TEST_F(PayloadArchiveTest, NoArchiveAndEndEntries) {
    EXPECT_EQ(ExtractArchive(Bytes()), PayloadArchive::kExtracted);
    EXPECT_TRUE(ListFolder(Out()).empty());

    // A stored entry of length 0 ends the archive; what follows is not read.
    EXPECT_EQ(ExtractArchive(Concat({StoredEntry(0, "a.msi", ToBytes("a")),
                                     RawEntry(32, 0, 0, 0, Concat({ToBytes("b.txt"), {0}})),
                                     StoredEntry(0, "c.txt", ToBytes("c"))})),
              PayloadArchive::kExtracted);
    EXPECT_EQ(ListFolder(Out()), std::vector<std::string>{"a.msi"});
}

// Every file is created new: a second entry that lands on a file of the
// first (the same name in another folder or case) is refused, and the first
// file is taken back.
TEST_F(PayloadArchiveTest, EntriesThatMeetInOneFileAreRefused) {
    for (const char* second : {"dir\\a.msi", "A.MSI"}) {
        fs::remove_all(Out());
        WriteFile(m_temp / "setup.exe",
                  Concat({kStub, StoredEntry(0, "a.msi", ToBytes("first version")),
                          StoredEntry(0, second, ToBytes("second"))}));
        fs::create_directories(Out());
        PayloadArchive reader(String((m_temp / "setup.exe").c_str()));
        reader.SetDestinationFolder(String(Out().c_str()));
        int result = reader.Extract();
        if (std::string(second) == "A.MSI" && result == PayloadArchive::kExtracted)
            continue; // a file system that tells case apart has room for both
        EXPECT_EQ(result, PayloadArchive::kFileExists) << second;
        EXPECT_STREQ(reader.ExistingName().c_str(), PayloadArchive::SplitPath(second).c_str());
        EXPECT_TRUE(ListFolder(Out()).empty()) << second;
    }
}

// A failed extraction takes back the files it created: nothing half-written
// stays behind to be taken for a whole payload.
TEST_F(PayloadArchiveTest, EntriesThatCannotBecomeFilesFailAndLeaveNothing) {
    struct {
        const char* what;
        Bytes archive;
    } cases[] = {
        {"continuation first", StoredEntry(1, "", ToBytes("x"))},
        {"name ending in a separator", StoredEntry(0, "folder\\", ToBytes("x"))},
        {"empty name", RawEntry(27, 0, 1, 0, Concat({{0}, ToBytes("x")}))},
        {"empty expansion", CompressedEntry(0, "a.msi", Bytes(), 0)},
        {"damaged later entry",
         Concat({StoredEntry(0, "a.msi", ToBytes("written")), RawEntry(25, 0, 1, 1, {})})},
        {"chunk skipped",
         Concat({StoredEntry(0, "a.msi", ToBytes("1")), StoredEntry(2, "", ToBytes("3"))})},
        {"chunk repeated",
         Concat({StoredEntry(0, "a.msi", ToBytes("0")), StoredEntry(1, "", ToBytes("1")),
                 StoredEntry(1, "", ToBytes("1"))})},
        {"continuation of the previous file after a new one",
         Concat({StoredEntry(0, "a.msi", ToBytes("a")), StoredEntry(1, "", ToBytes("a")),
                 StoredEntry(0, "b.txt", ToBytes("b")), StoredEntry(2, "", ToBytes("a"))})},
    };
    for (auto& c : cases) {
        fs::remove_all(Out());
        EXPECT_EQ(ExtractArchive(c.archive), PayloadArchive::kUnreadable) << c.what;
        EXPECT_TRUE(ListFolder(Out()).empty()) << c.what;
    }
}

// Files that were there before are never overwritten, and not this
// extraction's to take back: the first one met stops it, named.
TEST_F(PayloadArchiveTest, FilesThatWereThereBeforeStopItUntouched) {
    fs::create_directories(Out());
    WriteFile(Out() + "/mine.txt", ToBytes("mine"));
    WriteFile(m_temp / "setup.exe", Concat({kStub, StoredEntry(0, "new.msi", ToBytes("n")),
                                            StoredEntry(0, "mine.txt", ToBytes("theirs")),
                                            StoredEntry(0, "later.txt", ToBytes("l"))}));
    PayloadArchive reader(String((m_temp / "setup.exe").c_str()));
    reader.SetDestinationFolder(String(Out().c_str()));
    EXPECT_EQ(reader.Extract(), PayloadArchive::kFileExists);
    EXPECT_STREQ(reader.ExistingName().c_str(), "mine.txt");
    EXPECT_EQ(ListFolder(Out()), std::vector<std::string>{"mine.txt"});
    EXPECT_EQ(ReadFile(Out() + "/mine.txt"), ToBytes("mine"));

    // A later failure of another kind takes back only what it made.
    fs::remove(Out() + "/mine.txt");
    WriteFile(Out() + "/keep.txt", ToBytes("keep"));
    EXPECT_EQ(ExtractArchive(Concat(
                  {StoredEntry(0, "new.msi", ToBytes("n")), StoredEntry(2, "", ToBytes("x"))})),
              PayloadArchive::kUnreadable);
    EXPECT_EQ(ListFolder(Out()), std::vector<std::string>{"keep.txt"});
}

// A file that cannot be created is the folder's fault, which another folder
// may cure; what was written before it is taken back.
TEST_F(PayloadArchiveTest, FileThatCannotBeCreatedIsAFolderFailure) {
    // Longer than any one name the file system takes (255 bytes).
    std::string tooLong(kMaxNameLength, 'b');
    EXPECT_EQ(ExtractArchive(Concat({StoredEntry(0, "a.msi", ToBytes("a")),
                                     StoredEntry(0, tooLong.c_str(), ToBytes("b"))})),
              PayloadArchive::kFolderOrWrite);
    EXPECT_TRUE(ListFolder(Out()).empty());
}

TEST_F(PayloadArchiveTest, PathLimitRefusesBeforeTheFileIsCreated) {
    WriteFile(m_temp / "setup.exe", Concat({kStub, StoredEntry(0, "a.msi", ToBytes("a")),
                                            StoredEntry(0, "longer.txt", ToBytes("b"))}));
    fs::create_directories(Out());
    std::string folder = Out();
    for (size_t limit : {folder.size() + 1 + 10, folder.size() + 1 + 9, folder.size() + 1 + 4}) {
        PayloadArchive reader(String((m_temp / "setup.exe").c_str()));
        reader.SetDestinationFolder(String(folder.c_str()));
        reader.SetPathLimit(limit);
        bool fits = limit >= folder.size() + 1 + 10;
        EXPECT_EQ(reader.Extract(),
                  fits ? PayloadArchive::kExtracted : PayloadArchive::kPathTooLong)
            << limit;
        EXPECT_EQ(ListFolder(Out()).size(), fits ? 2u : 0u) << limit;
        fs::remove_all(Out());
        fs::create_directories(Out());
    }
}

// Names that could reach outside the destination are refused before any open.
TEST_F(PayloadArchiveTest, UnsafeNamesAreRefusedBeforeAnythingIsOpened) {
    fs::create_directories(m_temp / "out/inner");
    const char* names[] = {"..",     "inner\\..", ".",        "C:evil.txt",  "a.msi:stream",
                           "CON",    "nul.txt",   "LPT1.msi", "bad\x01name", "aaa.msi.",
                           "a.msi ", "CONIN$",    "CONOUT$"};
    for (const char* name : names) {
        fs::remove_all(Out());
        EXPECT_EQ(ExtractArchive(StoredEntry(0, name, ToBytes("x"))), PayloadArchive::kUnreadable)
            << name;
        EXPECT_TRUE(ListFolder(Out()).empty()) << name;
    }
    EXPECT_EQ(ListFolder(m_temp.Path()), (std::vector<std::string>{"out", "setup.exe"}));
}

TEST_F(PayloadArchiveTest, DestinationFolders) {
    WriteFile(m_temp / "setup.exe", Concat({kStub, StoredEntry(0, "a.msi", ToBytes("a"))}));
    std::string before = fs::current_path().string();

    PayloadArchive missing(String((m_temp / "setup.exe").c_str()));
    missing.SetDestinationFolder(String((m_temp / "no such folder").c_str()));
    EXPECT_EQ(missing.Extract(), PayloadArchive::kFolderOrWrite);
    EXPECT_EQ(fs::current_path().string(), before);

    // No destination: the current folder, which stays current.
    fs::create_directories(m_temp / "here");
    fs::current_path(m_temp / "here");
    PayloadArchive here(String((m_temp / "setup.exe").c_str()));
    EXPECT_EQ(here.Extract(), PayloadArchive::kExtracted);
    fs::remove(m_temp / "here/a.msi");
    EXPECT_EQ(here.Extract(), PayloadArchive::kExtracted); // each call reads from the start
    EXPECT_EQ(fs::current_path(), fs::path(m_temp / "here"));
    fs::current_path(before);
    EXPECT_EQ(ReadFile(m_temp / "here/a.msi"), ToBytes("a"));

    PayloadArchive absent(String((m_temp / "absent.exe").c_str()));
    EXPECT_EQ(absent.Extract(), PayloadArchive::kUnreadable);
}

TEST_F(PayloadArchiveTest, OpenArchiveResults) {
    WriteFile(m_temp / "setup.exe", kStub);
    PayloadArchive reader(String((m_temp / "setup.exe").c_str()));
    EXPECT_EQ(reader.OpenArchive(nullptr), PayloadArchive::kNoMode);
    EXPECT_EQ(reader.OpenArchive(""), PayloadArchive::kNoMode);
    EXPECT_EQ(reader.OpenArchive("rb"), PayloadArchive::kOpened);
    EXPECT_EQ(reader.OpenArchive("rb"), PayloadArchive::kOpened); // closes the first
    EXPECT_EQ(PayloadArchive(String()).OpenArchive("rb"), PayloadArchive::kNoPath);
    EXPECT_EQ(PayloadArchive(String((m_temp / "absent").c_str())).OpenArchive("rb"),
              PayloadArchive::kOpenFailed);
}

// Extracts `setup` into `out` with files limited to two bytes, as a full disk
// would leave them; the process ends with 0 when that is a write failure and
// nothing stays behind.
[[noreturn]] void ExtractWithFullDisk(const std::string& setup, const std::string& out) {
    signal(SIGXFSZ, SIG_IGN);
    struct rlimit limit = {2, 2};
    setrlimit(RLIMIT_FSIZE, &limit);
    PayloadArchive reader(String(setup.c_str()));
    reader.SetDestinationFolder(String(out.c_str()));
    bool sound = reader.Extract() == PayloadArchive::kFolderOrWrite && ListFolder(out).empty();
    _exit(sound ? 0 : 1);
}

// A write that fails only when the last buffered bytes are flushed (a full
// disk) is a failed extraction, not a short file reported as success.
TEST_F(PayloadArchiveTest, FailedFinalFlushIsAWriteFailure) {
    for (const Bytes& data : {ToBytes("small"), RandomBytes(kChunkSize, 4)}) {
        fs::remove_all(Out());
        fs::create_directories(Out());
        WriteFile(m_temp / "setup.exe", Concat({kStub, StoredEntry(0, "a.msi", data)}));
        EXPECT_EXIT(ExtractWithFullDisk(m_temp / "setup.exe", Out()), testing::ExitedWithCode(0),
                    "")
            << data.size();
    }
}

// Progress is told after every entry, as the share of the file read.
TEST_F(PayloadArchiveTest, ReportsProgressAsItGoes) {
    WriteFile(m_temp / "setup.exe",
              Concat({kStub, StoredEntry(0, "a.msi", RandomBytes(kChunkSize, 1)),
                      StoredEntry(1, "", RandomBytes(kChunkSize, 2)),
                      StoredEntry(0, "b.txt", RandomBytes(kChunkSize, 3))}));
    fs::create_directories(Out());
    PayloadArchive reader(String((m_temp / "setup.exe").c_str()));
    reader.SetDestinationFolder(String(Out().c_str()));
    std::vector<int> seen;
    reader.SetProgress(
        [](void* context, int percent) {
            static_cast<std::vector<int>*>(context)->push_back(percent);
        },
        &seen);
    ASSERT_EQ(reader.Extract(), PayloadArchive::kExtracted);
    ASSERT_EQ(seen.size(), 3u);
    EXPECT_TRUE(seen[0] > 30 && seen[0] < 36) << seen[0];
    EXPECT_TRUE(seen[1] > 63 && seen[1] < 69) << seen[1];
    EXPECT_TRUE(seen[2] >= 98 && seen[2] <= 100) << seen[2];
}

} // namespace
