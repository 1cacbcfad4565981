// Removing folder trees: RemoveFolderTree, EmptyFolder, ListFolderEntries.
#include "FolderTestSupport.h"
#include "folders/FolderRemoval.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <set>

namespace {

// root\a.txt, root\b.txt, root\one\c.txt, root\one\two\d.txt,
// root\one\two\empty\, root\three\ ; and beside root a file and a folder whose
// names extend root's, which must survive.
void MakeNestedTree(const ScratchFolder& scratch) {
    std::string root = scratch / "root";
    MakeFolder(root);
    MakeFile(root + "\\a.txt");
    MakeFile(root + "\\b.txt");
    MakeFolder(root + "\\one");
    MakeFile(root + "\\one\\c.txt");
    MakeFolder(root + "\\one\\two");
    MakeFile(root + "\\one\\two\\d.txt");
    MakeFolder(root + "\\one\\two\\empty");
    MakeFolder(root + "\\three");
    MakeFile(scratch / "root.txt");
    MakeFolder(scratch / "rootX");
    MakeFile(scratch / "rootX\\e.txt");
}

const std::vector<std::string> Neighbours = {"root.txt", "rootX\\", "rootX\\e.txt"};

} // namespace

TEST(RemoveFolderTree, RemovesNestedTreeWithOrWithoutTrailingBackslash) {
    for (const char* suffix : {"", "\\"}) {
        SCOPED_TRACE(std::string("suffix '") + suffix + "'");
        ScratchFolder scratch;
        MakeNestedTree(scratch);
        SetCurrentDirectoryA(scratch.Path().c_str());

        EXPECT_TRUE(RemoveFolderTree((scratch / "root" + suffix).c_str()));
        EXPECT_EQ(TreeBelow(scratch.Path()), Neighbours);
        EXPECT_EQ(CurrentFolder(), scratch.Path());
    }
}

TEST(RemoveFolderTree, RefusesTreeThatHoldsOrPrefixesTheCurrentFolder) {
    for (const char* current : {"root", "root\\one\\two", "rootX"}) {
        SCOPED_TRACE(current);
        ScratchFolder scratch;
        MakeNestedTree(scratch);
        std::vector<std::string> before = TreeBelow(scratch.Path());
        ASSERT_TRUE(SetCurrentDirectoryA((scratch / current).c_str()));

        EXPECT_FALSE(RemoveFolderTree((scratch / "root").c_str()));
        EXPECT_EQ(TreeBelow(scratch.Path()), before);
        EXPECT_EQ(CurrentFolder(), scratch / current);
    }
}

TEST(RemoveFolderTree, FailsWithoutTouchingAnythingForUnusablePaths) {
    ScratchFolder scratch;
    MakeNestedTree(scratch);
    std::vector<std::string> before = TreeBelow(scratch.Path());
    SetCurrentDirectoryA(scratch.Path().c_str());
    std::string tooLong = scratch / "root\\" + std::string(300 - scratch.Path().size(), 'x');
    std::string justTooLong = scratch / "root\\" + std::string(254 - scratch.Path().size(), 'x');
    ASSERT_EQ(justTooLong.size(), 260u);

    EXPECT_FALSE(RemoveFolderTree(NULL));
    EXPECT_FALSE(RemoveFolderTree(""));
    EXPECT_FALSE(RemoveFolderTree("\\"));
    EXPECT_FALSE(RemoveFolderTree((scratch / "missing").c_str()));
    EXPECT_FALSE(RemoveFolderTree((scratch / "root.txt").c_str()));
    EXPECT_FALSE(RemoveFolderTree(tooLong.c_str()));
    EXPECT_FALSE(RemoveFolderTree(justTooLong.c_str()));
    EXPECT_EQ(TreeBelow(scratch.Path()), before);
    EXPECT_EQ(CurrentFolder(), scratch.Path());
}

// The third file, or the third folder, in root's listing is blocked: a file
// held open without sharing, or read-only (in a folder, a file two levels
// down). Everything listed before it goes; it and everything after it stay.
TEST(RemoveFolderTree, StopsAtAnEntryThatCannotBeDeleted) {
    for (bool readOnly : {false, true}) {
        for (bool blockFolder : {false, true}) {
            SCOPED_TRACE(std::string(readOnly ? "read-only" : "held open") +
                         (blockFolder ? " file in a folder" : " file"));
            ScratchFolder scratch;
            std::string root = scratch / "root";
            MakeFolder(root);
            for (std::string n : {"1", "2", "3", "4", "5"}) {
                MakeFile(root + "\\f" + n);
                MakeFolder(root + "\\d" + n);
                MakeFolder(root + "\\d" + n + "\\inner");
                MakeFile(root + "\\d" + n + "\\inner\\deep.txt");
                MakeFile(root + "\\d" + n + "\\z.txt");
            }
            std::vector<std::string> order = NamesIn(root, false);
            std::vector<std::string> candidates;
            for (const std::string& name : order)
                if (IsFolder(root + "\\" + name) == blockFolder)
                    candidates.push_back(name);
            std::string blocked = candidates[2];
            std::string blockedFile =
                root + "\\" + blocked + (blockFolder ? "\\inner\\deep.txt" : "");
            size_t position = std::find(order.begin(), order.end(), blocked) - order.begin();
            std::unique_ptr<LockedFile> lock;
            if (readOnly)
                ASSERT_TRUE(SetFileAttributesA(blockedFile.c_str(), FILE_ATTRIBUTE_READONLY));
            else
                lock.reset(new LockedFile(blockedFile));
            SetCurrentDirectoryA(scratch.Path().c_str());

            EXPECT_FALSE(RemoveFolderTree(root.c_str()));
            EXPECT_EQ(CurrentFolder(), scratch.Path());
            for (size_t i = 0; i < order.size(); ++i)
                EXPECT_EQ(Exists(root + "\\" + order[i]), i >= position) << order[i];
            EXPECT_TRUE(Exists(blockedFile));
            for (size_t i = position + 1; i < order.size(); ++i) {
                if (order[i][0] == 'd') {
                    EXPECT_EQ(TreeBelow(root + "\\" + order[i]).size(), 3u) << order[i];
                }
            }

            lock.reset();
            SetFileAttributesA(blockedFile.c_str(), FILE_ATTRIBUTE_NORMAL);
            EXPECT_TRUE(RemoveFolderTree(root.c_str()));
            EXPECT_FALSE(Exists(root));
        }
    }
}

TEST(EmptyFolder, EmptiesTheFolderAndLeavesItCurrent) {
    ScratchFolder scratch;
    MakeNestedTree(scratch);
    std::string root = scratch / "root";
    SetCurrentDirectoryA(scratch.Path().c_str());

    EXPECT_TRUE(EmptyFolder(root.c_str(), root.c_str()));
    EXPECT_TRUE(IsFolder(root));
    EXPECT_TRUE(NamesIn(root).empty());
    EXPECT_EQ(CurrentFolder(), root);
    std::vector<std::string> left = Neighbours;
    left.push_back("root\\");
    std::sort(left.begin(), left.end());
    EXPECT_EQ(TreeBelow(scratch.Path()), left);
}

TEST(ListFolderEntries, ListsMoreThanAThousandEntriesWithFoldersMarked) {
    ScratchFolder scratch;
    std::string folder = scratch / "many";
    MakeFolder(folder);
    std::set<std::string> expected;
    for (int i = 0; i < 1100; ++i) {
        std::string name = "file" + std::to_string(i) + ".dat";
        MakeFile(folder + "\\" + name);
        expected.insert(name);
    }
    for (int i = 0; i < 3; ++i) {
        std::string name = "sub" + std::to_string(i);
        MakeFolder(folder + "\\" + name);
        expected.insert("\\" + name);
    }
    SetCurrentDirectoryA(scratch.Path().c_str());

    FolderEntryList entries;
    ASSERT_EQ(ListFolderEntries(folder.c_str(), entries), 1103);
    ASSERT_EQ(entries.GetCount(), 1103);
    std::set<std::string> listed;
    for (int i = 0; i < entries.GetCount(); ++i) {
        listed.insert(entries.GetEntry(i));
        EXPECT_EQ(entries.IsFolder(i), entries.GetEntry(i)[0] == '\\');
    }
    EXPECT_EQ(listed, expected);
    EXPECT_EQ(CurrentFolder(), folder);

    SetCurrentDirectoryA(scratch.Path().c_str());
    EXPECT_TRUE(RemoveFolderTree(folder.c_str()));
    EXPECT_FALSE(Exists(folder));
}

TEST(ListFolderEntries, EmptyFolderGivesNoEntriesAndMissingFolderFails) {
    ScratchFolder scratch;
    MakeFolder(scratch / "empty");
    MakeFile(scratch / "file");
    FolderEntryList entries;
    ASSERT_EQ(ListFolderEntries(scratch.Path().c_str(), entries), 2);

    EXPECT_EQ(ListFolderEntries((scratch / "missing").c_str(), entries), -1);
    EXPECT_EQ(entries.GetCount(), 0);
    EXPECT_EQ(CurrentFolder(), scratch.Path());
    EXPECT_EQ(ListFolderEntries((scratch / "file").c_str(), entries), -1);
    EXPECT_EQ(ListFolderEntries((scratch / "empty").c_str(), entries), 0);
    EXPECT_EQ(CurrentFolder(), scratch / "empty");
}
