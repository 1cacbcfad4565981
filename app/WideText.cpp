/*
 * Bridges the launcher's text and the strings Windows calls take. On the NT family, text is UTF-8,
 * and each file, folder and process call converts it with a temporary WideText and uses the wide
 * API. Elsewhere, the ANSI string goes straight to the ANSI call, with IsWindowsNT choosing the
 * branch at every call.
 */
#include "app/WideText.h"

void ReadCommandLine(String& text) {
    if (!IsWindowsNT()) {
        text = GetCommandLineA();
        return;
    }
    const wchar_t* wide = GetCommandLineW();
    // Length -1 makes the conversion count the terminating NUL, so `size` covers it and the second
    // call writes it into the buffer.
    int size = WideCharToMultiByte(CP_UTF8, 0, wide, -1, NULL, 0, NULL, NULL);
    WideCharToMultiByte(CP_UTF8, 0, wide, -1, text.GetBuffer((size_t)size), size, NULL, NULL);
    text.ReleaseBuffer();
}

const char* TextFromAnsi(const char* ansi, char* text) {
    // A conversion that fails, such as one needing more than kTextPathSize bytes, returns the ANSI
    // string itself. Off the NT family no WideText is built at all.
    return IsWindowsNT() && WideCharToMultiByte(CP_UTF8, 0, WideText(ansi, true).Get(), -1, text,
                                                kTextPathSize, NULL, NULL)
               ? text
               : ansi;
}

WideText::WideText(const char* text, bool ansi) {
    // With `ansi`, the ANSI code page is used even on the NT family, for strings the launcher
    // holds in ANSI.
    UINT codePage = !ansi && IsWindowsNT() ? CP_UTF8 : CP_ACP;
    // `size` is 0 when the conversion fails; the extra element still leaves a one-element array
    // for Get to return.
    int size = MultiByteToWideChar(codePage, 0, text, -1, NULL, 0);
    // The launcher's new[] clears what it allocates: a failed conversion
    // leaves the text empty.
    m_pText = new wchar_t[size + 1];
    MultiByteToWideChar(codePage, 0, text, -1, m_pText, size);
}

// Out of line: one call where each use would repeat the release.
WideText::~WideText() {
    delete[] m_pText;
}

HANDLE OpenTextPath(const char* path, DWORD access, DWORD disposition) {
    // Other handles may read and write the file while this one is open.
    const DWORD share = FILE_SHARE_READ | FILE_SHARE_WRITE;
    if (!IsWindowsNT())
        return CreateFileA(path, access, share, NULL, disposition, 0, NULL);
    return CreateFileW(WideText(path).Get(), access, share, NULL, disposition, 0, NULL);
}

BOOL CreateTextFolder(const char* path) {
    return IsWindowsNT() ? CreateDirectoryW(WideText(path).Get(), NULL)
                         : CreateDirectoryA(path, NULL);
}

BOOL RemoveTextFolder(const char* path) {
    return IsWindowsNT() ? RemoveDirectoryW(WideText(path).Get()) : RemoveDirectoryA(path);
}

// CreateProcessA and CreateProcessW differ only in their strings' type.
typedef BOOL(WINAPI* CreateProcessFunction)(const void*, void*, LPSECURITY_ATTRIBUTES,
                                            LPSECURITY_ATTRIBUTES, BOOL, DWORD, LPVOID, const void*,
                                            LPSTARTUPINFOA, LPPROCESS_INFORMATION);

bool StartProcess(const char* program, String& commandLine, HANDLE& process) {
    STARTUPINFOA startup;
    ZeroMemory(&startup, sizeof startup);
    startup.cb = sizeof startup;
    PROCESS_INFORMATION started;
    // On the NT family the command line's text reaches the installer whole.
    WideText wideProgram(program, true), wideLine(commandLine.c_str());
    bool wide = IsWindowsNT();
    // One pointer type holds either function; the zeroed STARTUPINFOA, whose only set field is cb,
    // serves both.
    CreateProcessFunction create = wide ? (CreateProcessFunction)(void (*)())CreateProcessW
                                        : (CreateProcessFunction)(void (*)())CreateProcessA;
    if (!create(wide ? (const void*)wideProgram.Get() : program,
                wide ? (void*)wideLine.Get() : commandLine.GetBuffer(0), NULL, NULL, FALSE, 0, NULL,
                NULL, &startup, &started))
        return false;
    // The caller owns the process handle and must close it; the thread handle is not needed.
    CloseHandle(started.hThread);
    process = started.hProcess;
    return true;
}
