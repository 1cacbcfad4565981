/* Stands in for msiexec.exe: writes the command line it received, as it
 * stands, to the file that E2E_MSIEXEC_RECORD names, and exits with 0. */
#include <windows.h>

int WINAPI WinMain(HINSTANCE instance, HINSTANCE previous, LPSTR commandLine, int show) {
    (void)instance;
    (void)previous;
    (void)commandLine;
    (void)show;
    char path[MAX_PATH];
    DWORD length = GetEnvironmentVariableA("E2E_MSIEXEC_RECORD", path, MAX_PATH);
    if (length == 0 || length >= MAX_PATH)
        return 2;
    HANDLE file = CreateFileA(path, GENERIC_WRITE, 0, NULL, CREATE_ALWAYS, 0, NULL);
    if (file == INVALID_HANDLE_VALUE)
        return 2;
    const char* line = GetCommandLineA();
    DWORD written = 0;
    BOOL ok = WriteFile(file, line, lstrlenA(line), &written, NULL);
    CloseHandle(file);
    return ok ? 0 : 2;
}
