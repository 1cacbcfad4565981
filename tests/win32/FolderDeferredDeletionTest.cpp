// Deletion at the next restart, read back where each Windows family keeps it.
#include "FolderTestSupport.h"
#include "folders/DeferredDeletion.h"
#include "folders/ExtractionFolder.h"

#include <gtest/gtest.h>

namespace {

// The pending operations are shared by every suite of a run: put them back
// as they were, whatever the test did.
class PendingOperationsGuard {
public:
    PendingOperationsGuard() : m_saved(ReadPendingOperations()) {}
    ~PendingOperationsGuard() {
        if (!WritePendingOperations(m_saved)) {
            ADD_FAILURE() << "cannot restore the pending operations";
            return;
        }
        PendingOperations now = ReadPendingOperations();
        EXPECT_EQ(now.present, m_saved.present);
        EXPECT_EQ(now.bytes, m_saved.bytes);
    }
    const PendingOperations& Saved() const { return m_saved; }

private:
    PendingOperations m_saved;
};

std::string WininitPath() {
    char folder[MAX_PATH];
    UINT length = GetWindowsDirectoryA(folder, MAX_PATH);
    std::string path(folder, length);
    if (path.empty() || path.back() != '\\')
        path += '\\';
    return path + "wininit.ini";
}

// "key=value" lines of section "rename" of wininit.ini.
std::vector<std::string> RenameSection() {
    std::vector<char> buffer(32768);
    DWORD length = GetPrivateProfileSectionA("rename", buffer.data(), (DWORD)buffer.size(),
                                             WininitPath().c_str());
    return SplitTerminated(std::string(buffer.data(), length));
}

// wininit.ini belongs to the prefix: put it back byte for byte, or remove it
// when it did not exist.
class WininitGuard {
public:
    WininitGuard() : m_strPath(WininitPath()) {
        m_bExisted = Exists(m_strPath);
        if (m_bExisted)
            m_strBytes = ReadAll();
    }
    ~WininitGuard() {
        WritePrivateProfileStringA(NULL, NULL, NULL, m_strPath.c_str());
        if (!m_bExisted) {
            DeleteFileA(m_strPath.c_str());
            EXPECT_FALSE(Exists(m_strPath));
            return;
        }
        HANDLE file =
            CreateFileA(m_strPath.c_str(), GENERIC_WRITE, 0, NULL, CREATE_ALWAYS, 0, NULL);
        DWORD written = 0;
        WriteFile(file, m_strBytes.data(), (DWORD)m_strBytes.size(), &written, NULL);
        CloseHandle(file);
        EXPECT_EQ(ReadAll(), m_strBytes);
    }

private:
    std::string ReadAll() const { return ReadWholeFile(m_strPath); }

    std::string m_strPath;
    bool m_bExisted;
    std::string m_strBytes;
};

std::string ShortPath(const std::string& path) {
    char buffer[MAX_PATH];
    DWORD length = GetShortPathNameA(path.c_str(), buffer, MAX_PATH);
    return std::string(buffer, length < MAX_PATH ? length : 0);
}

} // namespace

TEST(DeleteAtRestart, RecordsEveryRequestInOrderOnNt) {
    if (IsWin9x())
        GTEST_SKIP() << "NT family only";
    ScratchFolder scratch;
    std::string folder = scratch / "extracted";
    MakeFolder(folder);
    MakeFile(folder + "\\setup.msi");
    MakeFile(folder + "\\splashscreen.exe");
    PendingOperationsGuard guard;

    for (const std::string& path : {folder + "\\setup.msi", folder + "\\splashscreen.exe", folder})
        EXPECT_TRUE(DeleteAtRestart(path.c_str())) << path;

    PendingOperations after = ReadPendingOperations();
    ASSERT_TRUE(after.present);
    EXPECT_EQ(after.type, (DWORD)REG_MULTI_SZ);
    std::vector<std::string> before = SplitMultiString(guard.Saved().bytes);
    std::vector<std::string> expected = before;
    for (const std::string& path :
         {folder + "\\setup.msi", folder + "\\splashscreen.exe", folder}) {
        expected.push_back("\\??\\" + path);
        expected.push_back("");
    }
    EXPECT_EQ(SplitMultiString(after.bytes), expected);
}

TEST(DeleteAtRestart, RefusesTooLongPathsAndRecordsNothing) {
    ScratchFolder scratch;
    std::string tooLong = scratch / std::string(MAX_PATH, 'x');
    if (IsWin9x()) {
        WininitGuard guard;
        std::vector<std::string> before = RenameSection();
        EXPECT_FALSE(DeleteAtRestart(tooLong.c_str()));
        EXPECT_FALSE(DeleteAtRestart(NULL));
        EXPECT_EQ(RenameSection(), before);
    } else {
        PendingOperationsGuard guard;
        EXPECT_FALSE(DeleteAtRestart(tooLong.c_str()));
        EXPECT_FALSE(DeleteAtRestart(NULL));
        PendingOperations after = ReadPendingOperations();
        EXPECT_EQ(after.present, guard.Saved().present);
        EXPECT_EQ(after.bytes, guard.Saved().bytes);
    }
}

// Each request becomes a line of its own at the end of [rename], in request
// order, whatever the file held: no file, other sections only, another
// program's entry followed by a blank line and a section, a last line
// without a line break. Every byte already there stays.
TEST(DeleteAtRestart, AppendsEveryRequestToTheRenameSectionOn9x) {
    if (!IsWin9x())
        GTEST_SKIP() << "Windows 95/98/Me only";
    ScratchFolder scratch;
    std::string folder = scratch / "extraction folder with a long name";
    MakeFolder(folder);
    std::vector<std::string> requests = {folder + "\\package with a long name.msi",
                                         folder + "\\splashscreen.exe", folder};
    MakeFile(requests[0]);
    MakeFile(requests[1]);
    ASSERT_NE(ShortPath(folder), folder);
    std::string ours;
    for (const std::string& path : requests)
        ours += "NUL=" + ShortPath(path) + "\r\n";
    const std::string foreign = "NUL=C:\\OLDAPP\\LOCKED.DLL";
    struct Case {
        bool exists;
        std::string before;
        std::string after;
    } cases[] = {
        {false, "", "[rename]\r\n" + ours},
        {true, "[boot]\r\nx=1\r\n", "[boot]\r\nx=1\r\n[rename]\r\n" + ours},
        {true, "[boot]\r\nx=1", "[boot]\r\nx=1\r\n[rename]\r\n" + ours},
        {true, "[rename]\r\n" + foreign + "\r\n\r\n[other]\r\ny=2\r\n",
         "[rename]\r\n" + foreign + "\r\n" + ours + "\r\n[other]\r\ny=2\r\n"},
        {true, "[boot]\r\n\r\n [Rename]\r\n" + foreign,
         "[boot]\r\n\r\n [Rename]\r\n" + foreign + "\r\n" + ours},
    };
    WininitGuard guard;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.before);
        WritePrivateProfileStringA(NULL, NULL, NULL, WininitPath().c_str());
        DeleteFileA(WininitPath().c_str());
        if (c.exists)
            MakeFile(WininitPath(), c.before);

        for (const std::string& path : requests)
            EXPECT_TRUE(DeleteAtRestart(path.c_str())) << path;

        EXPECT_EQ(ReadWholeFile(WininitPath()), c.after);
        EXPECT_FALSE(Exists(WininitPath() + ".new"));
    }
    // The profile calls see each line.
    std::vector<std::string> section = RenameSection();
    ASSERT_EQ(section.size(), 4u);
    EXPECT_EQ(section[0], foreign);
    EXPECT_EQ(section[3], "NUL=" + ShortPath(folder));
}

TEST(DeleteAtRestart, ReportsAWininitThatCannotBeRewrittenOn9x) {
    if (!IsWin9x())
        GTEST_SKIP() << "Windows 95/98/Me only";
    ScratchFolder scratch;
    MakeFile(scratch / "file.msi");
    WininitGuard guard;
    WritePrivateProfileStringA(NULL, NULL, NULL, WininitPath().c_str());
    DeleteFileA(WininitPath().c_str());
    const std::string before = "[rename]\r\nNUL=C:\\OLDAPP\\LOCKED.DLL\r\n";
    MakeFile(WininitPath(), before);
    ASSERT_TRUE(SetFileAttributesA(WininitPath().c_str(), FILE_ATTRIBUTE_READONLY));

    EXPECT_FALSE(DeleteAtRestart((scratch / "file.msi").c_str()));
    SetFileAttributesA(WininitPath().c_str(), FILE_ATTRIBUTE_NORMAL);
    EXPECT_EQ(ReadWholeFile(WininitPath()), before);
    EXPECT_FALSE(Exists(WininitPath() + ".new"));
}

// The deletion at restart goes by name and may follow a link (Wine's start-up
// deletes what the link names): a link is refused, on both families.
TEST(DeleteAtRestart, NeverSchedulesALink) {
    if (!RunningUnderWine())
        GTEST_SKIP() << "the links are made from Wine's Unix side";
    ScratchFolder scratch;
    MakeFolder(scratch / "target");
    MakeLink(scratch / "link", scratch / "target");
    WininitGuard wininit;
    PendingOperationsGuard pending;
    std::vector<std::string> before = RenameSection();

    EXPECT_FALSE(DeleteAtRestart((scratch / "link").c_str()));
    EXPECT_EQ(RenameSection(), before);
    PendingOperations after = ReadPendingOperations();
    EXPECT_EQ(after.present, pending.Saved().present);
    EXPECT_EQ(after.bytes, pending.Saved().bytes);
    EXPECT_TRUE(DeleteAtRestart((scratch / "target").c_str()));
}

TEST(DeleteAtRestart, RefusesMissingPathOn9x) {
    if (!IsWin9x())
        GTEST_SKIP() << "Windows 95/98/Me only";
    ScratchFolder scratch;
    WininitGuard guard;
    std::vector<std::string> before = RenameSection();

    EXPECT_FALSE(DeleteAtRestart((scratch / "missing.msi").c_str()));
    EXPECT_EQ(RenameSection(), before);
}

// A run's records go in one update and come back out exactly: another
// program's records, made before and after, stay as they were and in order,
// and so does another program's deletion of one of the run's own files.
TEST(RestartRecords, WithdrawTakesBackExactlyTheRunsRecordsOnNt) {
    if (IsWin9x())
        GTEST_SKIP() << "NT family only";
    ScratchFolder scratch;
    std::string folder = scratch / "run";
    MakeFolder(folder);
    std::vector<std::string> ours = {folder + "\\product.msi", folder + "\\readme.txt", folder};
    MakeFile(ours[0]);
    MakeFile(ours[1]);
    MakeFile(scratch / "foreign.tmp");
    MakeFile(scratch / "renamed.old");
    PendingOperationsGuard guard;
    ASSERT_TRUE(MoveFileExA((scratch / "foreign.tmp").c_str(), NULL, MOVEFILE_DELAY_UNTIL_REBOOT));
    std::vector<std::string> beforeRun = SplitMultiString(ReadPendingOperations().bytes);

    RestartRecords records;
    for (const std::string& path : ours)
        EXPECT_TRUE(records.Add(path.c_str())) << path;
    EXPECT_EQ(SplitMultiString(ReadPendingOperations().bytes), beforeRun) << "before the commit";
    EXPECT_TRUE(records.Commit());
    std::vector<std::string> expected = beforeRun;
    for (const std::string& path : ours) {
        expected.push_back("\\??\\" + path);
        expected.push_back("");
    }
    EXPECT_EQ(SplitMultiString(ReadPendingOperations().bytes), expected);

    ASSERT_TRUE(MoveFileExA((scratch / "renamed.old").c_str(), (scratch / "renamed.new").c_str(),
                            MOVEFILE_DELAY_UNTIL_REBOOT));
    ASSERT_TRUE(MoveFileExA(ours[0].c_str(), NULL, MOVEFILE_DELAY_UNTIL_REBOOT));
    std::vector<std::string> withOthers = SplitMultiString(ReadPendingOperations().bytes);
    ASSERT_EQ(withOthers.size(), expected.size() + 4);

    EXPECT_TRUE(records.Withdraw());
    expected = beforeRun;
    expected.insert(expected.end(), withOthers.end() - 4, withOthers.end());
    EXPECT_EQ(SplitMultiString(ReadPendingOperations().bytes), expected);
    EXPECT_TRUE(records.Withdraw());
    EXPECT_EQ(SplitMultiString(ReadPendingOperations().bytes), expected);
}

// The same on Windows 95/98/Me, line by line: every byte but the run's own
// lines stays, a line naming one of the run's files in another section too.
TEST(RestartRecords, WithdrawTakesBackExactlyTheRunsLinesOn9x) {
    if (!IsWin9x())
        GTEST_SKIP() << "Windows 95/98/Me only";
    ScratchFolder scratch;
    std::string folder = scratch / "run folder with a long name";
    MakeFolder(folder);
    std::vector<std::string> paths = {folder + "\\product with a long name.msi", folder};
    MakeFile(paths[0]);
    WininitGuard guard;
    WritePrivateProfileStringA(NULL, NULL, NULL, WininitPath().c_str());
    DeleteFileA(WininitPath().c_str());
    const std::string head = "[boot]\r\nx=1\r\n [Rename]\r\nNUL=C:\\OLDAPP\\LOCKED.DLL\r\n";
    const std::string tail = "\r\n[other]\r\ny=2\r\n";
    MakeFile(WininitPath(), head + tail);

    RestartRecords records;
    for (const std::string& path : paths)
        EXPECT_TRUE(records.Add(path.c_str())) << path;
    EXPECT_TRUE(records.Commit());
    std::string ours;
    for (const std::string& path : paths)
        ours += "NUL=" + ShortPath(path) + "\r\n";
    EXPECT_EQ(ReadWholeFile(WininitPath()), head + ours + tail);

    const std::string others = "NUL=C:\\OTHER\\X.DLL\r\nNUL=" + ShortPath(paths[0]) + "\r\n";
    const std::string elsewhere = "NUL=" + ShortPath(paths[1]) + "\r\n";
    DeleteFileA(WininitPath().c_str());
    MakeFile(WininitPath(), head + ours + others + tail + elsewhere);
    EXPECT_TRUE(records.Withdraw());
    EXPECT_EQ(ReadWholeFile(WininitPath()), head + others + tail + elsewhere);
    EXPECT_FALSE(Exists(WininitPath() + ".new"));
}

// A leftover that an earlier run could not remove keeps the records that run
// made. The run that removes the leftover takes those back with it, on both
// families: they would name a free path. Records of a folder whose name
// merely begins the same, and another program's, stay.
TEST(RestartRecords, ALeftoverGoesWithItsRecords) {
    ScratchFolder scratch;
    std::string location = scratch / "loc";
    MakeFolder(location);
    std::string leftover = location + "\\" + ExtractFolderName;
    std::string sibling = leftover + "X";
    MakeFolder(leftover);
    MakeFolder(sibling);
    MakeFile(leftover + "\\product.msi");
    MakeFile(sibling + "\\keep.txt");
    MakeFile(scratch / "foreign.tmp");
    WininitGuard wininit;
    PendingOperationsGuard pending;
    ASSERT_TRUE(DeleteAtRestart((scratch / "foreign.tmp").c_str()));
    ASSERT_TRUE(DeleteAtRestart((sibling + "\\keep.txt").c_str()));
    std::vector<std::string> kept = RenameSection();
    std::vector<std::string> keptPending = SplitMultiString(ReadPendingOperations().bytes);
    ASSERT_TRUE(DeleteAtRestart((leftover + "\\product.msi").c_str()));
    ASSERT_TRUE(DeleteAtRestart(leftover.c_str()));
    ASSERT_NE(SplitMultiString(ReadPendingOperations().bytes).size() + RenameSection().size(),
              keptPending.size() + kept.size());

    ExtractLocation = location.c_str();
    String message;
    int status = -1;
    ASSERT_TRUE(CreateExtractionFolder(message, status));
    ReleaseExtractionFolder();
    EXPECT_STREQ(ExtractFolder.c_str(), leftover.c_str());
    EXPECT_TRUE(NamesIn(leftover).empty());
    EXPECT_EQ(RenameSection(), kept);
    EXPECT_EQ(SplitMultiString(ReadPendingOperations().bytes), keptPending);
    EXPECT_TRUE(Exists(sibling + "\\keep.txt"));
}
