/* Runs a command line, waits for it and prints the exit code of the process
 * it started, in full: Wine hands a Linux caller only a code's low 8 bits.
 * Usage: exit-code PROGRAM [ARGUMENTS...]
 *        exit-code @FILE
 * The rest of this program's command line is passed on as it stands, quotes
 * included; @FILE takes the command line from FILE's first line instead,
 * byte for byte (Wine builds a program's command line from the Linux
 * arguments by the run-time library's escaping rules). Prints the code in
 * decimal; exit code 0, or 2 when the program could not be started. */
#include <stdio.h>
#include <string.h>
#include <windows.h>

#include "CommandTail.h"

int main(void) {
    const char* line = CommandTail();

    char command[32768];
    if (*line == '@') {
        FILE* file = fopen(line + 1, "rb");
        int read = file && fgets(command, sizeof command, file);
        if (file)
            fclose(file);
        if (!read) {
            fprintf(stderr, "exit-code: cannot read %s\n", line + 1);
            return 2;
        }
        command[strcspn(command, "\r\n")] = 0;
    } else
        lstrcpynA(command, line, sizeof command);
    STARTUPINFOA startup;
    ZeroMemory(&startup, sizeof startup);
    startup.cb = sizeof startup;
    PROCESS_INFORMATION started;
    if (!CreateProcessA(NULL, command, NULL, NULL, FALSE, 0, NULL, NULL, &startup, &started)) {
        fprintf(stderr, "exit-code: cannot start %s (error %lu)\n", command, GetLastError());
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
