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

TEST(DeleteAtRestart, KeepsOnlyTheLastRequestAsShortPathOn9x) {
    if (!IsWin9x())
        GTEST_SKIP() << "Windows 95/98/Me only";
    ScratchFolder scratch;
    std::string folder = scratch / "extraction folder with a long name";
    MakeFolder(folder);
    std::string file = folder + "\\package with a long name.msi";
    MakeFile(file);
    ASSERT_NE(ShortPath(folder), folder);
    WininitGuard guard;
    WritePrivateProfileStringA("rename", "NUL", NULL, WininitPath().c_str());
    std::vector<std::string> before = RenameSection();

    EXPECT_TRUE(DeleteAtRestart(file.c_str()));
    EXPECT_TRUE(DeleteAtRestart(folder.c_str()));

    std::vector<std::string> expected = before;
    expected.push_back("NUL=" + ShortPath(folder));
    EXPECT_EQ(RenameSection(), expected);
    // Windows reads the file itself at start-up, not the profile cache.
    WritePrivateProfileStringA(NULL, NULL, NULL, WininitPath().c_str());
    std::string onDisk = ReadWholeFile(WininitPath());
    EXPECT_NE(onDisk.find("[rename]"), std::string::npos) << onDisk;
    EXPECT_NE(onDisk.find("NUL=" + ShortPath(folder)), std::string::npos) << onDisk;
    EXPECT_EQ(onDisk.find("NUL=" + ShortPath(file)), std::string::npos) << onDisk;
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
