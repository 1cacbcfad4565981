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
    InterfaceQuiet,   // /quiet, /q, /qn, /s, /silent, /verysilent: no window at all
    InterfacePassive, // /passive, /qb: no dialog, the installer shows progress only
};

// What the installer is asked to do with the package.
enum SetupMode {
    ModeInstall,   // msiexec /i
    ModeUninstall, // -uninstall: msiexec /x
    ModeRepair,    // -repair: /i with REINSTALL=ALL REINSTALLMODE=pmus
};

struct SetupOptions {
    SetupInterface ui;
    SetupMode mode;
    const char* restart;   // "norestart", "forcerestart" or "promptrestart"; 0 for none
    bool help;             // /? or /help
    bool extract;          // /extract or -layout, also without a usable DIR
    String logFile;        // /log FILE, /l*v FILE, /lv FILE, /LOG=FILE
    String extractTo;      // /extract DIR: only extract into DIR
    StringList properties; // NAME=VALUE arguments, passed on as they are
    String unknown;        // the first argument that is none of the above

    SetupOptions()
        : ui(InterfaceDialog), mode(ModeInstall), restart(0), help(false), extract(false) {}
    bool Unattended() const { return ui != InterfaceDialog; }
    // Unattended runs and /extract show no window of the launcher's: a tool
    // started them and reads their exit code.
    bool Silent() const { return Unattended() || extract; }
};

// Reads the switches from `arguments` (the program's own path first, which
// is skipped). Switches start with '/' or '-' and ignore case; besides the
// launcher's own, the forms that deployment tools write for msiexec, for
// bundles and for NSIS and Inno Setup installers are understood. Every
// argument is read. Returns false when any is not understood (a switch this
// setup does not know, /log or /extract whose value is missing or is itself
// a switch, a /LOG= with nothing after it, -uninstall with -repair, two
// different restart switches, a property whose name is not a Windows
// Installer property name); `options.unknown` names the first of them then.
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

// The command line that installs (repairs, removes) `package` with the
// `msiexec` program:
//   "msiexec" {/i | /x} "package" [/qn | /passive] [NAME="VALUE" ...]
//       [REINSTALL=ALL REINSTALLMODE=pmus] [/norestart | /forcerestart |
//       /promptrestart] [/l*v+ "log"]
// A property's value is quoted, with a quote inside it doubled, as msiexec
// reads it. The dialog run passes no interface switch: the installer shows
// its full interface. The log is appended to: the launcher has written its
// own lines there first.
String InstallerCommandLine(const char* msiexec, const char* package, const SetupOptions& options);

#endif
