#include "archive/EntryName.h"

#include <string.h>

static char UpperAscii(char c) {
    return (c >= 'a' && c <= 'z') ? (char)(c - 'a' + 'A') : c;
}

static bool IsReservedDeviceName(const char* name) {
    // Windows compares the part before the first dot, trailing spaces trimmed.
    size_t stem = strcspn(name, ".");
    while (stem > 0 && name[stem - 1] == ' ')
        --stem;
    char upper[8] = {0};
    if (stem < 3 || stem > 7)
        return false;
    for (size_t i = 0; i < stem; ++i)
        upper[i] = UpperAscii(name[i]);
    // The console's own names open the console, not a file; CLOCK$ is a
    // device on Windows 95/98/Me.
    if (!strcmp(upper, "CONIN$") || !strcmp(upper, "CONOUT$") || !strcmp(upper, "CLOCK$"))
        return true;
    if (stem > 4)
        return false;
    if (stem == 3)
        return !strcmp(upper, "CON") || !strcmp(upper, "PRN") || !strcmp(upper, "AUX") ||
               !strcmp(upper, "NUL");
    // Windows also reserves port 0 and, in code page 1252, the superscript digits.
    unsigned char digit = (unsigned char)upper[3];
    bool numbered =
        (digit >= '0' && digit <= '9') || digit == 0xB9 || digit == 0xB2 || digit == 0xB3;
    return numbered && (!strncmp(upper, "COM", 3) || !strncmp(upper, "LPT", 3));
}

bool IsSafeFileName(const char* name) {
    if (!name || !*name)
        return false;
    bool onlyDotsAndSpaces = true;
    for (const unsigned char* p = (const unsigned char*)name; *p; ++p) {
        if (*p < 0x20 || *p == 0x7F || strchr(":\\/<>\"|?*", *p))
            return false;
        if (*p != '.' && *p != ' ')
            onlyDotsAndSpaces = false;
    }
    // Windows drops a trailing dot or space as it creates the file: the file
    // would not have the name given, and could meet another entry's.
    char last = name[strlen(name) - 1];
    return !onlyDotsAndSpaces && last != '.' && last != ' ' && !IsReservedDeviceName(name);
}
