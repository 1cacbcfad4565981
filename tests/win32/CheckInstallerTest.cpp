// The Windows Installer check, against stand-ins for msiexec.exe that the
// build makes with chosen version resources, and against Wine's own.
#include "checks/FileVersion.h"
#include "checks/InstallerCheck.h"
#include "checks/InstallerPath.h"

#include <gtest/gtest.h>
#include <windows.h>

#include <string.h>
#include <string>

// msiexec-fixtures beside this program: one folder per stand-in, named after
// its version resource, and no msiexec.exe of its own.
static std::string FixtureRoot() {
    char path[MAX_PATH];
    DWORD length = GetModuleFileNameA(NULL, path, MAX_PATH);
    std::string self(path, length);
    return self.substr(0, self.find_last_of('\\')) + "\\msiexec-fixtures";
}

// Wine answers the version questions about any file named msiexec.exe,
// wherever it lies, with its own built-in msiexec. A per-program override
// tells it to read the file itself, but it reads the overrides only when a
// program starts: so under Wine the tests that read stand-ins run again in a
// second run of this program, started with that override in place.
static const char kStandInRun[] = "CHECKS_STAND_IN_RUN";

static bool UnderWine() {
    return GetProcAddress(GetModuleHandleA("ntdll.dll"), "wine_get_version") != NULL;
}

// True when the calling test can read the stand-ins itself; otherwise runs
// it in the second run, reports how that ended, and gives false.
static bool ReadStandInsHere() {
    if (!UnderWine() || GetEnvironmentVariableA(kStandInRun, NULL, 0) != 0)
        return true;
    char self[MAX_PATH];
    DWORD length = GetModuleFileNameA(NULL, self, MAX_PATH);
    std::string program(self, length);
    std::string appKey =
        "Software\\Wine\\AppDefaults\\" + program.substr(program.find_last_of('\\') + 1);
    HKEY overrides;
    if (RegCreateKeyExA(HKEY_CURRENT_USER, (appKey + "\\DllOverrides").c_str(), 0, NULL, 0,
                        KEY_SET_VALUE, NULL, &overrides, NULL) != ERROR_SUCCESS) {
        ADD_FAILURE() << "cannot set Wine's overrides for " << program;
        return false;
    }
    RegSetValueExA(overrides, "msiexec.exe", 0, REG_SZ, (const BYTE*)"native", 7);
    RegCloseKey(overrides);

    const testing::TestInfo* test = testing::UnitTest::GetInstance()->current_test_info();
    std::string command =
        "\"" + program + "\" --gtest_filter=" + test->test_suite_name() + "." + test->name();
    SetEnvironmentVariableA(kStandInRun, "1");
    STARTUPINFOA startup = {};
    startup.cb = sizeof startup;
    PROCESS_INFORMATION process;
    BOOL started = CreateProcessA(program.c_str(), &command[0], NULL, NULL, TRUE, 0, NULL, NULL,
                                  &startup, &process);
    SetEnvironmentVariableA(kStandInRun, NULL);
    DWORD exitCode = 1;
    if (started) {
        WaitForSingleObject(process.hProcess, INFINITE);
        GetExitCodeProcess(process.hProcess, &exitCode);
        CloseHandle(process.hThread);
        CloseHandle(process.hProcess);
    }
    RegDeleteTreeA(HKEY_CURRENT_USER, appKey.c_str());
    EXPECT_TRUE(started) << command;
    EXPECT_EQ(exitCode, 0u) << "the run that reads the stand-ins failed; its output is above";
    return false;
}

// The directory that the check is given as the system directory.
static std::string g_systemDirectory;

static UINT WINAPI TestSystemDirectory(LPSTR buffer, UINT size) {
    if (g_systemDirectory.size() >= size)
        return (UINT)g_systemDirectory.size() + 1;
    memcpy(buffer, g_systemDirectory.c_str(), g_systemDirectory.size() + 1);
    return (UINT)g_systemDirectory.size();
}

static UINT WINAPI FailingSystemDirectory(LPSTR, UINT) {
    SetLastError(ERROR_ACCESS_DENIED);
    return 0;
}

// Reports the size a longer directory would need, as the real call does.
static UINT WINAPI LongSystemDirectory(LPSTR, UINT size) {
    return size + 40;
}

TEST(InstallerCheck, ComparesTheProductVersionWithTheMinimum) {
    if (!ReadStandInsHere())
        return;
    struct Case {
        const char* folder;
        InstallerCheckResult expected;
    } cases[] = {
        {"v1_10_1029_0", InstallerOk},
        {"v1_10_1029_65535", InstallerOk},
        {"v1_10_1028_65535", InstallerTooOld},
        {"v1_9_65535_65535", InstallerTooOld},
        {"v1_11_0_0", InstallerOk},
        {"v2_0_2600_0", InstallerOk},
        {"file3_product1_10_1000", InstallerTooOld},
        {"file1_0_product2_0", InstallerOk},
        // Present but without a readable version: cannot be shown to be recent enough.
        {"no_version", InstallerTooOld},
        {"short_fixed_info", InstallerTooOld},
    };
    for (const Case& c : cases) {
        std::string folder = FixtureRoot() + "\\" + c.folder;
        ASSERT_NE(GetFileAttributesA((folder + "\\msiexec.exe").c_str()), INVALID_FILE_ATTRIBUTES)
            << folder;
        for (const char* tail : {"", "\\"}) {
            g_systemDirectory = folder + tail;
            EXPECT_EQ(CheckWindowsInstaller(TestSystemDirectory), c.expected) << g_systemDirectory;
        }
    }
}

TEST(InstallerCheck, DirectoryWithoutMsiexecIsNotFound) {
    for (const char* tail : {"", "\\"}) {
        g_systemDirectory = FixtureRoot() + tail;
        EXPECT_EQ(CheckWindowsInstaller(TestSystemDirectory), InstallerNotFound)
            << g_systemDirectory;
    }
}

TEST(InstallerCheck, UnknownSystemDirectoryIsReported) {
    EXPECT_EQ(CheckWindowsInstaller(FailingSystemDirectory), SystemPathUnavailable);
    EXPECT_EQ(CheckWindowsInstaller(LongSystemDirectory), SystemPathUnavailable);
}

TEST(InstallerCheck, WineInstallerPasses) {
    EXPECT_EQ(CheckWindowsInstaller(), InstallerOk);

    char system[MAX_PATH];
    ASSERT_NE(GetSystemDirectoryA(system, MAX_PATH), 0u);
    VS_FIXEDFILEINFO info = {};
    ASSERT_EQ(ReadFixedFileInfo(InstallerPathIn(system).c_str(), info), S_OK);
    EXPECT_EQ(info.dwProductVersionMS, 0x00040005u) << "Wine ships Windows Installer 4.5";
}

TEST(InstallerPath, JoinsWithOneBackslash) {
    struct Case {
        const char* directory;
        const char* path;
    } cases[] = {
        {"C:\\", "C:\\msiexec.exe"},
        {"C:\\WINDOWS\\System32", "C:\\WINDOWS\\System32\\msiexec.exe"},
        {"C:\\WINDOWS\\System32\\", "C:\\WINDOWS\\System32\\msiexec.exe"},
        {"D:\\odd\\\\", "D:\\odd\\\\msiexec.exe"}, // only one backslash is dropped
    };
    for (const Case& c : cases)
        EXPECT_STREQ(InstallerPathIn(c.directory).c_str(), c.path) << c.directory;
}

TEST(FileVersion, ReadsBothVersionsOfTheFixedFileInfo) {
    if (!ReadStandInsHere())
        return;
    VS_FIXEDFILEINFO info = {};
    std::string path = FixtureRoot() + "\\file3_product1_10_1000\\msiexec.exe";
    ASSERT_EQ(ReadFixedFileInfo(path.c_str(), info), S_OK);
    EXPECT_EQ(info.dwSignature, 0xFEEF04BDu);
    EXPECT_EQ(info.dwFileVersionMS, 0x00030000u);
    EXPECT_EQ(info.dwFileVersionLS, 0u);
    EXPECT_EQ(info.dwProductVersionMS, 0x0001000Au);
    EXPECT_EQ(info.dwProductVersionLS, 0x03E80000u);
}

TEST(FileVersion, FailureLeavesTheRecordUntouched) {
    if (!ReadStandInsHere())
        return;
    struct Case {
        const char* file;
        HRESULT expected; // 0: any failure
    } cases[] = {
        {"msiexec.exe", (HRESULT)0x80070002},                   // no such file
        {"no_version\\msiexec.exe", 0},                         // no version resource at all
        {"short_fixed_info\\msiexec.exe", (HRESULT)0x8007000D}, // root block too short
    };
    for (const Case& c : cases) {
        std::string path = FixtureRoot() + "\\" + c.file;
        VS_FIXEDFILEINFO info, before;
        memset(&info, 0xA5, sizeof info);
        before = info;
        HRESULT result = ReadFixedFileInfo(path.c_str(), info);
        EXPECT_LT(result, 0) << path;
        if (c.expected) {
            EXPECT_EQ(result, c.expected) << path;
        }
        EXPECT_EQ(memcmp(&info, &before, sizeof info), 0) << path;
    }
}

TEST(FileVersion, LastErrorBecomesANegativeHResult) {
    struct Case {
        DWORD error;
        DWORD expected;
    } cases[] = {
        {ERROR_FILE_NOT_FOUND, 0x80070002},
        {0, 0x80004005},          // E_FAIL: a failure with no error still fails
        {0x80070005, 0x80070005}, // already an HRESULT
        {0x8000FFFF, 0x8000FFFF},
        {0x00102345, 0x80072345}, // only the low word is an error code
    };
    for (const Case& c : cases) {
        SetLastError(c.error);
        EXPECT_EQ((DWORD)HResultFromLastError(), c.expected) << std::hex << c.error;
    }
}
