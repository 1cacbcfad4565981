/* Runs a command line on a desktop of a window station of its own that is not
 * visible, as a service's programs run, and prints the exit code of the
 * process it started, in full.
 * Usage: hidden-station PROGRAM [ARGUMENTS...]
 *        hidden-station --flags
 * The rest of the command line is passed on as it stands, quotes included.
 * A program that has not ended after 20 seconds is ended and "timeout" is
 * printed. --flags exits with the UOI_FLAGS of its own process's window
 * station (WSF_VISIBLE is 1), or 255 when they cannot be read: run through
 * hidden-station itself, it shows what a program there is told. Exit code 0,
 * 1 after a timeout, 2 when the program could not be started. */
#include <stdio.h>
#include <string.h>
#include <windows.h>

#include "CommandTail.h"

static const char kStation[] = "LauncherE2EHiddenStation";

int main(void) {
    const wchar_t* line = CommandTail();

    if (wcscmp(line, L"--flags") == 0) {
        USEROBJECTFLAGS flags;
        if (!GetUserObjectInformationA(GetProcessWindowStation(), UOI_FLAGS, &flags, sizeof flags,
                                       NULL))
            return 255;
        return (int)flags.dwFlags;
    }

    /* A new station has no flags: it is not the visible WinSta0. */
    HWINSTA station = CreateWindowStationA(kStation, 0, WINSTA_ALL_ACCESS, NULL);
    if (!station) {
        fprintf(stderr, "hidden-station: no window station (error %lu)\n", GetLastError());
        return 2;
    }
    HWINSTA own = GetProcessWindowStation();
    /* A desktop is made on the calling process's station. */
    if (!SetProcessWindowStation(station)) {
        fprintf(stderr, "hidden-station: cannot use the station (error %lu)\n", GetLastError());
        return 2;
    }
    HDESK desktop = CreateDesktopA("Default", NULL, NULL, 0, GENERIC_ALL, NULL);
    SetProcessWindowStation(own);
    if (!desktop) {
        fprintf(stderr, "hidden-station: no desktop (error %lu)\n", GetLastError());
        return 2;
    }

    static wchar_t command[32768];
    lstrcpynW(command, line, 32768);
    wchar_t desktopName[64];
    wsprintfW(desktopName, L"%hs\\Default", kStation);
    STARTUPINFOW startup;
    ZeroMemory(&startup, sizeof startup);
    startup.cb = sizeof startup;
    startup.lpDesktop = desktopName;
    PROCESS_INFORMATION started;
    if (!CreateProcessW(NULL, command, NULL, NULL, FALSE, 0, NULL, NULL, &startup, &started)) {
        fprintf(stderr, "hidden-station: cannot start %ls (error %lu)\n", command, GetLastError());
        return 2;
    }
    CloseHandle(started.hThread);
    int status = 0;
    if (WaitForSingleObject(started.hProcess, 20000) == WAIT_TIMEOUT) {
        TerminateProcess(started.hProcess, 1);
        printf("timeout\n");
        status = 1;
    } else {
        DWORD code = 0;
        GetExitCodeProcess(started.hProcess, &code);
        printf("%lu\n", code);
    }
    CloseHandle(started.hProcess);
    CloseDesktop(desktop);
    CloseWindowStation(station);
    return status;
}
