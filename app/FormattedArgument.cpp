/*
 * Finds the substituted text by matching the format's characters before and after its first "%s"
 * at both ends of the text.
 */
#include "app/FormattedArgument.h"

#include <string.h>

bool FindFormattedArgument(const char* format, const char* text, size_t& start, size_t& length) {
    const char* directive = strstr(format, "%s");
    if (!directive)
        return false;
    const char* rest = directive + 2;
    size_t before = (size_t)(directive - format);
    size_t after = strlen(rest);
    size_t total = strlen(text);
    if (total < before + after || strncmp(text, format, before) != 0 ||
        strcmp(text + total - after, rest) != 0)
        return false;
    // With format "Run %s now" and text "Run setup now": before 4, after 4, total 13, so start 4
    // and length 5.
    start = before;
    length = total - before - after;
    return true;
}
