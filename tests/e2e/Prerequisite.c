/* A prerequisite of the end-to-end tests: records its run in the registry
 * and ends with the code it is given.
 * Usage: prerequisite NAME CODE MILLISECONDS [MARK]
 * Under HKLM\Software\LauncherE2EPrerequisites it adds one to the DWORD
 * value NAME (how often it ran: a detection reads it), writes its whole
 * command line to the value NAME.CommandLine, waits MILLISECONDS (so that a
 * test can read the launcher's dialog meanwhile) and exits with CODE, or with
 * the DWORD value NAME.ExitCode where a test has set one. */
#include <stdlib.h>
#include <windows.h>

int main(int argc, char** argv) {
    if (argc < 4)
        return 87;
    HKEY key;
    if (RegCreateKeyExA(HKEY_LOCAL_MACHINE, "Software\\LauncherE2EPrerequisites", 0, NULL, 0,
                        KEY_ALL_ACCESS, NULL, &key, NULL) != ERROR_SUCCESS)
        return 2;
    DWORD runs = 0, size = sizeof runs;
    RegQueryValueExA(key, argv[1], NULL, NULL, (BYTE*)&runs, &size);
    ++runs;
    RegSetValueExA(key, argv[1], 0, REG_DWORD, (const BYTE*)&runs, sizeof runs);
    char name[MAX_PATH];
    lstrcpynA(name, argv[1], MAX_PATH - 16);
    lstrcatA(name, ".CommandLine");
    const char* line = GetCommandLineA();
    RegSetValueExA(key, name, 0, REG_SZ, (const BYTE*)line, (DWORD)lstrlenA(line) + 1);
    DWORD code = (DWORD)atoi(argv[2]);
    lstrcpynA(name, argv[1], MAX_PATH - 16);
    lstrcatA(name, ".ExitCode");
    size = sizeof code;
    RegQueryValueExA(key, name, NULL, NULL, (BYTE*)&code, &size);
    RegCloseKey(key);
    Sleep((DWORD)atoi(argv[3]));
    return (int)code;
}
