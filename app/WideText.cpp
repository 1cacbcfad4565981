#include "app/WideText.h"

bool IsWindowsNT() {
    return (GetVersion() & 0x80000000) == 0;
}

static UINT TextCodePage() {
    return IsWindowsNT() ? CP_UTF8 : CP_ACP;
}

void ReadCommandLine(String& text) {
    if (!IsWindowsNT()) {
        text = GetCommandLineA();
        return;
    }
    const wchar_t* wide = GetCommandLineW();
    int size = WideCharToMultiByte(CP_UTF8, 0, wide, -1, NULL, 0, NULL, NULL);
    WideCharToMultiByte(CP_UTF8, 0, wide, -1, text.GetBuffer((size_t)size), size, NULL, NULL);
    text.ReleaseBuffer();
}

char* TextFromWide(const wchar_t* wide, char* text) {
    if (!WideCharToMultiByte(TextCodePage(), 0, wide, -1, text, kTextPathSize, NULL, NULL))
        *text = 0;
    return text;
}

char* TextFromAnsi(const char* ansi, char* text) {
    wchar_t wide[MAX_PATH];
    if (!MultiByteToWideChar(CP_ACP, 0, ansi, -1, wide, MAX_PATH))
        *wide = 0;
    return TextFromWide(wide, text);
}

WideText::WideText(const char* text, UINT codePage) {
    int size = MultiByteToWideChar(codePage, 0, text, -1, NULL, 0);
    m_pText = new wchar_t[size + 1];
    m_pText[MultiByteToWideChar(codePage, 0, text, -1, m_pText, size)] = 0;
}

// A wide path in the ANSI code page, for the calls of Windows 95/98/Me.
static const char* AnsiOf(const wchar_t* path, char* ansi) {
    if (!WideCharToMultiByte(CP_ACP, 0, path, -1, ansi, MAX_PATH, NULL, NULL))
        *ansi = 0;
    return ansi;
}

HANDLE OpenWidePath(const wchar_t* path, DWORD access, DWORD disposition) {
    char ansi[MAX_PATH];
    const DWORD share = FILE_SHARE_READ | FILE_SHARE_WRITE;
    if (IsWindowsNT())
        return CreateFileW(path, access, share, NULL, disposition, 0, NULL);
    return CreateFileA(AnsiOf(path, ansi), access, share, NULL, disposition, 0, NULL);
}

BOOL CreateWideFolder(const wchar_t* path) {
    char ansi[MAX_PATH];
    return IsWindowsNT() ? CreateDirectoryW(path, NULL)
                         : CreateDirectoryA(AnsiOf(path, ansi), NULL);
}

BOOL RemoveWideFolder(const wchar_t* path) {
    char ansi[MAX_PATH];
    return IsWindowsNT() ? RemoveDirectoryW(path) : RemoveDirectoryA(AnsiOf(path, ansi));
}

bool StartProcess(const char* program, String& commandLine, HANDLE& process) {
    STARTUPINFOA startup;
    ZeroMemory(&startup, sizeof startup);
    startup.cb = sizeof startup;
    PROCESS_INFORMATION started;
    BOOL ok;
    if (IsWindowsNT()) {
        // The command line's text reaches the installer whole.
        WideText line(commandLine.c_str());
        ok = CreateProcessW(WideText(program, CP_ACP).Get(), line.Get(), NULL, NULL, FALSE, 0, NULL,
                            NULL, (STARTUPINFOW*)&startup, &started);
    } else
        ok = CreateProcessA(program, commandLine.GetBuffer(0), NULL, NULL, FALSE, 0, NULL, NULL,
                            &startup, &started);
    if (!ok)
        return false;
    CloseHandle(started.hThread);
    process = started.hProcess;
    return true;
}
