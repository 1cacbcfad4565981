#ifndef APP_LAUNCHERRESOURCES_H
#define APP_LAUNCHERRESOURCES_H

// Resource ids of the launcher (res/launcher.rc).

#define IDD_LAUNCHER 102 // the dialog template, and its background bitmap
#define IDI_LAUNCHER 128

#define IDS_ANOTHER_INSTANCE 1
#define IDS_PRODUCT 2
#define IDS_CAPTION 3
#define IDS_GREETING 4
#define IDS_BROWSE_TITLE 5
#define IDS_PROGRESS 6
#define IDS_LINK 7
// The name of a folder or of the launcher's own file has no ANSI form.
#define IDS_UNUSABLE_FOLDER 8
#define IDS_UNUSABLE_PROGRAM_PATH 9
// The switches, shown for /? and for a switch the launcher does not know.
#define IDS_HELP 10
// While a prerequisite runs, a format with its name; when one stops the
// run, a format with its name and exit code.
#define IDS_INSTALLING_PREREQUISITE 11
#define IDS_PREREQUISITE_FAILED 12
// The messages of a run that stops (RunSetup); IDS_LAUNCH_FAILED is a
// format with the package's path.
#define IDS_ADMIN_UNKNOWN 16
#define IDS_NOT_ADMIN 17
#define IDS_NO_SYSTEM_PATH 18
#define IDS_INSTALLER_NOT_FOUND 19
#define IDS_INSTALLER_TOO_OLD 20
#define IDS_EMPTY_EXTRACT_PATH 21
#define IDS_EXTRACT_FAILED 22
#define IDS_ARCHIVE_DAMAGED 23
#define IDS_PATH_TOO_LONG 24
#define IDS_NO_PACKAGE 25
#define IDS_LAUNCH_FAILED 26
// Where the download link leads: Windows Installer for Windows 95/98/Me, for
// the NT family, and its details page where the platform cannot be told.
#define IDS_INSTALLER_FOR_WINDOWS_9X 27
#define IDS_INSTALLER_FOR_WINDOWS_NT 28
#define IDS_INSTALLER_DETAILS_PAGE 29

#define IDB_CANCEL 140
#define IDB_CANCEL_PRESSED 141
#define IDB_CANCEL_DISABLED 142
#define IDB_CANCEL_FOCUS 143
#define IDB_CONTINUE 144
#define IDB_CONTINUE_PRESSED 145
#define IDB_CONTINUE_FOCUS 146
#define IDB_CONTINUE_DISABLED 147
#define IDB_BROWSE 148
#define IDB_BROWSE_DISABLED 149
#define IDB_BROWSE_PRESSED 150
#define IDB_BROWSE_FOCUS 151

#define IDC_PATH 1000
#define IDC_BROWSE 1001
#define IDC_CANCEL 1002
#define IDC_CONTINUE 1003
#define IDC_MESSAGE 1006
#define IDC_LINK 1007

#endif
