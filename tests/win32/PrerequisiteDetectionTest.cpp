// How the launcher tells that a prerequisite is in place: a registry value
// that is set, or a file of at least a version; anything it cannot read
// counts as absent.
#include "app/Prerequisites.h"
#include "checks/FileVersion.h"

#include <gtest/gtest.h>

#include <windows.h>

#include <stdio.h>
#include <string>

namespace {

// Created in SetUp and deleted in TearDown, so each test starts from an empty key. It holds values
// only, which RegDeleteKeyA can remove.
const char kKey[] = "Software\\LauncherPrerequisiteDetectionTest";

class PrerequisiteDetectionTest : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_EQ(ERROR_SUCCESS, RegCreateKeyExA(HKEY_CURRENT_USER, kKey, 0, NULL, 0,
                                                 KEY_ALL_ACCESS, NULL, &m_key, NULL));
    }
    void TearDown() override {
        RegCloseKey(m_key);
        RegDeleteKeyA(HKEY_CURRENT_USER, kKey);
    }
    void Set(const char* name, DWORD type, const void* data, DWORD size) {
        // For strings, the size includes the terminating NUL: "14.30" is 5 characters plus 1,
        // giving 6.
        ASSERT_EQ(ERROR_SUCCESS, RegSetValueExA(m_key, name, 0, type, (const BYTE*)data, size));
    }
    HKEY m_key = NULL;
};

bool Present(const std::string& detect) {
    // Turns the text into the String type the launcher's check takes.
    return IsPrerequisitePresent(String(detect.c_str()));
}

TEST_F(PrerequisiteDetectionTest, RegistryValueMustBeSet) {
    DWORD one = 1, zero = 0;
    Set("One", REG_DWORD, &one, sizeof one);
    Set("Zero", REG_DWORD, &zero, sizeof zero);
    Set("Version", REG_SZ, "14.30", 6);
    Set("Empty", REG_SZ, "", 1);
    Set("TextZero", REG_SZ, "0", 2);
    const std::string link = std::string("reg://HKCU\\") + kKey + "\\";
    // Values of zero, whether a DWORD or the text "0", and empty strings count as absent. A
    // non-numeric string like "14.30" counts as set.
    struct Case {
        std::string detect;
        bool present;
    } cases[] = {
        {link + "One", true},
        {"reg://HKCU/" + std::string(kKey) + "\\One", true}, // any separator after the root
        {link + "Version", true},
        {link + "Zero", false},
        {link + "Empty", false},
        {link + "TextZero", false},
        {link + "Missing", false},
        {"reg://HKCU\\Software\\LauncherNoSuchKey\\One", false},
        {"reg://HKXX\\" + std::string(kKey) + "\\One", false},
        {"", false},
        {"One", false},
    };
    for (const Case& c : cases)
        EXPECT_EQ(c.present, Present(c.detect)) << c.detect;
}

TEST_F(PrerequisiteDetectionTest, FileVersionMustReachTheMinimum) {
    char system[MAX_PATH];
    ASSERT_GT(GetSystemDirectoryA(system, MAX_PATH), 0u);
    VS_FIXEDFILEINFO info;
    ASSERT_EQ(S_OK, ReadFixedFileInfo((std::string(system) + "\\kernel32.dll").c_str(), info));
    // The file version is four 16-bit parts: the high and low words of the MS half, then of the LS
    // half.
    unsigned major = HIWORD(info.dwFileVersionMS), minor = LOWORD(info.dwFileVersionMS);
    unsigned build = HIWORD(info.dwFileVersionLS), revision = LOWORD(info.dwFileVersionLS);
    char exact[64], above[64], belowMajor[64];
    snprintf(exact, sizeof exact, "%u.%u.%u.%u", major, minor, build, revision);
    snprintf(above, sizeof above, "%u.%u.%u.%u", major, minor, build, revision + 1);
    // Major minus one with a minor of 65535 is just below the file's version. A major of 0 stays
    // 0, and the expected result is then absent.
    snprintf(belowMajor, sizeof belowMajor, "%u.65535", major ? major - 1 : 0);
    const std::string kernel = "file://%SystemRoot%\\system32\\kernel32.dll>=";
    struct Case {
        std::string detect;
        bool present;
    } cases[] = {
        {kernel + exact, true},
        {kernel + above, revision < 0xFFFF ? false : true},
        {kernel + belowMajor, major > 0},
        {kernel + "1", true},
        {kernel + "65535", false},
        {"file://" + std::string(system) + "\\kernel32.dll>=1.0", true},
        {"file://%SystemRoot%\\system32\\no-such-file.dll>=1.0", false},
        {"file://%LAUNCHER_NO_SUCH_VARIABLE%\\kernel32.dll>=1.0", false},
        {"file://%SystemRoot%\\system32\\kernel32.dll", false},
        {"file://%SystemRoot%\\system32\\kernel32.dll>=1.x", false},
        {"FILE://%SystemRoot%\\system32\\kernel32.dll>=1.0", false},
    };
    for (const Case& c : cases)
        EXPECT_EQ(c.present, Present(c.detect)) << c.detect;
}

} // namespace
