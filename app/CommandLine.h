#ifndef APP_COMMANDLINE_H
#define APP_COMMANDLINE_H

#include "base/String.h"
#include "base/StringList.h"

// Splits a command line into its arguments as msiexec reads its own, so that
// a property or path reaches the installer as the user wrote it for msiexec:
// arguments are separated by blanks and tabs; double quotes group blanks into
// one argument and are removed, also in the middle of one (A=x"y z" gives
// A=xy z); inside quotes, two quotes give one literal quote; a backslash is a
// plain character, also before a quote ("C:\Program Files\Q\" is
// C:\Program Files\Q\). The first argument, the program, is taken as Windows
// takes it: up to the next quote when it begins with one, otherwise up to the
// first blank.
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
    bool extract;          // /extract, also without a usable DIR
    String logFile;        // /log FILE: the installer's verbose log
    String extractTo;      // /extract DIR: only extract into DIR
    StringList properties; // NAME=VALUE arguments, passed on as they are
    String unknown;        // the first argument that is none of the above

    SetupOptions() : ui(InterfaceDialog), noRestart(false), help(false), extract(false) {}
    bool Unattended() const { return ui != InterfaceDialog; }
    // Unattended runs and /extract show no window of the launcher's: a tool
    // started them and reads their exit code.
    bool Silent() const { return Unattended() || extract; }
};

// Reads the switches from `arguments` (the program's own path first, which
// is skipped). Switches start with '/' or '-' and ignore case. Every argument
// is read. Returns false when any is not understood (a switch this setup
// does not know, /log or /extract whose value is missing or is itself a
// switch, a property whose name is not a Windows Installer property name);
// `options.unknown` names the first of them then.
bool ParseSetupOptions(const StringList& arguments, SetupOptions& options);

// What the launcher does first, from its arguments and from whether its
// windows can be seen (a service's window station has no visible desktop).
enum LaunchAction {
    LaunchRejectArguments, // an argument is not understood: exit code 87
    LaunchShowHelp,        // /?: the list of switches, exit code 0
    LaunchExtract,         // /extract DIR
    LaunchUnattended,      // /quiet or /passive
    LaunchDialog,          // the dialog
    LaunchNeedsDesktop,    // the dialog, where nobody could answer it: exit code 1459
};

struct LaunchPlan {
    LaunchAction action;
    // Message boxes may be shown: the help box, and those of the checks that
    // stop a run before it starts.
    bool showMessages;
};

LaunchPlan PlanLaunch(bool understood, const SetupOptions& options, bool desktopVisible);

// The command line that installs `package` with the `msiexec` program:
//   "msiexec" /i "package" [/qn | /passive] [NAME="VALUE" ...] [/norestart] [/l*v "log"]
// A property's value is quoted, with a quote inside it doubled, as msiexec
// reads it. The dialog run passes no interface switch: the installer shows
// its full interface.
String InstallerCommandLine(const char* msiexec, const char* package, const SetupOptions& options);

#endif
