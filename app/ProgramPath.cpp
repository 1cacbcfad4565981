#include "app/ProgramPath.h"

#include <string.h>

String ProgramPath;

static bool IsWhiteSpace(char c) {
    return c == ' ' || c == '\t' || c == '\n' || c == '\v' || c == '\f' || c == '\r';
}

String ProgramPathFromCommandLine(const char* commandLine) {
    String path;
    for (const char* p = commandLine ? commandLine : ""; *p; ++p)
        if (*p != '"')
            path += *p;
    size_t length = path.GetLength();
    while (length > 0 && IsWhiteSpace(path[length - 1]))
        --length;
    path = path.Left(length);
    // ".exe" must be the last four characters, whatever their case.
    bool endsWithExe = length >= 5 && String(path.c_str() + length - 4).EqualsNoCase(".exe");
    if (!endsWithExe)
        path += ".exe";
    return path;
}
