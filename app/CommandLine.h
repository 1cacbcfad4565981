#ifndef APP_COMMANDLINE_H
#define APP_COMMANDLINE_H

#include "base/String.h"
#include "base/StringList.h"

// Splits a command line into its arguments by the rules that Windows
// programs use (those of the C run-time library and CommandLineToArgvW):
// arguments are separated by blanks and tabs; double quotes group blanks into
// one argument and are removed; 2n backslashes before a quote give n
// backslashes and the quote groups, 2n+1 give n backslashes and a literal
// quote; inside quotes, two quotes give one literal quote; other backslashes
// stay as they are. The first argument, the program, is taken as Windows
// takes it: up to the next quote when it begins with one, otherwise up to the
// first blank, with no backslash rules.
void SplitCommandLine(const char* commandLine, StringList& arguments);

// How the setup runs, as its switches ask.
enum SetupInterface {
    InterfaceDialog,  // no switch: the dialog
    InterfaceQuiet,   // /quiet, /q, /qn, /s, /silent: no window at all
    InterfacePassive, // /passive: no dialog, the installer shows progress only
};

struct SetupOptions {
    SetupInterface ui;
    bool noRestart;
    bool help;             // /? or /help
    String logFile;        // /log FILE: the installer's verbose log
    String extractTo;      // /extract DIR: only extract into DIR
    StringList properties; // NAME=VALUE arguments, passed on as they are
    String unknown;        // the first argument that is none of the above

    SetupOptions() : ui(InterfaceDialog), noRestart(false), help(false) {}
    bool Unattended() const { return ui != InterfaceDialog; }
};

// Reads the switches from `arguments` (the program's own path first, which
// is skipped). Switches start with '/' or '-' and ignore case. Returns false
// when an argument is not understood (a switch this setup does not know,
// /log or /extract without its value, a property whose name is not a
// Windows Installer property name); `options.unknown` names it then.
bool ParseSetupOptions(const StringList& arguments, SetupOptions& options);

// The command line that installs `package` with the `msiexec` program:
//   "msiexec" /i "package" [/qn | /passive] [NAME="VALUE" ...] [/norestart] [/l*v "log"]
// A property's value is quoted, with a quote inside it doubled, as msiexec
// reads it. The dialog run passes no interface switch: the installer shows
// its full interface.
String InstallerCommandLine(const char* msiexec, const char* package, const SetupOptions& options);

#endif
