// Listing full paths by wildcard pattern.
#include "FolderTestSupport.h"
#include "folders/MatchingPaths.h"

#include <gtest/gtest.h>

#include <algorithm>

namespace {

// Copies the list into a vector and sorts it, so the checks do not depend on the order in which
// matches are listed.
std::vector<std::string> Sorted(const StringList& paths) {
    std::vector<std::string> result;
    for (size_t i = 0; i < paths.GetCount(); ++i)
        result.push_back(paths[i].c_str());
    std::sort(result.begin(), result.end());
    return result;
}

} // namespace

TEST(ListMatchingPaths, GivesFullPathsForFullAndBarePatterns) {
    ScratchFolder scratch;
    std::string dir = scratch / "X";
    MakeFolder(dir);
    MakeFile(dir + "\\product.msi");
    MakeFile(dir + "\\patch.msi");
    MakeFolder(dir + "\\folder.msi");
    MakeFile(dir + "\\splashscreen.exe");
    MakeFile(dir + "\\readme.txt");
    // The folder "folder.msi" is among the expected matches, so folders that match the pattern are
    // listed alongside files.
    std::vector<std::string> msis = {dir + "\\folder.msi", dir + "\\patch.msi",
                                     dir + "\\product.msi"};
    std::string forward = dir;
    std::replace(forward.begin(), forward.end(), '\\', '/');

    struct Case {
        std::string pattern, current;
        std::vector<std::string> expected;
    } cases[] = {
        {dir + "\\*.msi", scratch.Path(), msis},
        // The folder part is kept as written.
        {forward + "/*.msi",
         scratch.Path(),
         {forward + "\\folder.msi", forward + "\\patch.msi", forward + "\\product.msi"}},
        {"*.msi", dir, msis},
        {dir + "\\splashscreen.exe", scratch.Path(), {dir + "\\splashscreen.exe"}},
        {"splashscreen.exe", dir, {dir + "\\splashscreen.exe"}},
        {dir + "\\*",
         scratch.Path(),
         {dir + "\\folder.msi", dir + "\\patch.msi", dir + "\\product.msi", dir + "\\readme.txt",
          dir + "\\splashscreen.exe"}},
    };
    // X\* matches "." and ".." too; they are left out.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.pattern + " in " + c.current);
        // The current folder is set first because a bare pattern such as "*.msi" is resolved
        // against it.
        ASSERT_TRUE(SetCurrentDirectoryA(c.current.c_str()));
        StringList paths;
        // The stale entry shows that the list is cleared before it is filled; the return value
        // must equal the number of paths listed.
        paths.Add("stale entry");
        EXPECT_EQ(ListMatchingPaths(c.pattern.c_str(), paths), (int)c.expected.size());
        EXPECT_EQ(Sorted(paths), c.expected);
    }
}

TEST(ListMatchingPaths, PrefixesTheCurrentFolderAtADriveRoot) {
    // At a root the current folder ends with a backslash, which is not doubled.
    char windows[MAX_PATH];
    GetWindowsDirectoryA(windows, MAX_PATH);
    // With a windows folder of "C:\Windows", root is "C:\" and name is "Windows", and the single
    // result must be "C:\Windows", with no doubled backslash.
    std::string root = std::string(windows, 3);
    ScratchFolder scratch; // puts the current folder back
    ASSERT_TRUE(SetCurrentDirectoryA(root.c_str()));
    StringList paths;
    std::string name = std::string(windows + 3);
    EXPECT_EQ(ListMatchingPaths(name.c_str(), paths), 1);
    ASSERT_EQ(paths.GetCount(), 1);
    EXPECT_STREQ(paths[0].c_str(), windows);
}

TEST(ListMatchingPaths, NoMatchGivesZeroAndAnEmptyList) {
    ScratchFolder scratch;
    MakeFile(scratch / "setup.txt");
    // The cases are a folder with no match, a pattern inside a missing folder, and a bare pattern
    // resolved against the current folder.
    for (std::string pattern :
         {scratch / "*.msi", scratch / "missing\\*.msi", std::string("*.msi")}) {
        SCOPED_TRACE(pattern);
        SetCurrentDirectoryA(scratch.Path().c_str());
        StringList paths;
        // Even with nothing found, the stale entry must be gone, so zero matches always leaves an
        // empty list.
        paths.Add("stale entry");
        EXPECT_EQ(ListMatchingPaths(pattern.c_str(), paths), 0);
        EXPECT_TRUE(paths.IsEmpty());
    }
}
