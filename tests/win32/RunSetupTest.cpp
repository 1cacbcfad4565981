// The setup run sequence on real packed setups, built by
// make-runsetup-fixtures.sh into the Linux folder named by RUNSETUP_FIXTURES:
// extraction, deferred deletion, the splash screen and the package opened
// through the shell and installed by Wine's Windows Installer. The checks
// that Wine always passes (administrator, Windows Installer) are played
// through SetupChecks.
#include "FolderTestSupport.h"
#include "WineFixturePath.h"
#include "app/ProgramPath.h"
#include "app/RunSetup.h"
#include "app/SetupStatus.h"
#include "folders/ExtractionFolder.h"

#include <gtest/gtest.h>

#include <shlobj.h>
#include <tlhelp32.h>
#include <windows.h>

#include <algorithm>
#include <stdint.h>
#include <stdlib.h>

namespace {

const char ProductCode[] = "{63D87692-0492-456F-866C-82928ECEA32F}";
const char ProductFolderName[] = "RunSetupTestProduct";
const char InstalledFileName[] = "installed.txt";
const char PackageName[] = "runsetup-product.msi";
const char SplashName[] = "splashscreen.exe";
const char SplashMarkerVariable[] = "RUNSETUP_SPLASH_MARKER";
const char SplashLingerVariable[] = "RUNSETUP_SPLASH_LINGER";

const char NoPackageMessage[] = "No MSI script installer file found. Please check that you have "
                                "downloaded the correct package.";
const char ArchiveDamagedMessage[] =
    "The setup file is damaged or incomplete. Please download it again.";
const char PathTooLongMessage[] =
    "Could not create temporary folder: its path is too long for the files of this setup."
    "\r\n\r\nPlease select a temporary folder location:";

// Waits for the installer and for programs started by the shell.
const DWORD GenerousWait = 60000;
const uint64_t OneSecond = 10000000; // in FILETIME units of 100 ns

uint64_t Ticks(const FILETIME& time) {
    return ((uint64_t)time.dwHighDateTime << 32) | time.dwLowDateTime;
}

uint64_t Now() {
    FILETIME now;
    GetSystemTimeAsFileTime(&now);
    return Ticks(now);
}

// The fixture folder, given as a Linux path, seen through Wine's drive Z:.
std::string FixturePath(const std::string& name) {
    return WineFixturePath("RUNSETUP_FIXTURES", name);
}

bool WaitForPath(const std::string& path, DWORD timeout) {
    for (DWORD waited = 0; !Exists(path); waited += 100) {
        if (waited >= timeout)
            return false;
        Sleep(100);
    }
    return true;
}

// Waits until no process runs `exeName` (msiexec.exe started through the
// shell, the splash screen), so that nothing holds the files a test removes.
bool WaitForProgramsToEnd(const char* exeName, DWORD timeout) {
    DWORD start = GetTickCount();
    for (;;) {
        HANDLE snapshot = CreateToolhelp32Snapshot(TH32CS_SNAPPROCESS, 0);
        if (snapshot == INVALID_HANDLE_VALUE)
            return false;
        PROCESSENTRY32 entry;
        entry.dwSize = sizeof entry;
        DWORD running = 0;
        for (BOOL more = Process32First(snapshot, &entry); more;
             more = Process32Next(snapshot, &entry)) {
            if (lstrcmpiA(entry.szExeFile, exeName) != 0)
                continue;
            ++running;
            HANDLE process = OpenProcess(SYNCHRONIZE, FALSE, entry.th32ProcessID);
            if (process) {
                DWORD elapsed = GetTickCount() - start;
                WaitForSingleObject(process, elapsed < timeout ? timeout - elapsed : 0);
                CloseHandle(process);
            }
        }
        CloseHandle(snapshot);
        if (running == 0)
            return true;
        if (GetTickCount() - start >= timeout)
            return false;
        Sleep(100);
    }
}

std::string ProgramFilesFolder() {
    char folder[MAX_PATH];
    if (SHGetFolderPathA(NULL, CSIDL_PROGRAM_FILES, NULL, 0, folder) != S_OK)
        return std::string();
    return folder;
}

std::string ProductFolder() {
    return ProgramFilesFolder() + "\\" + ProductFolderName;
}

// Removes the test product the way an administrator would, and waits.
void RemoveProduct() {
    char system[MAX_PATH];
    UINT length = GetSystemDirectoryA(system, MAX_PATH);
    ASSERT_TRUE(length > 0 && length < MAX_PATH);
    std::string command = "\"" + std::string(system) + "\\msiexec.exe\" /x " + ProductCode + " /qn";
    STARTUPINFOA startup = {};
    startup.cb = sizeof startup;
    PROCESS_INFORMATION process = {};
    ASSERT_TRUE(
        CreateProcessA(NULL, &command[0], NULL, NULL, FALSE, 0, NULL, NULL, &startup, &process))
        << command << " error " << GetLastError();
    EXPECT_EQ(WaitForSingleObject(process.hProcess, GenerousWait), WAIT_OBJECT_0) << command;
    CloseHandle(process.hThread);
    CloseHandle(process.hProcess);
    EXPECT_FALSE(Exists(ProductFolder() + "\\" + InstalledFileName)) << "product not removed";
}

// What the splash-screen stand-in wrote: its start time and its own path.
struct SplashRecord {
    uint64_t time = 0;
    std::string path;
};

bool ParseSplashRecord(const std::string& text, SplashRecord& record) {
    size_t newline = text.find('\n');
    if (newline == std::string::npos || newline == 0)
        return false;
    for (size_t i = 0; i < newline; ++i) {
        if (text[i] < '0' || text[i] > '9')
            return false;
        record.time = record.time * 10 + (uint64_t)(text[i] - '0');
    }
    record.path = text.substr(newline + 1);
    return true;
}

class RunSetupTest : public ::testing::Test {
protected:
    void SetUp() override {
        if (PlatformId() != VER_PLATFORM_WIN32_NT)
            GTEST_SKIP() << "the NT family only";
        ASSERT_FALSE(FixturePath("").empty()) << "RUNSETUP_FIXTURES is not set";
        m_strMarker = m_work / "splash-ran.txt";
        ASSERT_TRUE(SetEnvironmentVariableA(SplashMarkerVariable, m_strMarker.c_str()));
        // A product left by an interrupted run would hide a failed install.
        if (Exists(ProductFolder()))
            RemoveProduct();
        m_saved = ReadPendingOperations();
        ExtractLocation = m_location.Path().c_str();
        ExtractFolder.Empty();
        m_bStarted = true;
    }

    void TearDown() override {
        if (!m_bStarted)
            return;
        // The shell's msiexec and the splash screen may still hold files.
        EXPECT_TRUE(WaitForProgramsToEnd("msiexec.exe", GenerousWait));
        EXPECT_TRUE(WaitForProgramsToEnd(SplashName, GenerousWait));
        if (Exists(ProductFolder()))
            RemoveProduct();
        EXPECT_TRUE(WritePendingOperations(m_saved));
        PendingOperations now = ReadPendingOperations();
        EXPECT_EQ(now.present, m_saved.present);
        EXPECT_EQ(now.bytes, m_saved.bytes);
        SetEnvironmentVariableA(SplashMarkerVariable, NULL);
        SetEnvironmentVariableA(SplashLingerVariable, NULL);
        ReleaseExtractionFolder();
        ExtractLocation.Empty();
        ExtractFolder.Empty();
        ProgramPath.Empty();
    }

    void UseSetup(const char* name) {
        std::string path = FixturePath(name);
        ASSERT_TRUE(Exists(path)) << path;
        ProgramPath = path.c_str();
    }

    std::string ExpectedExtractFolder() const { return m_location / ExtractFolderName; }

    // The deletions this run added to the pending operations.
    std::vector<std::string> AddedDeletions() const {
        std::vector<std::string> before = SplitMultiString(m_saved.bytes);
        std::vector<std::string> after = SplitMultiString(ReadPendingOperations().bytes);
        if (after.size() < before.size() ||
            !std::equal(before.begin(), before.end(), after.begin())) {
            ADD_FAILURE() << "earlier pending operations changed";
            return after;
        }
        return std::vector<std::string>(after.begin() + before.size(), after.end());
    }

    // Every entry of the extraction folder, in the order the directory search
    // yields them, then the folder itself, each without a new name.
    std::vector<std::string> DeletionsOfExtractFolder() const {
        std::string folder = ExpectedExtractFolder();
        std::vector<std::string> expected;
        for (const std::string& name : NamesIn(folder, false)) {
            expected.push_back("\\??\\" + folder + "\\" + name);
            expected.push_back("");
        }
        expected.push_back("\\??\\" + folder);
        expected.push_back("");
        return expected;
    }

    bool SplashRan(SplashRecord& record) const {
        if (!WaitForPath(m_strMarker, GenerousWait))
            return false;
        return ParseSplashRecord(ReadWholeFile(m_strMarker), record);
    }

    // After the splash screen, started or not, has had every chance to run.
    bool SplashStayedAway() const {
        EXPECT_TRUE(WaitForProgramsToEnd(SplashName, GenerousWait));
        return !Exists(m_strMarker);
    }

    ScratchFolder m_location;
    ScratchFolder m_work;
    std::string m_strMarker;
    PendingOperations m_saved;
    bool m_bStarted = false;
    String m_message;
    SetupStatus m_status = -1;
};

TEST_F(RunSetupTest, ExtractsStartsTheSplashScreenAndInstallsThePackage) {
    UseSetup("setup-with-package.exe");
    std::string installed = ProductFolder() + "\\" + InstalledFileName;
    ASSERT_FALSE(Exists(installed));
    m_message = "left from an earlier run";

    uint64_t before = Now();
    int result = RunSetup(m_message, m_status);
    uint64_t after = Now();

    EXPECT_EQ(result, 1);
    EXPECT_EQ(m_status, StatusOk);
    EXPECT_STREQ(m_message.c_str(), "");
    EXPECT_GE(after - before, OneSecond - OneSecond / 100) << "no pause before the package";
    EXPECT_STREQ(ExtractFolder.c_str(), ExpectedExtractFolder().c_str());
    EXPECT_EQ(NamesIn(ExpectedExtractFolder()),
              (std::vector<std::string>{PackageName, SplashName}));

    SplashRecord splash;
    ASSERT_TRUE(SplashRan(splash)) << "no splash screen record in " << m_strMarker;
    EXPECT_EQ(lstrcmpiA(splash.path.c_str(), (ExpectedExtractFolder() + "\\" + SplashName).c_str()),
              0)
        << splash.path;
    EXPECT_GE(splash.time, before);

    ASSERT_TRUE(WaitForPath(installed, GenerousWait)) << installed << " never installed";
    ASSERT_TRUE(WaitForProgramsToEnd("msiexec.exe", GenerousWait));
    EXPECT_EQ(ReadWholeFile(installed), ReadWholeFile(FixturePath("package/") + InstalledFileName));
    // The installed file keeps the time stamp it had in the package; the
    // folder that Windows Installer made for it tells when installing began.
    WIN32_FILE_ATTRIBUTE_DATA folder;
    ASSERT_TRUE(GetFileAttributesExA(ProductFolder().c_str(), GetFileExInfoStandard, &folder));
    uint64_t installedAt = Ticks(folder.ftCreationTime);
    EXPECT_LT(splash.time, installedAt) << "the package was opened before the splash screen";
    EXPECT_GE(installedAt, before + OneSecond - OneSecond / 100)
        << "the package was opened before the pause";

    EXPECT_EQ(AddedDeletions(), DeletionsOfExtractFolder());

    // When the installer has ended, the folder goes at once, and with it
    // exactly the records made for it.
    ASSERT_TRUE(WaitForProgramsToEnd(SplashName, GenerousWait));
    EXPECT_EQ(WaitForInstaller(NULL), 0u);
    EXPECT_FALSE(Exists(ExpectedExtractFolder()));
    EXPECT_TRUE(AddedDeletions().empty());
}

// A run that fails after it recorded its deletions removes its folder, all
// or nothing: a splash screen still running keeps its file in use, so the
// folder stays whole, and so do its records.
TEST_F(RunSetupTest, PayloadWithoutPackageIsExtractedAndScheduledThenReported) {
    UseSetup("setup-without-package.exe");
    ASSERT_TRUE(SetEnvironmentVariableA(SplashLingerVariable, "4000"));

    uint64_t before = Now();
    int result = RunSetup(m_message, m_status);
    uint64_t after = Now();

    EXPECT_EQ(result, 0);
    EXPECT_EQ(m_status, StatusNoPackage);
    EXPECT_STREQ(m_message.c_str(), NoPackageMessage);
    EXPECT_GE(after - before, OneSecond - OneSecond / 100) << "no pause";
    std::vector<std::string> names = NamesIn(ExpectedExtractFolder());
    EXPECT_EQ(names, (std::vector<std::string>{"data.bin", "readme.txt", SplashName}));
    for (const std::string& name : names)
        EXPECT_EQ(ReadWholeFile(ExpectedExtractFolder() + "\\" + name),
                  ReadWholeFile(FixturePath("without-package/" + name)))
            << name;
    EXPECT_EQ(AddedDeletions(), DeletionsOfExtractFolder());
    SplashRecord splash;
    EXPECT_TRUE(SplashRan(splash)) << "the splash screen did not run";
}

TEST_F(RunSetupTest, DamagedArchiveIsReportedAndLeavesNothing) {
    UseSetup("setup-damaged.exe");

    EXPECT_EQ(RunSetup(m_message, m_status), 0);

    EXPECT_EQ(m_status, StatusArchiveDamaged);
    EXPECT_STREQ(m_message.c_str(), ArchiveDamagedMessage);
    EXPECT_TRUE(NamesIn(m_location.Path()).empty()) << "the run's folder and files stay";
    EXPECT_TRUE(AddedDeletions().empty());
    EXPECT_TRUE(SplashStayedAway());
}

// A location whose extraction folder can be made, but whose files' paths
// would be too long for opening and deleting them later: nothing stays, and
// the user is sent to pick another folder.
TEST_F(RunSetupTest, LocationTooLongForThePayloadIsAFolderFailure) {
    UseSetup("setup-with-package.exe");
    // The extraction folder's path stays under 248 characters; the first
    // file's, "splashscreen.exe" in it, goes past 259.
    std::string location = m_location.Path();
    while (location.size() < 215)
        location +=
            "\\" +
            std::string(std::max<size_t>(1, std::min<size_t>(20, 214 - location.size())), 'd');
    ASSERT_EQ(SHCreateDirectoryExA(NULL, location.c_str(), NULL), ERROR_SUCCESS) << location;
    ExtractLocation = location.c_str();

    EXPECT_EQ(RunSetup(m_message, m_status), 0);

    EXPECT_EQ(m_status, StatusCreateFolderFailed);
    EXPECT_STREQ(m_message.c_str(), PathTooLongMessage);
    EXPECT_LE(ExtractFolder.GetLength(), 248u);
    EXPECT_TRUE(NamesIn(location).empty()) << "the run's folder and files stay";
    EXPECT_TRUE(AddedDeletions().empty());
    EXPECT_TRUE(SplashStayedAway());
}

TEST_F(RunSetupTest, EmptyExtractLocationIsRefusedWithTheShortText) {
    UseSetup("setup-with-package.exe");
    ExtractLocation.Empty();

    EXPECT_EQ(RunSetup(m_message, m_status), 0);

    EXPECT_EQ(m_status, StatusEmptyExtractPath);
    EXPECT_STREQ(m_message.c_str(), "Empty extract path");
    EXPECT_TRUE(ExtractFolder.IsEmpty());
    EXPECT_TRUE(AddedDeletions().empty());
}

TEST_F(RunSetupTest, MissingExtractLocationFailsFolderCreation) {
    UseSetup("setup-with-package.exe");
    std::string absent = m_location / "absent";
    ExtractLocation = absent.c_str();

    EXPECT_EQ(RunSetup(m_message, m_status), 0);

    EXPECT_EQ(m_status, StatusCreateFolderFailed);
    EXPECT_STREQ(m_message.c_str(), CannotCreateFolderMessage);
    EXPECT_FALSE(Exists(absent));
    EXPECT_TRUE(NamesIn(m_location.Path()).empty());
    EXPECT_TRUE(AddedDeletions().empty());
    EXPECT_TRUE(SplashStayedAway());
}

// Points the .msi file type at a class without any verb, so that the shell
// has no default action for packages, and restores it afterwards. Wine's
// shell reads file types from the machine's classes only (a per-user
// HKCU\Software\Classes\.msi is not looked at); the prefix belongs to the
// test run, and its suites take turns in it.
class PackageTypeWithoutAction {
public:
    PackageTypeWithoutAction() {
        m_bHadValue = ReadDefault(m_strSaved);
        // Left by a run that was stopped halfway: Wine's own value goes back.
        if (m_strSaved == ClassName)
            m_strSaved = "Msi.Package";
        LONG done =
            RegSetValueA(HKEY_LOCAL_MACHINE, TypeKey, REG_SZ, ClassName, (DWORD)strlen(ClassName));
        HKEY key;
        if (done == ERROR_SUCCESS)
            done = RegCreateKeyA(HKEY_LOCAL_MACHINE, ClassKey, &key);
        if (done == ERROR_SUCCESS)
            RegCloseKey(key);
        m_bSet = done == ERROR_SUCCESS;
    }
    ~PackageTypeWithoutAction() {
        RegDeleteKeyA(HKEY_LOCAL_MACHINE, ClassKey);
        if (m_bHadValue)
            RegSetValueA(HKEY_LOCAL_MACHINE, TypeKey, REG_SZ, m_strSaved.c_str(),
                         (DWORD)m_strSaved.size());
        else
            RegDeleteKeyA(HKEY_LOCAL_MACHINE, TypeKey);
        std::string now;
        EXPECT_EQ(ReadDefault(now), m_bHadValue);
        EXPECT_EQ(now, m_strSaved);
    }
    bool IsSet() const { return m_bSet; }

private:
    static bool ReadDefault(std::string& value) {
        char buffer[MAX_PATH] = "";
        LONG size = sizeof buffer;
        if (RegQueryValueA(HKEY_LOCAL_MACHINE, TypeKey, buffer, &size) != ERROR_SUCCESS)
            return false;
        value = buffer;
        return true;
    }

    static constexpr const char* TypeKey = "Software\\Classes\\.msi";
    static constexpr const char* ClassName = "RunSetupTest.NoAction";
    static constexpr const char* ClassKey = "Software\\Classes\\RunSetupTest.NoAction";
    bool m_bHadValue;
    bool m_bSet;
    std::string m_strSaved;
};

// Closes the message boxes that this process shows while it lives, as a user
// would: the shell tells the user itself when a file type has no action.
class MessageBoxCloser {
public:
    MessageBoxCloser()
        : m_hStop(CreateEventA(NULL, TRUE, FALSE, NULL)),
          m_hThread(CreateThread(NULL, 0, Watch, this, 0, NULL)) {}
    ~MessageBoxCloser() {
        SetEvent(m_hStop);
        WaitForSingleObject(m_hThread, INFINITE);
        CloseHandle(m_hThread);
        CloseHandle(m_hStop);
    }

private:
    static DWORD WINAPI Watch(void* self) {
        while (WaitForSingleObject(static_cast<MessageBoxCloser*>(self)->m_hStop, 50) ==
               WAIT_TIMEOUT)
            EnumWindows(CloseIfMessageBox, 0);
        return 0;
    }
    static BOOL CALLBACK CloseIfMessageBox(HWND window, LPARAM) {
        DWORD process = 0;
        GetWindowThreadProcessId(window, &process);
        char className[16] = "";
        GetClassNameA(window, className, sizeof className);
        if (process == GetCurrentProcessId() && IsWindowVisible(window) &&
            lstrcmpA(className, "#32770") == 0)
            PostMessageA(window, WM_COMMAND, MAKEWPARAM(IDOK, BN_CLICKED), 0);
        return TRUE;
    }

    HANDLE m_hStop;
    HANDLE m_hThread;
};

TEST_F(RunSetupTest, PackageWithoutDefaultActionIsReportedWithItsPath) {
    UseSetup("setup-with-package.exe");
    std::string installed = ProductFolder() + "\\" + InstalledFileName;
    PackageTypeWithoutAction packageType;
    ASSERT_TRUE(packageType.IsSet());

    int result;
    {
        MessageBoxCloser closer;
        result = RunSetup(m_message, m_status);
    }

    EXPECT_EQ(result, 0);

    EXPECT_EQ(m_status, StatusLaunchFailed);
    std::string package = ExpectedExtractFolder() + "\\" + PackageName;
    EXPECT_EQ(std::string(m_message.c_str()),
              "Could not launch MSI script installer file : " + package);
    // All or nothing: gone without records, or (the splash screen still
    // running from it) whole with them.
    if (Exists(ExpectedExtractFolder()))
        EXPECT_EQ(AddedDeletions(), DeletionsOfExtractFolder());
    else
        EXPECT_TRUE(AddedDeletions().empty());
    SplashRecord splash;
    EXPECT_TRUE(SplashRan(splash)) << "the splash screen did not run";
    EXPECT_TRUE(WaitForProgramsToEnd("msiexec.exe", GenerousWait));
    EXPECT_FALSE(Exists(installed)) << "the package was installed all the same";
}

// Machines that fail a check, played through SetupChecks.
struct FailedCheck {
    const char* name;
    bool adminKnown;
    bool isAdmin;
    InstallerCheckResult installer;
    SetupStatus status;
    const char* message;
    int installerChecks;
};

int g_nAdminChecks = 0;
int g_nInstallerChecks = 0;
const FailedCheck* g_pPlayed = NULL;

bool PlayedAdministratorCheck(bool& isAdministrator) {
    ++g_nAdminChecks;
    // A check that cannot tell leaves its answer alone.
    if (g_pPlayed->adminKnown)
        isAdministrator = g_pPlayed->isAdmin;
    return g_pPlayed->adminKnown;
}

InstallerCheckResult PlayedInstallerCheck() {
    ++g_nInstallerChecks;
    return g_pPlayed->installer;
}

const FailedCheck FailedChecks[] = {
    {"InstallerNotFound", true, true, InstallerNotFound, StatusInstallerNotFound,
     "No Microsoft Windows Installer found on this computer. Please click on the link below or go "
     "to the Microsoft website to install the correct version of Microsoft Windows Installer.",
     1},
    {"InstallerTooOld", true, true, InstallerTooOld, StatusInstallerTooOld,
     "This software requires at least Microsoft Windows Installer 1.10.1029. Click on the link "
     "below or go to the Microsoft website to install the correct version of Microsoft Windows "
     "Installer.",
     1},
    {"NoSystemPath", true, true, SystemPathUnavailable, StatusNoSystemPath,
     "Could not retrieve Windows System path", 1},
    {"AdminUnknown", false, true, InstallerOk, StatusAdminUnknown,
     "Could not determine if the current user has administrative privileges which is required by "
     "the installation",
     0},
    {"NotAdmin", true, false, InstallerOk, StatusNotAdmin,
     "You must have administrative rights on this machine in order to run this installation", 0},
};

void PrintTo(const FailedCheck& check, std::ostream* out) {
    *out << check.name;
}

class RunSetupCheckTest : public RunSetupTest, public ::testing::WithParamInterface<FailedCheck> {};

TEST_P(RunSetupCheckTest, FailsBeforeAnyFolderIsMade) {
    const FailedCheck& played = GetParam();
    UseSetup("setup-with-package.exe");
    g_pPlayed = &played;
    g_nAdminChecks = 0;
    g_nInstallerChecks = 0;
    SetupChecks checks = {PlayedAdministratorCheck, PlayedInstallerCheck};

    EXPECT_EQ(RunSetup(checks, m_message, m_status), 0);

    EXPECT_EQ(m_status, played.status);
    EXPECT_STREQ(m_message.c_str(), played.message);
    EXPECT_EQ(g_nAdminChecks, 1);
    EXPECT_EQ(g_nInstallerChecks, played.installerChecks);
    EXPECT_TRUE(NamesIn(m_location.Path()).empty()) << "something was made below the location";
    EXPECT_TRUE(ExtractFolder.IsEmpty());
    EXPECT_TRUE(AddedDeletions().empty());
    EXPECT_TRUE(SplashStayedAway());
}

INSTANTIATE_TEST_SUITE_P(Machines, RunSetupCheckTest, ::testing::ValuesIn(FailedChecks),
                         [](const ::testing::TestParamInfo<FailedCheck>& info) {
                             return std::string(info.param.name);
                         });

} // namespace
