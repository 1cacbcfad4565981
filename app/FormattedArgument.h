#ifndef APP_FORMATTEDARGUMENT_H
#define APP_FORMATTEDARGUMENT_H

#include <stddef.h>

// Where the text that the one "%s" of `format` stands for lies in `text`,
// which was formatted from it: true with its `start` and `length` when `text`
// holds the format's other characters before and after it; false when
// `format` has no "%s" or `text` does not fit it.
bool FindFormattedArgument(const char* format, const char* text, size_t& start, size_t& length);

#endif
