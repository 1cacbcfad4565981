// The harness itself: this suite runs under Wine, once as the NT family and
// once with the prefix reporting Windows 98.
#include <gtest/gtest.h>
#include <windows.h>

static DWORD PlatformId() {
    OSVERSIONINFOA info = {};
    info.dwOSVersionInfoSize = sizeof info;
    return GetVersionExA(&info) ? info.dwPlatformId : (DWORD)-1;
}

TEST(Harness, RunsAsTheRequestedWindowsFamily) {
    char wanted[16] = "";
    DWORD length = sizeof wanted;
    HKEY key;
    if (RegOpenKeyExA(HKEY_CURRENT_USER, "Software\\Wine", 0, KEY_READ, &key) == ERROR_SUCCESS) {
        RegQueryValueExA(key, "Version", NULL, NULL, (BYTE*)wanted, &length);
        RegCloseKey(key);
    }
    bool win9x = lstrcmpiA(wanted, "win98") == 0;
    EXPECT_EQ(PlatformId(), win9x ? (DWORD)VER_PLATFORM_WIN32_WINDOWS : (DWORD)VER_PLATFORM_WIN32_NT)
        << "prefix asks for '" << wanted << "'";
}
