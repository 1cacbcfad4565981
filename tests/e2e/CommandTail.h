/* The test programs' own command line past their name: Windows hands a
 * program its whole command line, its own name first, quoted or not. Read
 * wide, so that characters outside the ANSI code page pass on as written. */
#ifndef E2E_COMMANDTAIL_H
#define E2E_COMMANDTAIL_H

#include <windows.h>

static const wchar_t* CommandTail(void) {
    const wchar_t* line = GetCommandLineW();
    if (*line == '"') {
        for (++line; *line && *line != '"'; ++line)
            ;
        if (*line)
            ++line;
    } else {
        while (*line && *line != ' ' && *line != '\t')
            ++line;
    }
    while (*line == ' ' || *line == '\t')
        ++line;
    return line;
}

#endif
