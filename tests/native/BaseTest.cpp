/*
 * Exercises the base String and ByteArray classes: searching, cutting, appending from their own
 * storage, buffer access and reuse of storage. It also checks that XCalloc stops the process with
 * status 3 and its message when an allocation cannot be met.
 */
#include "base/ByteArray.h"
#include "base/String.h"
#include "base/XCalloc.h"

#include <gtest/gtest.h>

#include <cstring>

TEST(String, BuildsSearchesAndCuts) {
    String path("C:\\Temp");
    path += '\\';
    path += "VlnSetupLauncherTemporaryPath";
    EXPECT_STREQ(path.c_str(), "C:\\Temp\\VlnSetupLauncherTemporaryPath");
    // Find returns the index of the first match. ReverseFind returns the last, and -1 when there
    // is none.
    EXPECT_EQ(path.Find('\\'), 2);
    EXPECT_EQ(path.ReverseFind('\\'), 7);
    EXPECT_EQ(path.ReverseFind('/'), -1);
    // FindLastOneOf finds the last character that is any of the given ones: the '/' at index 5.
    EXPECT_EQ(String("a/b\\c/d").FindLastOneOf("\\/"), 5);
    EXPECT_TRUE(path.Mid(8) == "VlnSetupLauncherTemporaryPath");
    EXPECT_TRUE(path.Left(2) == "C:");
    // Mid with a start past the end gives an empty string rather than failing.
    EXPECT_TRUE(path.Mid(100).IsEmpty());
    EXPECT_TRUE(String("Setup.MSI").EqualsNoCase("setup.msi"));
    EXPECT_FALSE(String("Setup.MSI").EqualsNoCase("setup.ms"));

    String self("abc");
    // The source points into the string's own buffer, which may move as the string grows. The
    // result must still be the doubled text.
    self.Append(self.c_str(), self.GetLength()); // appending from its own storage
    EXPECT_TRUE(self == "abcabc");
    // Assigning a suffix of the string's own contents to itself.
    self = self.c_str() + 3;
    EXPECT_TRUE(self == "abc");

    String formatted;
    formatted.Format("%s ver. %d.%d", "Halcyra", 1, 62);
    EXPECT_TRUE(formatted == "Halcyra ver. 1.62");

    String buffer;
    // ReleaseBuffer takes the new length from the zero terminator that strcpy wrote: 6.
    std::strcpy(buffer.GetBuffer(20), "filled");
    buffer.ReleaseBuffer();
    EXPECT_EQ(buffer.GetLength(), 6u);
    EXPECT_TRUE(String() == "");
}

TEST(ByteArray, GrowsZeroedAndKeepsCapacity) {
    ByteArray bytes;
    bytes.SetSize(4);
    bytes[0] = 7;
    // Growing keeps the old bytes and zeroes every new one.
    bytes.SetSize(1000);
    EXPECT_EQ(bytes[0], 7);
    for (size_t i = 1; i < 1000; ++i)
        ASSERT_EQ(bytes[i], 0) << i;
    const unsigned char* storage = bytes.Data();
    bytes.Clear();
    bytes.SetSize(500); // reused, and cleared again
    // Clear keeps the allocation. The next SetSize within it reuses the same storage and zeroes it
    // again.
    EXPECT_EQ(bytes.Data(), storage);
    EXPECT_EQ(bytes[0], 0);
    bytes.Append("xy", 2);
    // Appends the 2 bytes at 500..501, which are "xy" from its own storage. The size becomes 504
    // and the last byte is 'y'.
    bytes.Append(bytes.Data() + 500, 2);
    EXPECT_EQ(bytes.Size(), 504u);
    EXPECT_EQ(bytes[503], 'y');
}

// The one fatal stop: the request on standard error, status 3, nothing else.
TEST(OutOfMemoryDeathTest, StopsWithStatus3AndTheMessage) {
    // On a 64-bit build half is 2^31, so the request is 2^31 * 2^29 = 2^60 bytes.
    size_t half = (size_t)1 << (sizeof(size_t) * 4 - 1);
    EXPECT_EXIT(XCalloc(half, half / 4), testing::ExitedWithCode(3),
                "zet_xcalloc: Can not allocate [0-9]+ bytes of memory.\n$");
    EXPECT_EXIT(
        {
            ByteArray bytes;
            bytes.SetSize((size_t)-1 / 2);
        },
        testing::ExitedWithCode(3), "zet_xcalloc: Can not allocate [0-9]+ bytes of memory.");
}
