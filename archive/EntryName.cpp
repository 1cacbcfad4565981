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
    char upper[5] = {0};
    if (stem < 3 || stem > 4)
        return false;
    for (size_t i = 0; i < stem; ++i)
        upper[i] = UpperAscii(name[i]);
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
    return !onlyDotsAndSpaces && !IsReservedDeviceName(name);
}
