/*
 * Checks the prerequisite options given to build and writes them as the chain's text, then reads a
 * packed chain back under the same rules the launcher applies. On the build side, each option set
 * becomes a ChainedPrerequisite whose stored name, texts and detection have been checked, with
 * warnings gathered on the way. That list is written as text and later compared field by field
 * with the parsed result. On the listing side, a parsed chain is checked against the payload's
 * files. Both sides share CheckChainText and CheckDetection, so a chain build refuses is also
 * refused when read back.
 */
#include "tools/setuppack/Prerequisites.h"

#include "reglink/RegistryLinkSyntax.h"
#include "tools/setuppack/ArchiveScan.h"
#include "tools/setuppack/FileNames.h"
#include "tools/setuppack/MessageFit.h"
#include "tools/setuppack/Utf16.h"

#include <algorithm>
#include <cstring>

// Example: Setup.msi is stored as Setup.msi.prereq and named so in its msi= key.
const char kPrerequisitePackageSuffix[] = ".prereq";
const char kSplashScreenName[] = "splashscreen.exe";

namespace {

// Both detection forms, quoted in the reasons CheckDetection gives for a detection it cannot
// place.
const char kDetectionForms[] =
    "give reg://ROOT\\KEY\\VALUE (ROOT one of HKLM, HKCR, HKCU, HKUS, HKCC) or "
    "file://PATH>=VERSION (VERSION one to four numbers of 0 to 65535: 14.30)";

// The message area's text while a prerequisite runs.
std::u16string InstallingMessage(const std::u16string& name) {
    // PlanPrerequisites measures this exact text against the dialog's message area to warn about
    // long names.
    return u"Installing " + name + u"...";
}

// A text of the chain: UTF-8 without a control character (a line break
// would end its line in the chain).
bool CheckChainText(const std::string& text, const std::string& what, std::string& error) {
    // Only the success of ToUtf16 matters here; the converted text is dropped. The error is
    // prefixed with `what`, which names the option or key.
    std::u16string wide;
    if (!ToUtf16(text, wide)) {
        error = what + ": not UTF-8 text, or holds a line break, a NUL or another control "
                       "character";
        return false;
    }
    return true;
}

std::string Quoted(const std::string& text) {
    return "\"" + text + "\"";
}

} // namespace

// The prefix picks the form and is matched exactly, case included; text that starts with neither
// prefix is refused with both forms quoted.
bool CheckDetection(const std::string& detect, std::string& reason) {
    static const char kReg[] = "reg://";
    static const char kFile[] = "file://";
    // The size minus one leaves the array's closing NUL out of the comparison.
    if (detect.compare(0, sizeof kReg - 1, kReg) == 0) {
        String link(detect.c_str());
        RegistryRoot root;
        String valuePath, keyPath, valueName;
        // A link that IsRegistryLink refuses is reported as too short, before any parsing.
        if (!IsRegistryLink(link)) {
            reason = "too short for a registry link: " + std::string(kDetectionForms);
            return false;
        }
        if (!ParseRegistryLink(link, root, valuePath)) {
            reason = "the launcher knows no registry root \"" + detect.substr(6, 4) +
                     "\": it reads HKLM, HKCR, HKCU, HKUS and HKCC (in capitals)";
            return false;
        }
        // The launcher drops the character after the root unexamined: a
        // missing separator would cost the key its first letter.
        if (detect[10] != '\\' && detect[10] != '/') {
            reason = "a backslash (or slash) must follow the root (reg://" + detect.substr(6, 4) +
                     "\\KEY\\VALUE)";
            return false;
        }
        // Refused when no value name can be split off the path, because the launcher reads only a
        // named value.
        if (!SplitRegistryValuePath(valuePath, keyPath, valueName)) {
            reason = "names no value: the launcher reads a value, reg://ROOT\\KEY\\VALUE, and "
                     "cannot name a key's default value";
            return false;
        }
        return true;
    }
    if (detect.compare(0, sizeof kFile - 1, kFile) == 0) {
        String path;
        unsigned long high, low;
        // `high` and `low` receive the parsed version, but only whether the parse succeeds is used
        // here.
        if (!ParseFileDetection(detect.c_str(), path, high, low)) {
            reason = "not a file detection the launcher reads: give file://PATH>=VERSION, "
                     "VERSION one to four numbers of 0 to 65535 separated by dots "
                     "(file://%SystemRoot%\\System32\\example.dll>=14.30)";
            return false;
        }
        return true;
    }
    reason = std::string("neither a registry nor a file detection: ") + kDetectionForms;
    return false;
}

// Option sets are handled in order, and the first failure stops the plan, leaving `chain` with the
// entries accepted before it. Warnings add up across all entries and never stop the plan.
bool PlanPrerequisites(const std::vector<PrerequisiteOptions>& given,
                       std::vector<ChainedPrerequisite>& chain, std::vector<std::string>& warnings,
                       std::string& error) {
    // Cleared first so that chain.size() + 1 is the number each new entry gets in its warnings.
    chain.clear();
    for (const PrerequisiteOptions& options : given) {
        ChainedPrerequisite prerequisite;
        prerequisite.path = options.path;
        std::string base = BaseName(options.path);
        std::string extension = Extension(base);
        std::string where = options.path + " (--prereq)";
        if (extension != "exe" && extension != "msi") {
            error = where + ": a prerequisite is a program (.exe) or a Windows Installer "
                            "package (.msi)";
            return false;
        }
        // Example: Runtime.msi gives package true and file Runtime.msi.prereq; tool.exe keeps
        // tool.exe as its file.
        prerequisite.package = extension == "msi";
        prerequisite.file = prerequisite.package ? base + kPrerequisitePackageSuffix : base;
        // Only a program can clash with the splash screen: a package's stored name always ends in
        // the suffix.
        if (!prerequisite.package && LowerAscii(base) == kSplashScreenName) {
            error = where + ": the launcher starts a file named " + kSplashScreenName +
                    " as its splash screen; rename the prerequisite";
            return false;
        }
        // The entry keeps the name as bytes, which Windows reads in its ANSI
        // code page; the chain names the file in UTF-8. Only in ASCII are the
        // two sure to be the same name.
        if (std::any_of(base.begin(), base.end(), [](char c) { return c & 0x80; })) {
            error = where + ": a prerequisite's file name must be plain ASCII (the archive keeps "
                            "names as the system's ANSI code page reads them, the chain in "
                            "UTF-8, and the launcher would look for another name); rename it";
            return false;
        }
        // Without --prereq-name, the base name with its extension is shown in the dialog.
        prerequisite.name = options.name ? *options.name : base;
        if (!CheckChainText(
                prerequisite.name,
                where + (options.name ? ": --prereq-name" : ": its name (give --prereq-name)"),
                error))
            return false;
        // A name made only of spaces counts as empty, just like an empty one.
        if (prerequisite.name.find_first_not_of(' ') == std::string::npos) {
            error = where + ": --prereq-name is empty; the dialog shows \"Installing NAME...\"";
            return false;
        }
        // Each optional text, with the option that gives it and the entry field it fills. The
        // pointer to member lets one loop check and copy all three.
        const struct {
            const char* option;
            const std::optional<std::string>& value;
            std::optional<std::string> ChainedPrerequisite::*field;
        } texts[] = {
            {"--prereq-detect", options.detect, &ChainedPrerequisite::detect},
            {"--prereq-args", options.arguments, &ChainedPrerequisite::arguments},
            {"--prereq-quiet-args", options.quietArguments, &ChainedPrerequisite::quietArguments},
        };
        // An option not given leaves its field unset, so WriteChainText writes no key for it. An
        // option given as empty is copied and written as an empty key.
        for (const auto& text : texts) {
            if (!text.value)
                continue;
            if (!CheckChainText(*text.value, where + ": " + text.option, error))
                return false;
            // Copied only once it has passed the check, so a refused text never reaches the entry.
            prerequisite.*text.field = *text.value;
        }
        // msiexec gets a package with the run's own interface switch and
        // nothing else: arguments given for one would be lost.
        if (prerequisite.package && (options.arguments || options.quietArguments)) {
            error = where + ": " +
                    (options.arguments ? "--prereq-args" : "--prereq-quiet-args") +
                    " is for a program: a package is handed to msiexec with the run's own "
                    "interface switch and /norestart";
            return false;
        }
        std::string reason;
        // Runs after the text checks, so a detection holding a control character is reported as
        // bad text rather than as a bad form.
        if (options.detect && !CheckDetection(*options.detect, reason)) {
            error = where + ": --prereq-detect " + Quoted(*options.detect) + ": " + reason;
            return false;
        }

        std::u16string wide = Wide(prerequisite.name);
        // The number this entry will have once pushed: the third accepted entry is "prerequisite
        // 3".
        std::string named =
            "prerequisite " + std::to_string(chain.size() + 1) + " " + Quoted(prerequisite.name);
        // A text taller than the message area is only a warning: the entry is still packed, and
        // the dialog cuts the text.
        if (MessageLines(InstallingMessage(wide)) > kMessageLines)
            warnings.push_back(named + ": \"Installing " + prerequisite.name +
                               "...\" does not fit the dialog's message area (" +
                               std::to_string(kMessageLines) + " lines of " +
                               std::to_string(kMessageLineWidth) +
                               " pixels in Arial 16); the dialog cuts it (give a shorter "
                               "--prereq-name)");
        // An unattended run gives a program its quiet arguments only: the
        // dialog's would not do there (they may show a window to answer).
        if (!prerequisite.package && options.arguments && !options.quietArguments)
            warnings.push_back(named + ": no --prereq-quiet-args: an unattended run (/quiet, "
                                       "/passive) starts it without arguments");
        // Also only a warning: the name is kept as given.
        if (OutsideWindows1252(prerequisite.name))
            warnings.push_back(named + ": shows as '?' on Windows 95/98/Me (characters outside "
                                       "Windows-1252)");
        chain.push_back(prerequisite);
    }
    return true;
}

// Each entry is written in a fixed key order: exe= or msi=, then detect=, args= and quiet-args=,
// each only when set. Texts go in unescaped, which is why PlanPrerequisites refuses line breaks in
// them. Example: a program tool.exe named Runtime with no options yields the header line,
// "[Runtime]\r\n" and "exe=tool.exe\r\n".
std::string WriteChainText(const std::vector<ChainedPrerequisite>& chain) {
    std::string text = std::string(kPrerequisiteChainHeader) + "\r\n";
    for (const ChainedPrerequisite& prerequisite : chain) {
        text += "[" + prerequisite.name + "]\r\n";
        text += (prerequisite.package ? "msi=" : "exe=") + prerequisite.file + "\r\n";
        if (prerequisite.detect)
            text += "detect=" + *prerequisite.detect + "\r\n";
        if (prerequisite.arguments)
            text += "args=" + *prerequisite.arguments + "\r\n";
        if (prerequisite.quietArguments)
            text += "quiet-args=" + *prerequisite.quietArguments + "\r\n";
    }
    return text;
}

// The counts are compared first, then every field of every entry as bytes. The first difference
// found ends the comparison and is described in `fault`.
bool ChainMatches(const PrerequisiteChain& parsed, const std::vector<ChainedPrerequisite>& chain,
                  std::string& fault) {
    if (parsed.GetCount() != chain.size()) {
        fault = "the chain reads as " + std::to_string(parsed.GetCount()) +
                " prerequisites where " + std::to_string(chain.size()) + " were written";
        return false;
    }
    for (size_t i = 0; i < chain.size(); ++i) {
        const ChainedPrerequisite& written = chain[i];
        // What each field must read back as. A field the entry leaves unset is expected to read as
        // empty, so a missing args= and an empty "args=" match alike. The unused one of exe= and
        // msi= must also read empty.
        const struct {
            PrerequisiteField field;
            const char* what;
            std::string value;
        } fields[] = {
            {PrerequisiteName, "name", written.name},
            {PrerequisiteProgram, "exe=", written.package ? std::string() : written.file},
            {PrerequisitePackage, "msi=", written.package ? written.file : std::string()},
            {PrerequisiteDetect, "detect=", written.detect.value_or("")},
            {PrerequisiteArguments, "args=", written.arguments.value_or("")},
            {PrerequisiteQuietArguments, "quiet-args=", written.quietArguments.value_or("")},
        };
        for (const auto& field : fields) {
            // Built from the length as well as the characters, so the comparison covers every byte
            // the parser kept.
            const String& read = parsed.Field(i, field.field);
            if (std::string(read.c_str(), read.GetLength()) != field.value) {
                fault = "prerequisite " + std::to_string(i + 1) + "'s " + field.what +
                        " reads as " + Quoted(read.c_str()) + " where " + Quoted(field.value) +
                        " was written";
                return false;
            }
        }
    }
    return true;
}

// Example: number 2, a package Runtime.msi.prereq named "Runtime" with no detection or arguments,
// gives: prerequisite 2: "Runtime" Runtime.msi.prereq (package), always runs.
std::string DescribePrerequisite(const ChainedPrerequisite& prerequisite, size_t number) {
    std::string line = "prerequisite " + std::to_string(number) + ": " + Quoted(prerequisite.name) +
                       " " + prerequisite.file;
    if (prerequisite.package)
        line += " (package)";
    line += prerequisite.detect ? ", detected by " + *prerequisite.detect : ", always runs";
    if (prerequisite.arguments)
        line += ", args " + Quoted(*prerequisite.arguments);
    if (prerequisite.quietArguments)
        line += ", quiet args " + Quoted(*prerequisite.quietArguments);
    return line;
}

// ReadListedChain places this text after the line number of the fault. A value outside the listed
// cases falls through to "damaged".
std::string ChainErrorReason(ChainError error) {
    switch (error) {
    case ChainOk:
        return "no fault";
    case ChainBadHeader:
        return "it does not begin with \"" + std::string(kPrerequisiteChainHeader) +
               "\": not a prerequisite chain";
    case ChainNewerVersion:
        return "a newer version of the chain's format than this setuppack reads (\"" +
               std::string(kPrerequisiteChainHeader) +
               "\"): the setup was made by a newer packer; use that setuppack or a later one";
    case ChainBadLine:
        return "neither a \"[NAME]\" line, nor a key the chain knows (exe=, msi=, detect=, "
               "args=, quiet-args=), nor empty, or it holds a NUL byte";
    case ChainOutsideEntry:
        return "a key before the first \"[NAME]\" line";
    case ChainRepeatedKey:
        return "a key given twice for one prerequisite, or both exe= and msi=";
    case ChainNoFile:
        return "the prerequisite that begins here names no file (no exe= or msi=, or an empty "
               "one)";
    }
    return "damaged";
}

// `chain` is reset first, so that every return, including the early one for a listing without a
// chain file (chainFile below 0), leaves no entries from a chain read earlier.
bool ReadListedChain(const ArchiveListing& listing, PrerequisiteChain& chain, std::string& fault) {
    chain = PrerequisiteChain();
    if (listing.chainFile < 0)
        return true;
    const std::string& stored = listing.files[static_cast<size_t>(listing.chainFile)].name;
    std::string what = "the prerequisite chain " + stored;
    const std::string refused = "; the launcher refuses this setup";
    // The size is checked before parsing, and the fault quotes kMaxChainText so that the limit is
    // visible.
    if (listing.chain.size() > kMaxChainText) {
        fault = what + ": larger than " + std::to_string(kMaxChainText) +
                " bytes, far more than any chain setuppack writes" + refused;
        return false;
    }
    // On failure, the parser's error line and code become the fault text through ChainErrorReason.
    if (!chain.Parse(listing.chain.data(), listing.chain.size())) {
        fault = what + " is damaged at line " + std::to_string(chain.ErrorLine()) + ": " +
                ChainErrorReason(chain.Error()) + refused;
        return false;
    }
    for (size_t i = 0; i < chain.GetCount(); ++i) {
        std::string name = chain.Field(i, PrerequisiteName).c_str();
        std::string named = what + ": prerequisite " + std::to_string(i + 1) + " " + Quoted(name);
        // An entry whose exe= reads empty is taken as a package and looked up by its msi= name.
        bool package = chain.Field(i, PrerequisiteProgram).IsEmpty();
        std::string file =
            chain.Field(i, package ? PrerequisitePackage : PrerequisiteProgram).c_str();
        const ListedFile* found = nullptr;
        // Names are compared after LowerAscii on both sides. The loop runs over every listed file,
        // so when several names match, the last match is kept.
        for (const ListedFile& listed : listing.files)
            if (LowerAscii(listed.name) == LowerAscii(file))
                found = &listed;
        // The file's index is found by pointer difference. The entry is refused if no file
        // matched, or if the matching file is the chain itself.
        if (!found || static_cast<int>(found - listing.files.data()) == listing.chainFile) {
            fault = named + " names " + (package ? "msi=" : "exe=") + file +
                    (found ? ", the chain itself" : ", which the payload does not hold") + refused;
            return false;
        }
        // The texts are held to the same rules as at build, so a chain that build would refuse is
        // refused here too.
        if (!CheckChainText(name, named + ": its name", fault))
            return false;
        const struct {
            PrerequisiteField field;
            const char* key;
        } texts[] = {{PrerequisiteDetect, "detect="},
                     {PrerequisiteArguments, "args="},
                     {PrerequisiteQuietArguments, "quiet-args="}};
        for (const auto& text : texts)
            if (!CheckChainText(chain.Field(i, text.field).c_str(), named + ": its " + text.key,
                                fault))
                return false;
        // An empty detect= means the entry always runs, so only a non-empty one is checked as a
        // detection.
        std::string detect = chain.Field(i, PrerequisiteDetect).c_str();
        std::string reason;
        if (!detect.empty() && !CheckDetection(detect, reason)) {
            fault = named + ": detect=" + detect + ": " + reason;
            return false;
        }
    }
    return true;
}
