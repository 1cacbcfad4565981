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
    bool numbered = upper[3] >= '1' && upper[3] <= '9';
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
