/* Runs a command line, waits for it and prints the exit code of the process
 * it started, in full: Wine hands a Linux caller only a code's low 8 bits.
 * Usage: exit-code PROGRAM [ARGUMENTS...]
 *        exit-code @FILE
 * The rest of this program's command line is passed on as it stands, quotes
 * included, read and passed wide, so that characters outside the ANSI code
 * page arrive; @FILE takes the command line from FILE's first line instead,
 * byte for byte, read as UTF-8 (Wine builds a program's command line from
 * the Linux arguments by the run-time library's escaping rules). Prints the
 * code in decimal; exit code 0, or 2 when the program could not be started. */
#include <stdio.h>
#include <string.h>
#include <windows.h>

#include "CommandTail.h"

int main(void) {
    const wchar_t* line = CommandTail();
    static wchar_t command[32768];
    if (*line == '@') {
        char path[MAX_PATH];
        static char bytes[32768];
        WideCharToMultiByte(CP_ACP, 0, line + 1, -1, path, MAX_PATH, NULL, NULL);
        FILE* file = fopen(path, "rb");
        int read = file && fgets(bytes, sizeof bytes, file);
        if (file)
            fclose(file);
        if (!read) {
            fprintf(stderr, "exit-code: cannot read %s\n", path);
            return 2;
        }
        bytes[strcspn(bytes, "\r\n")] = 0;
        MultiByteToWideChar(CP_UTF8, 0, bytes, -1, command, 32768);
    } else
        lstrcpynW(command, line, 32768);
    STARTUPINFOW startup;
    ZeroMemory(&startup, sizeof startup);
    startup.cb = sizeof startup;
    PROCESS_INFORMATION started;
    if (!CreateProcessW(NULL, command, NULL, NULL, FALSE, 0, NULL, NULL, &startup, &started)) {
        fprintf(stderr, "exit-code: cannot start the command (error %lu)\n", GetLastError());
        return 2;
    }
    CloseHandle(started.hThread);
    WaitForSingleObject(started.hProcess, INFINITE);
    DWORD code = 0;
    GetExitCodeProcess(started.hProcess, &code);
    CloseHandle(started.hProcess);
    printf("%lu\n", code);
    return 0;
}
