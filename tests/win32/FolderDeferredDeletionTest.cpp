// Deletion at the next restart, read back where each Windows family keeps it.
#include "FolderTestSupport.h"
#include "folders/DeferredDeletion.h"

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
