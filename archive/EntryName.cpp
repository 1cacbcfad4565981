#include "archive/EntryName.h"

#include <string.h>

static char UpperAscii(char c) {
    return (c >= 'a' && c <= 'z') ? (char)(c - 'a' + 'A') : c;
}

// The names Windows keeps for devices, each ended by its NUL: the console's
// own names open the console, not a file; CLOCK$ is a device on Windows
// 95/98/Me. COM and LPT with a digit follow below.
static const char kDeviceNames[] = "CON\0PRN\0AUX\0NUL\0CONIN$\0CONOUT$\0CLOCK$\0";

static bool IsReservedDeviceName(const char* name) {
    // Windows compares the part before the first dot, trailing spaces trimmed.
    const char* dot = strchr(name, '.');
    size_t stem = dot ? (size_t)(dot - name) : strlen(name);
    while (stem > 0 && name[stem - 1] == ' ')
        --stem;
    char upper[8] = {0};
    if (stem < 3 || stem > 7)
        return false;
    for (size_t i = 0; i < stem; ++i)
        upper[i] = UpperAscii(name[i]);
    for (const char* known = kDeviceNames; *known; known += strlen(known) + 1)
        if (!strcmp(upper, known))
            return true;
    if (stem != 4)
        return false;
    // Windows also reserves port 0 and, in code page 1252, the superscript digits.
    unsigned char digit = (unsigned char)upper[3];
    bool numbered =
        (digit >= '0' && digit <= '9') || digit == 0xB9 || digit == 0xB2 || digit == 0xB3;
    return numbered && (!memcmp(upper, "COM", 3) || !memcmp(upper, "LPT", 3));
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
