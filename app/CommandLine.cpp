#include "app/CommandLine.h"

#include <string.h>

static bool IsBlank(char c) {
    return c == ' ' || c == '\t';
}

// The program's own path: no backslash rules, quotes only delimit.
static const char* TakeProgram(const char* p, String& program) {
    if (*p == '"') {
        for (++p; *p && *p != '"'; ++p)
            program += *p;
        if (*p == '"')
            ++p;
    } else {
        for (; *p && !IsBlank(*p); ++p)
            program += *p;
    }
    return p;
}

// One argument from `p` on, as msiexec reads its own: a backslash is a plain
// character, so a path ending in one keeps it before its closing quote;
// returns where it ended.
static const char* TakeArgument(const char* p, String& argument) {
    bool quoted = false;
    for (; *p && (quoted || !IsBlank(*p)); ++p) {
        if (*p != '"')
            argument += *p;
        else if (quoted && p[1] == '"')
            argument += *++p;
        else
            quoted = !quoted;
    }
    return p;
}

void SplitCommandLine(const char* commandLine, StringList& arguments) {
    arguments.RemoveAll();
    const char* p = commandLine ? commandLine : "";
    String program;
    p = TakeProgram(p, program);
    arguments.Add(program);
    for (;;) {
        while (IsBlank(*p))
            ++p;
        if (!*p)
            break;
        String argument;
        p = TakeArgument(p, argument);
        arguments.Add(argument);
    }
}

// A Windows Installer property name: a letter or underscore, then letters,
// digits, underscores and periods.
static bool IsPropertyName(const char* name, size_t length) {
    if (length == 0)
        return false;
    for (size_t i = 0; i < length; ++i) {
        char c = name[i];
        bool letter = (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || c == '_';
        bool other = (c >= '0' && c <= '9') || c == '.';
        if (!letter && (i == 0 || !other))
            return false;
    }
    return true;
}

enum SwitchAction {
    SetQuiet,
    SetPassive,
    SetRestart,
    SetHelp,
    TakeLog,
    TakeExtract,
    SetUninstall,
    SetRepair,
    Accept,
};

// The switches' names, each ended by its NUL, and their actions in the same
// order: the launcher's own, msiexec's (/qb, /l*v, /lv, the restart
// switches), those of bundles (-layout, -uninstall, -repair), NSIS's /S and
// Inno Setup's (/VERYSILENT, /SUPPRESSMSGBOXES, which needs nothing: a
// silent run shows no message box anyway). A restart switch's name is
// passed on to msiexec as it stands here.
static const char kSwitchNames[] = "quiet\0q\0qn\0s\0silent\0verysilent\0"
                                   "passive\0qb\0"
                                   "norestart\0forcerestart\0promptrestart\0"
                                   "?\0help\0"
                                   "log\0l*v\0lv\0"
                                   "extract\0layout\0"
                                   "uninstall\0repair\0suppressmsgboxes";
static const unsigned char kSwitchActions[] = {
    SetQuiet,   SetQuiet,   SetQuiet,    SetQuiet,    SetQuiet,     SetQuiet,  SetPassive,
    SetPassive, SetRestart, SetRestart,  SetRestart,  SetHelp,      SetHelp,   TakeLog,
    TakeLog,    TakeLog,    TakeExtract, TakeExtract, SetUninstall, SetRepair, Accept,
};
static const size_t kSwitchCount = sizeof kSwitchActions;

static bool IsSwitch(const char* text) {
    return *text == '/' || *text == '-';
}

bool ParseSetupOptions(const StringList& arguments, SetupOptions& options) {
    options.ui = InterfaceDialog;
    options.mode = ModeInstall;
    options.restart = 0;
    options.help = options.extract = false;
    options.logFile.Empty();
    options.extractTo.Empty();
    options.properties.RemoveAll();
    options.unknown.Empty();
    bool understoodAll = true;
    size_t count = arguments.GetCount();
    // Every argument is read, also after one that is not understood: a
    // switch for a silent run anywhere must keep every window away.
    for (size_t i = 1; i < count; ++i) {
        const char* text = arguments[i].c_str();
        bool understood = true;
        if (IsSwitch(text)) {
            // Inno Setup's /LOG=FILE carries its value after an equals sign.
            const char* glued = strchr(text, '=');
            String name(text + 1, glued ? (size_t)(glued - text - 1) : strlen(text + 1));
            const char* known = kSwitchNames;
            size_t k = 0;
            for (; k < kSwitchCount && !name.EqualsNoCase(known); ++k)
                known += strlen(known) + 1;
            int action = k < kSwitchCount ? kSwitchActions[k] : -1;
            if (glued && action != TakeLog)
                action = -1;
            if (action == SetQuiet)
                options.ui = InterfaceQuiet;
            else if (action == SetPassive)
                options.ui = InterfacePassive;
            else if (action == SetRestart) {
                // Two different answers to a restart contradict each other.
                understood = !options.restart || options.restart == known;
                options.restart = known;
            } else if (action == SetHelp)
                options.help = true;
            else if (action == SetUninstall || action == SetRepair) {
                SetupMode mode = action == SetUninstall ? ModeUninstall : ModeRepair;
                understood = options.mode == ModeInstall || options.mode == mode;
                options.mode = mode;
            } else if (glued && action == TakeLog) {
                understood = glued[1] != 0;
                if (understood)
                    options.logFile = glued + 1;
            } else if (action == TakeLog || action == TakeExtract) {
                if (action == TakeExtract)
                    options.extract = true;
                // A missing value is never taken from the next switch: /log
                // /quiet would name the log "/quiet" and lose the switch.
                understood = i + 1 < count && !arguments[i + 1].IsEmpty() &&
                             !IsSwitch(arguments[i + 1].c_str());
                if (understood)
                    (action == TakeLog ? options.logFile : options.extractTo) = arguments[++i];
            } else
                understood = action == Accept;
        } else {
            const char* equals = strchr(text, '=');
            understood = equals && IsPropertyName(text, (size_t)(equals - text));
            if (understood)
                options.properties.Add(arguments[i]);
        }
        if (!understood && understoodAll) {
            understoodAll = false;
            options.unknown = text;
        }
    }
    return understoodAll;
}

LaunchPlan PlanLaunch(bool understood, const SetupOptions& options, bool desktopVisible) {
    LaunchPlan plan;
    // The help box was asked for by name; every other window stays away
    // from a silent run, and all of them from a desktop nobody sees.
    plan.showMessages = desktopVisible && (!options.Silent() || (understood && options.help));
    if (!understood)
        plan.action = LaunchRejectArguments;
    else if (options.help)
        plan.action = LaunchShowHelp;
    else if (options.extract)
        plan.action = LaunchExtract;
    else if (options.Unattended())
        plan.action = LaunchUnattended;
    else
        plan.action = desktopVisible ? LaunchDialog : LaunchNeedsDesktop;
    return plan;
}

// `text` in double quotes, each quote inside it doubled.
static void AppendQuoted(String& line, const char* text) {
    line += '"';
    for (; *text; ++text) {
        if (*text == '"')
            line += '"';
        line += *text;
    }
    line += '"';
}

String InstallerCommandLine(const char* msiexec, const char* package, const SetupOptions& options) {
    String line;
    AppendQuoted(line, msiexec);
    line += options.mode == ModeUninstall ? " /x " : " /i ";
    AppendQuoted(line, package);
    if (options.ui == InterfaceQuiet)
        line += " /qn";
    else if (options.ui == InterfacePassive)
        line += " /passive";
    for (size_t i = 0; i < options.properties.GetCount(); ++i) {
        const char* property = options.properties[i].c_str();
        const char* equals = strchr(property, '=');
        line += ' ';
        line.Append(property, (size_t)(equals - property) + 1);
        AppendQuoted(line, equals + 1);
    }
    if (options.mode == ModeRepair)
        line += " REINSTALL=ALL REINSTALLMODE=pmus";
    if (options.restart) {
        line += " /";
        line += options.restart;
    }
    if (!options.logFile.IsEmpty()) {
        line += " /l*v+ ";
        AppendQuoted(line, options.logFile.c_str());
    }
    return line;
}
