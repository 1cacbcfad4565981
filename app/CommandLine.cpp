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

enum SwitchAction { SetQuiet, SetPassive, SetNoRestart, SetHelp, TakeLog, TakeExtract };

static const struct {
    char name[10];
    SwitchAction action;
} kSwitches[] = {
    {"quiet", SetQuiet},      {"q", SetQuiet},
    {"qn", SetQuiet},         {"s", SetQuiet},
    {"silent", SetQuiet},     {"passive", SetPassive},
    {"?", SetHelp},           {"norestart", SetNoRestart},
    {"help", SetHelp},        {"log", TakeLog},
    {"extract", TakeExtract},
};
static const size_t kSwitchCount = sizeof kSwitches / sizeof kSwitches[0];

static bool IsSwitch(const char* text) {
    return *text == '/' || *text == '-';
}

bool ParseSetupOptions(const StringList& arguments, SetupOptions& options) {
    options = SetupOptions();
    bool understoodAll = true;
    size_t count = arguments.GetCount();
    // Every argument is read, also after one that is not understood: a
    // switch for a silent run anywhere must keep every window away.
    for (size_t i = 1; i < count; ++i) {
        const char* text = arguments[i].c_str();
        bool understood = true;
        if (IsSwitch(text)) {
            String name(text + 1);
            size_t k = 0;
            while (k < kSwitchCount && !name.EqualsNoCase(kSwitches[k].name))
                ++k;
            SwitchAction action = k < kSwitchCount ? kSwitches[k].action : SwitchAction(-1);
            if (action == SetQuiet)
                options.ui = InterfaceQuiet;
            else if (action == SetPassive)
                options.ui = InterfacePassive;
            else if (action == SetNoRestart)
                options.noRestart = true;
            else if (action == SetHelp)
                options.help = true;
            else if (action == TakeLog || action == TakeExtract) {
                if (action == TakeExtract)
                    options.extract = true;
                // A missing value is never taken from the next switch: /log
                // /quiet would name the log "/quiet" and lose the switch.
                understood = i + 1 < count && !arguments[i + 1].IsEmpty() &&
                             !IsSwitch(arguments[i + 1].c_str());
                if (understood)
                    (action == TakeLog ? options.logFile : options.extractTo) = arguments[++i];
            } else
                understood = false;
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
    line += " /i ";
    AppendQuoted(line, package);
    if (options.ui == InterfaceQuiet)
        line += " /qn";
    else if (options.ui == InterfacePassive)
        line += " /passive";
    for (size_t i = 0; i < options.properties.GetCount(); ++i) {
        const char* property = options.properties[i].c_str();
        const char* equals = strchr(property, '=');
        line += ' ';
        line += String(property, (size_t)(equals - property) + 1);
        AppendQuoted(line, equals + 1);
    }
    if (options.noRestart)
        line += " /norestart";
    if (!options.logFile.IsEmpty()) {
        line += " /l*v ";
        AppendQuoted(line, options.logFile.c_str());
    }
    return line;
}
