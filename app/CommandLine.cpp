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

// One argument from `p` on, by the run-time library's rules; returns where
// it ended.
static const char* TakeArgument(const char* p, String& argument) {
    bool quoted = false;
    while (*p && (quoted || !IsBlank(*p))) {
        if (*p == '\\') {
            size_t backslashes = 0;
            while (*p == '\\') {
                ++backslashes;
                ++p;
            }
            if (*p != '"') {
                for (; backslashes > 0; --backslashes)
                    argument += '\\';
                continue;
            }
            for (size_t i = 0; i < backslashes / 2; ++i)
                argument += '\\';
            if (backslashes % 2) {
                argument += '"';
                ++p;
                continue;
            }
        }
        if (*p == '"') {
            if (quoted && p[1] == '"') {
                argument += '"';
                p += 2;
                continue;
            }
            quoted = !quoted;
            ++p;
            continue;
        }
        argument += *p++;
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

bool ParseSetupOptions(const StringList& arguments, SetupOptions& options) {
    options = SetupOptions();
    size_t count = arguments.GetCount();
    for (size_t i = 1; i < count; ++i) {
        const char* text = arguments[i].c_str();
        if (*text == '/' || *text == '-') {
            String name(text + 1);
            size_t k = 0;
            while (k < kSwitchCount && !name.EqualsNoCase(kSwitches[k].name))
                ++k;
            SwitchAction action = k < kSwitchCount ? kSwitches[k].action : SwitchAction(-1);
            bool takesValue = action == TakeLog || action == TakeExtract;
            if (takesValue && i + 1 < count && !arguments[i + 1].IsEmpty()) {
                (action == TakeLog ? options.logFile : options.extractTo) = arguments[++i];
                continue;
            }
            if (action == SetQuiet)
                options.ui = InterfaceQuiet;
            else if (action == SetPassive)
                options.ui = InterfacePassive;
            else if (action == SetNoRestart)
                options.noRestart = true;
            else if (action == SetHelp)
                options.help = true;
            else {
                options.unknown = text; // unknown, or /log and /extract without a value
                return false;
            }
            continue;
        }
        const char* equals = strchr(text, '=');
        if (!equals || !IsPropertyName(text, (size_t)(equals - text))) {
            options.unknown = text;
            return false;
        }
        options.properties.Add(arguments[i]);
    }
    return true;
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
