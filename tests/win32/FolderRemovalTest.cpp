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

// One file, or one file two levels down in a folder, is blocked: held open
// without sharing, or read-only. It is the last of its kind in root's
// listing, so a removal that went in order would have deleted nearly all
// else first. Nothing is deleted, the tree keeps its name and nothing is
// left beside it; once the file is free, the tree goes.
TEST(RemoveFolderTree, LeavesTheTreeWholeWhenAnyEntryCannotBeDeleted) {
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
            std::vector<std::string> candidates;
            for (const std::string& name : NamesIn(root, false))
                if (IsFolder(root + "\\" + name) == blockFolder)
                    candidates.push_back(name);
            std::string blockedFile =
                root + "\\" + candidates.back() + (blockFolder ? "\\inner\\deep.txt" : "");
            std::unique_ptr<LockedFile> lock;
            if (readOnly)
                ASSERT_TRUE(SetFileAttributesA(blockedFile.c_str(), FILE_ATTRIBUTE_READONLY));
            else
                lock.reset(new LockedFile(blockedFile));
            SetCurrentDirectoryA(scratch.Path().c_str());
            std::vector<std::string> before = TreeBelow(scratch.Path());

            EXPECT_FALSE(RemoveFolderTree(root.c_str()));
            EXPECT_EQ(TreeBelow(scratch.Path()), before);
            EXPECT_EQ(CurrentFolder(), scratch.Path());
            EXPECT_FALSE(EmptyFolder(root.c_str(), scratch.Path().c_str()));
            EXPECT_EQ(TreeBelow(scratch.Path()), before);

            lock.reset();
            SetFileAttributesA(blockedFile.c_str(), FILE_ATTRIBUTE_NORMAL);
            SetCurrentDirectoryA(scratch.Path().c_str());
            EXPECT_TRUE(RemoveFolderTree(root.c_str()));
            EXPECT_TRUE(NamesIn(scratch.Path()).empty());
        }
    }
}

// A folder inside the tree held open without delete sharing passes the
// check (folders are not opened then) and refuses its removal: the tree may
// lose files, but keeps its name, so that nothing recorded for it at the
// next restart names a path left free.
TEST(RemoveFolderTree, KeepsItsNameWhenADeletionFailsAfterTheCheck) {
    ScratchFolder scratch;
    std::string root = scratch / "root";
    MakeFolder(root);
    MakeFolder(root + "\\held");
    MakeFile(root + "\\file.txt");
    HANDLE held =
        CreateFileA((root + "\\held").c_str(), GENERIC_READ, FILE_SHARE_READ | FILE_SHARE_WRITE,
                    NULL, OPEN_EXISTING, FILE_FLAG_BACKUP_SEMANTICS, NULL);
    ASSERT_NE(held, INVALID_HANDLE_VALUE);
    SetCurrentDirectoryA(scratch.Path().c_str());

    EXPECT_FALSE(RemoveFolderTree(root.c_str()));
    EXPECT_TRUE(IsFolder(root + "\\held"));
    EXPECT_EQ(NamesIn(scratch.Path()), std::vector<std::string>{"root"});

    CloseHandle(held);
    EXPECT_TRUE(RemoveFolderTree(root.c_str()));
    EXPECT_TRUE(NamesIn(scratch.Path()).empty());
}

// A link inside the tree to a folder outside it, and a tree that is itself
// such a link, with the target holding files or empty. The removal never
// enters the link and never deletes what it names. Windows removes a
// junction as the link alone; Wine can remove such a link only by deleting
// its target, so there the link stays and, all or nothing, the tree with it.
TEST(RemoveFolderTree, NeverDeletesThroughALink) {
    if (!RunningUnderWine())
        GTEST_SKIP() << "the links are made from Wine's Unix side";
    for (bool treeIsLink : {false, true}) {
        for (bool emptyTarget : {false, true}) {
            SCOPED_TRACE(std::string(treeIsLink ? "tree is a link" : "link in the tree") +
                         (emptyTarget ? " to an empty folder" : " to a folder with files"));
            ScratchFolder scratch;
            std::string target = scratch / "user files";
            MakeFolder(target);
            if (!emptyTarget) {
                MakeFile(target + "\\letter.txt", "keep me");
                MakeFolder(target + "\\photos");
                MakeFile(target + "\\photos\\one.jpg", "keep me too");
            }
            std::string root = scratch / "root";
            if (treeIsLink) {
                MakeLink(root, target);
            } else {
                MakeFolder(root);
                MakeFile(root + "\\a.txt");
                MakeFolder(root + "\\sub");
                MakeFile(root + "\\sub\\b.txt");
                MakeLink(root + "\\sub\\link", target);
                MakeFile(root + "\\z.txt");
            }
            SetCurrentDirectoryA(scratch.Path().c_str());
            std::vector<std::string> before = TreeBelow(scratch.Path());
            std::vector<std::string> targetBefore = TreeBelow(target);

            EXPECT_FALSE(RemoveFolderTree(root.c_str()));
            EXPECT_TRUE(IsFolder(target));
            EXPECT_EQ(TreeBelow(target), targetBefore);
            EXPECT_EQ(TreeBelow(scratch.Path()), before);
            if (!emptyTarget) {
                EXPECT_EQ(ReadWholeFile(target + "\\photos\\one.jpg"), "keep me too");
            }
            if (!treeIsLink) {
                EXPECT_FALSE(EmptyFolder(root.c_str(), root.c_str()));
                EXPECT_EQ(TreeBelow(scratch.Path()), before);
                FolderEntryList entries;
                ASSERT_EQ(ListFolderEntries((root + "\\sub").c_str(), entries), 2);
                std::set<std::string> listed = {entries.GetEntry(0), entries.GetEntry(1)};
                EXPECT_EQ(listed, (std::set<std::string>{"<link", "b.txt"}));
            }
        }
    }
}

// Full paths up to MAX_PATH - 1 characters are removed, and so is a tree
// whose files the ANSI calls cannot name at all (made here through the wide
// calls): a 248-character folder with a 15-character file name, and deeper.
TEST(RemoveFolderTree, RemovesPathsUpToAndBeyondTheAnsiLimit) {
    struct Case {
        size_t rootLength;
        std::vector<std::string> inside;
        size_t deepestLength;
    } cases[] = {
        {0, {}, 259},
        {248, {"ProductName.msi"}, 264},
        {248, {std::string(20, 'f') + "\\", std::string(20, 'g')}, 290},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.deepestLength);
        ScratchFolder scratch;
        std::string root;
        std::string deepest;
        if (c.rootLength == 0) {
            root = scratch / "r9";
            MakeFolder(root);
            std::string folder = MakeFolderOfLength(root, MAX_PATH - 1 - 13);
            deepest = folder + "\\a-twelve.txt";
            MakeFile(deepest);
            MakeFile(root + "\\" + std::string(100, 'n') + ".txt");
        } else {
            std::string location = MakeFolderOfLength(scratch, c.rootLength - 30);
            root = location + "\\VlnSetupLauncherTemporaryPath";
            MakeFolder(root);
            deepest = root;
            for (const std::string& part : c.inside) {
                deepest += "\\" + part;
                if (deepest.back() != '\\') {
                    MakeLongFile(deepest);
                    continue;
                }
                deepest.pop_back();
                MakeLongFolder(deepest);
            }
        }
        ASSERT_TRUE(LongPathExists(deepest));
        EXPECT_EQ(deepest.size(), c.deepestLength);
        SetCurrentDirectoryA(scratch.Path().c_str());
        if (c.rootLength == 0) {
            // In place, where no path gets shorter on the way.
            EXPECT_TRUE(EmptyFolder(root.c_str(), scratch.Path().c_str()));
            EXPECT_TRUE(NamesIn(root).empty());
            SetCurrentDirectoryA(scratch.Path().c_str());
        }

        EXPECT_TRUE(RemoveFolderTree(root.c_str()));
        EXPECT_FALSE(LongPathExists(root));
        EXPECT_FALSE(LongPathExists(deepest));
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
