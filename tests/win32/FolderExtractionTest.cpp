// Making the extraction folder, and the existence test it relies on.
#include "FolderTestSupport.h"
#include "folders/ExtractionFolder.h"
#include "folders/PathExists.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <memory>

namespace {

const char Name[] = "VlnSetupLauncherTemporaryPath";
const char EmptyPathText[] = "Empty extract path\r\n\r\nPlease select a temporary folder location:";
const char CannotCreateText[] =
    "Could not create temporary folder\r\n\r\nPlease select a temporary folder location:";

struct Outcome {
    bool created;
    int status;
    std::string message;
};

Outcome Create(const std::string& location) {
    ExtractLocation = location.c_str();
    String message("previous message");
    int status = -1;
    bool created = CreateExtractionFolder(message, status);
    // The scratch folders go with their test.
    ReleaseExtractionFolder();
    return {created, status, message.c_str()};
}

char UnusedDriveLetter() {
    DWORD drives = GetLogicalDrives();
    for (char letter = 'Q'; letter <= 'Y'; ++letter)
        if (!(drives & (1u << (letter - 'A'))))
            return letter;
    return 0;
}

} // namespace

TEST(CreateExtractionFolder, MakesAnEmptyFolderBelowTheLocation) {
    for (const char* suffix : {"", "\\"}) {
        SCOPED_TRACE(std::string("suffix '") + suffix + "'");
        ScratchFolder scratch;
        std::string location = scratch / "loc";
        MakeFolder(location);

        Outcome outcome = Create(location + suffix);
        EXPECT_TRUE(outcome.created);
        EXPECT_EQ(outcome.status, 0);
        EXPECT_EQ(outcome.message, "previous message");
        EXPECT_STREQ(ExtractLocation.c_str(), location.c_str());
        EXPECT_STREQ(ExtractFolder.c_str(), (location + "\\" + Name).c_str());
        EXPECT_TRUE(IsFolder(location + "\\" + Name));
        EXPECT_TRUE(NamesIn(location + "\\" + Name).empty());
    }
}

TEST(CreateExtractionFolder, ClearsARemovableLeftoverAndReusesItsName) {
    ScratchFolder scratch;
    std::string folder = scratch / Name;
    MakeFolder(folder);
    MakeFile(folder + "\\old.msi");
    MakeFolder(folder + "\\sub");
    MakeFile(folder + "\\sub\\old.txt");
    SetCurrentDirectoryA(scratch.Path().c_str());

    Outcome outcome = Create(scratch.Path());
    EXPECT_TRUE(outcome.created);
    EXPECT_STREQ(ExtractFolder.c_str(), folder.c_str());
    EXPECT_TRUE(IsFolder(folder));
    EXPECT_TRUE(NamesIn(folder).empty());
    EXPECT_EQ(NamesIn(scratch.Path()), std::vector<std::string>{Name});
    EXPECT_EQ(CurrentFolder(), scratch.Path());
}

// Leftovers whose files are held open are passed over, one more "A" each;
// once the files are closed, a later attempt clears the plain name again.
// A folder that a run holds is nobody's leftover: another run (here a second
// call, which sharing treats as any other opener) takes the next name and
// leaves the first run's folder and files as they are; until the holder lets
// go, no one can rename or remove it.
TEST(CreateExtractionFolder, AHeldFolderIsNeverTakenForALeftover) {
    if (IsWin9x())
        GTEST_SKIP() << "the NT family only";
    ScratchFolder scratch;
    std::string location = scratch / "loc";
    MakeFolder(location);
    std::string first = location + "\\" + Name;
    ExtractLocation = location.c_str();
    String message;
    int status = -1;
    ASSERT_TRUE(CreateExtractionFolder(message, status));
    ASSERT_STREQ(ExtractFolder.c_str(), first.c_str());
    EXPECT_FALSE(RemoveDirectoryA(first.c_str())) << "an empty folder held";
    MakeFile(first + "\\product.msi", "the first run's package");
    EXPECT_FALSE(MoveFileA(first.c_str(), (location + "\\moved").c_str()));

    ASSERT_TRUE(CreateExtractionFolder(message, status));
    EXPECT_STREQ(ExtractFolder.c_str(), (first + "A").c_str());
    EXPECT_EQ(ReadWholeFile(first + "\\product.msi"), "the first run's package");
    // The second folder is held now, the first no longer.
    EXPECT_TRUE(MoveFileA(first.c_str(), (location + "\\moved").c_str()));
    EXPECT_FALSE(RemoveDirectoryA((first + "A").c_str()));
    ReleaseExtractionFolder();
    EXPECT_TRUE(RemoveDirectoryA((first + "A").c_str()));
}

TEST(CreateExtractionFolder, AppendsAnAForEachLeftoverThatCannotBeRemoved) {
    ScratchFolder scratch;
    std::string plain = scratch / Name;
    std::vector<std::unique_ptr<LockedFile>> locks;
    for (const std::string& leftover : {plain, plain + "A"}) {
        MakeFolder(leftover);
        MakeFile(leftover + "\\a-first.txt");
        MakeFile(leftover + "\\in-use.msi");
        MakeFile(leftover + "\\z-last.txt");
        locks.emplace_back(new LockedFile(leftover + "\\in-use.msi"));
    }
    SetCurrentDirectoryA(scratch.Path().c_str());
    std::vector<std::string> leftovers = TreeBelow(scratch.Path());

    Outcome outcome = Create(scratch.Path());
    EXPECT_TRUE(outcome.created);
    EXPECT_EQ(outcome.status, 0);
    EXPECT_EQ(outcome.message, "previous message");
    EXPECT_STREQ(ExtractFolder.c_str(), (plain + "AA").c_str());
    EXPECT_TRUE(NamesIn(plain + "AA").empty());
    // Both leftovers whole, under their own names.
    leftovers.push_back(std::string(Name) + "AA\\");
    std::sort(leftovers.begin(), leftovers.end());
    EXPECT_EQ(TreeBelow(scratch.Path()), leftovers);
    EXPECT_EQ(CurrentFolder(), scratch.Path());

    locks[0].reset();
    outcome = Create(scratch.Path());
    EXPECT_TRUE(outcome.created);
    EXPECT_STREQ(ExtractFolder.c_str(), plain.c_str());
    EXPECT_TRUE(NamesIn(plain).empty());
    EXPECT_TRUE(Exists(plain + "A\\in-use.msi"));
}

// A leftover whose files are too long for the ANSI calls (a 248-character
// folder holding a 15-character name: 264 characters) is cleared all the
// same, so it does not push every later run to another name.
TEST(CreateExtractionFolder, ClearsALeftoverWhosePathsAreTooLong) {
    ScratchFolder scratch;
    std::string location = MakeFolderOfLength(scratch, 248 - 30);
    std::string leftover = location + "\\" + Name;
    MakeFolder(leftover);
    MakeLongFile(leftover + "\\ProductName.msi");
    MakeFile(leftover + "\\setup.ini");
    ASSERT_TRUE(LongPathExists(leftover + "\\ProductName.msi"));

    Outcome outcome = Create(location);
    EXPECT_TRUE(outcome.created);
    EXPECT_EQ(outcome.status, 0);
    EXPECT_STREQ(ExtractFolder.c_str(), leftover.c_str());
    EXPECT_TRUE(IsFolder(leftover));
    EXPECT_TRUE(NamesIn(leftover).empty());
    EXPECT_EQ(NamesIn(location), std::vector<std::string>{Name});
}

// A leftover that is a link to a user's folder, or that holds one: what the
// link names is never touched. Wine can remove such a link only by deleting
// its target, so there the leftover stays whole and the run takes the next
// name.
TEST(CreateExtractionFolder, NeverClearsWhatALinkInALeftoverNames) {
    if (!RunningUnderWine())
        GTEST_SKIP() << "the links are made from Wine's Unix side";
    for (bool leftoverIsLink : {false, true}) {
        SCOPED_TRACE(leftoverIsLink ? "leftover is a link" : "link in the leftover");
        ScratchFolder scratch;
        std::string location = scratch / "location";
        MakeFolder(location);
        std::string target = scratch / "Documents";
        MakeFolder(target);
        MakeFile(target + "\\thesis.doc", "years of work");
        std::string leftover = location + "\\" + Name;
        if (leftoverIsLink) {
            MakeLink(leftover, target);
        } else {
            MakeFolder(leftover);
            MakeFile(leftover + "\\old.msi");
            MakeLink(leftover + "\\docs", target);
        }
        std::vector<std::string> before = TreeBelow(scratch.Path());
        SetCurrentDirectoryA(scratch.Path().c_str());

        Outcome outcome = Create(location);
        EXPECT_TRUE(outcome.created);
        EXPECT_STREQ(ExtractFolder.c_str(), (leftover + "A").c_str());
        EXPECT_EQ(ReadWholeFile(target + "\\thesis.doc"), "years of work");
        before.push_back("location\\" + std::string(Name) + "A\\");
        std::sort(before.begin(), before.end());
        EXPECT_EQ(TreeBelow(scratch.Path()), before);
    }
}

TEST(CreateExtractionFolder, EmptyLocationGivesStatus5) {
    ScratchFolder scratch;
    ExtractFolder = "unchanged";
    Outcome outcome = Create("");
    EXPECT_FALSE(outcome.created);
    EXPECT_EQ(outcome.status, 5);
    EXPECT_EQ(outcome.message, EmptyPathText);
    EXPECT_STREQ(ExtractFolder.c_str(), "unchanged");
}

TEST(CreateExtractionFolder, MissingLocationGivesStatus8AndCreatesNothing) {
    ScratchFolder scratch;
    Outcome outcome = Create(scratch / "missing");
    EXPECT_FALSE(outcome.created);
    EXPECT_EQ(outcome.status, 8);
    EXPECT_EQ(outcome.message, CannotCreateText);
    EXPECT_TRUE(NamesIn(scratch.Path()).empty());
}

// A drive root as location loses its backslash, and the folder goes straight
// below the root. An unused drive letter keeps the real roots untouched: the
// names come out as for any drive, and the creation fails there.
TEST(CreateExtractionFolder, DriveRootLocationBecomesTheBareDrive) {
    char letter = UnusedDriveLetter();
    ASSERT_NE(letter, 0);
    std::string drive = std::string(1, letter) + ":";

    Outcome outcome = Create(drive + "\\");
    EXPECT_STREQ(ExtractLocation.c_str(), drive.c_str());
    EXPECT_STREQ(ExtractFolder.c_str(), (drive + "\\" + Name).c_str());
    EXPECT_FALSE(outcome.created);
    EXPECT_EQ(outcome.status, 8);
    EXPECT_EQ(outcome.message, CannotCreateText);
}

// The folder path may be at most 248 characters: a location one character
// too long creates nothing; at the limit the folder is made, but a leftover
// there that cannot be removed ends the search for a free name with status 8.
TEST(CreateExtractionFolder, StopsAtTheFolderPathLimit) {
    const size_t limit = 248;
    const size_t nameLength = 1 + sizeof Name - 1;
    for (bool tooLong : {false, true}) {
        for (bool lockedLeftover : {false, true}) {
            SCOPED_TRACE(std::string(tooLong ? "too long" : "at the limit") +
                         (lockedLeftover ? ", locked leftover" : ""));
            ScratchFolder scratch;
            std::string location = MakeFolderOfLength(scratch, limit - nameLength + tooLong);
            std::unique_ptr<LockedFile> lock;
            if (lockedLeftover) {
                MakeFolder(location + "\\" + Name);
                MakeFile(location + "\\" + Name + "\\L");
                lock.reset(new LockedFile(location + "\\" + Name + "\\L"));
            }
            std::vector<std::string> before = TreeBelow(scratch.Path());

            Outcome outcome = Create(location);
            bool fits = !tooLong && !lockedLeftover;
            EXPECT_EQ(outcome.created, fits);
            EXPECT_EQ(outcome.status, fits ? 0 : 8);
            EXPECT_EQ(outcome.message, fits ? "previous message" : CannotCreateText);
            if (fits) {
                EXPECT_EQ(ExtractFolder.GetLength(), limit);
                EXPECT_TRUE(IsFolder(ExtractFolder.c_str()));
            } else {
                EXPECT_EQ(TreeBelow(scratch.Path()), before);
            }
        }
    }
}

TEST(PathExists, ToleratesQuotesAndWildcards) {
    ScratchFolder scratch;
    MakeFile(scratch / "msiexec.exe");
    std::string file = scratch / "msiexec.exe";
    struct Case {
        std::string path;
        bool exists;
    } cases[] = {
        {file, true},
        {"\"" + file + "\"", true},
        {file + "\"", true},
        {"\"" + file, true},
        {scratch.Path(), true},
        {scratch / "*.exe", true},
        {scratch / "*.msi", false},
        {scratch / "missing.exe", false},
        {"", false},
        {"\"\"", false},
        {scratch / std::string(MAX_PATH, 'x'), false},
    };
    for (const Case& c : cases)
        EXPECT_EQ(PathExists(c.path.c_str()), c.exists) << c.path;
    EXPECT_FALSE(PathExists(NULL));
}
