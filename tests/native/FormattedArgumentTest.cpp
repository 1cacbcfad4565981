// The argument of a formatted message found again in the message, as the
// launcher's dialog does to format a launch failure's path in Unicode.
#include "app/FormattedArgument.h"

#include <gtest/gtest.h>

#include <string>

namespace {

TEST(FormattedArgument, FindsWhatTheDirectiveStoodFor) {
    struct Case {
        const char* format;
        const char* text;
        bool found;
        const char* argument;
    };
    const Case cases[] = {
        {"Could not launch MSI script installer file : %s",
         "Could not launch MSI script installer file : C:\\Temp\\p\\product.msi", true,
         "C:\\Temp\\p\\product.msi"},
        {"Setup %s could not start.", "Setup C:\\a b\\x.msi could not start.", true,
         "C:\\a b\\x.msi"},
        {"%s", "C:\\x.msi", true, "C:\\x.msi"},
        {"File: %s", "File: ", true, ""},
        // The argument may hold what the format holds around it.
        {"File %s.", "File a.b.", true, "a.b"},
        // Not formatted from this format, or cut short: nothing found.
        {"File: %s", "Fil: C:\\x.msi", false, ""},
        {"Setup %s could not start.", "Setup C:\\x.msi could not st", false, ""},
        {"File: %s", "File:", false, ""},
        {"No directive", "No directive", false, ""},
        {"Percent %d", "Percent 5", false, ""},
    };
    for (const Case& c : cases) {
        size_t start = 99, length = 99;
        ASSERT_EQ(FindFormattedArgument(c.format, c.text, start, length), c.found) << c.text;
        if (c.found) {
            EXPECT_EQ(std::string(c.text).substr(start, length), c.argument) << c.text;
        }
    }
}

} // namespace
