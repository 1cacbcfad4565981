#ifndef FOLDERS_DEFERREDDELETION_H
#define FOLDERS_DEFERREDDELETION_H

#include "base/StringList.h"

// The deletions one run asks of the next start of Windows. A run collects
// them (Add), records them in one update (Commit) and, once it has removed
// the files itself, takes back exactly those records (Withdraw): a record
// that outlived its files would name a path that is free for anyone to take
// (a link planted there), and the restart would delete what that names.
//
// Windows NT family: pairs ("\??\" + full path, empty new name) appended to
// the PendingFileRenameOperations value of the Session Manager key, as
// MoveFileEx records them; carried out in order. The value is read and
// written once per Commit or Withdraw, whatever the number of paths, where
// MoveFileEx rewrites the whole value for every path.
// Windows 95/98/Me: lines "NUL=<short path>" appended to section [rename] of
// wininit.ini in the Windows folder (file and section made when missing);
// the lines are carried out in file order. A path without a short form (one
// that does not exist) cannot be recorded there.
// Every record already there, another program's or another run's, stays as
// it is and where it is, on both.
class RestartRecords {
public:
    // Collects `path` (a file, or an empty folder after the files in it);
    // false when it cannot be recorded: none, 260 characters or more, a link
    // (junction or symbolic link: the deletion by name may follow it to what
    // it names), or no short form on Windows 95/98/Me.
    bool Add(const char* path);
    // Records every path collected since the last Commit, in the order added;
    // true when they are recorded (also when there were none).
    bool Commit();
    // Takes back every record this object made, each once, and nothing else;
    // true when none of them is recorded any more.
    bool Withdraw();

private:
    StringList m_pending;  // collected, in the form that is recorded
    StringList m_recorded; // committed and not taken back
};

// Records `path` for deletion at the next start of Windows at once, as a
// RestartRecords of one path; true when recorded.
bool DeleteAtRestart(const char* path);

// The form in which `folder` is recorded (the path itself on the NT family,
// its short form on Windows 95/98/Me, where it must exist); false when it
// has none.
bool RecordedFormOf(const char* folder, String& form);

// Takes back every deletion recorded for `recordedFolder` (as RecordedFormOf
// gives it) or for anything below it, whoever recorded it. For a leftover
// folder that has just been removed: an earlier run that could not remove it
// left its records, which would now name a path that anyone may take.
// Renames and records of other paths stay as they are; true when none of
// those deletions is recorded any more.
bool ForgetDeletionsBelow(const String& recordedFolder);

#endif
