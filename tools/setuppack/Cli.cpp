/*
 * Parses setuppack's command line and runs its commands. RunSetupPack picks the command from the
 * first word, and each command walks the remaining words with an Arguments cursor. Wrong usage is
 * thrown as a Usage value, which RunSetupPack turns into status 2 with a hint to --help. Any other
 * exception becomes status 1, and refusals found by the work itself are printed and return status
 * 1 directly. build gathers PackOptions, branding and prerequisites for BuildSetup; list and
 * verify share one routine over ScanArchive and ReadListedChain; extract runs PayloadArchive;
 * art-template writes ArtTemplate's bytes to a new file.
 */
#include "tools/setuppack/Cli.h"

#include "archive/PayloadArchive.h"
#include "tools/setuppack/ArchiveScan.h"
#include "tools/setuppack/Branding.h"
#include "tools/setuppack/ChunkCompressor.h"
#include "tools/setuppack/FileNames.h"
#include "tools/setuppack/InstalledLauncher.h"
#include "tools/setuppack/Packer.h"
#include "tools/setuppack/Prerequisites.h"

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <iomanip>
#include <optional>
#include <zlib.h>

#ifndef SETUPPACK_VERSION
// Used only when the build defines no SETUPPACK_VERSION; --version prints it.
#define SETUPPACK_VERSION "1.62.5027"
#endif

namespace {

const char kBuildSynopsis[] =
    "Usage: setuppack build -o SETUP.EXE [--stub LAUNCHER.EXE] [options] FILE...\n";

const char kUsage[] =
    "       setuppack list SETUP.EXE\n"
    "       setuppack verify SETUP.EXE\n"
    "       setuppack extract SETUP.EXE [-C DIR]\n"
    "       setuppack art-template -o ART.BMP\n"
    "       setuppack --help | --version\n"
    "\n"
    "build    writes the launcher followed by an archive of the files, in the order\n"
    "         given; exactly one of them must be a .msi package. The launcher\n"
    "         extracts them into one folder and opens the package.\n"
    "list     shows each file of the archive: size, chunks, storage, offset; then\n"
    "         the prerequisites, if any, in the order they run.\n"
    "verify   reads every entry with the launcher's own reader, and the chain of\n"
    "         prerequisites as the launcher reads it; fails on the first fault and\n"
    "         names it.\n"
    "extract  writes every file into DIR (default: the current folder) with the\n"
    "         launcher's own extraction code.\n"
    "art-template  writes the stock dialog art without its title line, a 410 x 216\n"
    "         .bmp to draw --art on (it never replaces a file).\n"
    "\n";

const char kBuildDescription[] =
    "\n"
    "Writes the launcher followed by an archive of the files, in the order given,\n"
    "under their base names; exactly one of them must be a Windows Installer\n"
    "package (.msi). Without --stub it packs onto the launcher installed with\n"
    "setuppack ('setuppack --version' names it). It refuses, and writes nothing,\n"
    "when the output is the launcher, one of the files or the --icon or --art\n"
    "file, the launcher is not the setup launcher or is signed (sign the setup\n"
    "after packing), a .msi is not a package, a name would not open on the\n"
    "target, or the branding would put the archive's entry signature into the\n"
    "launcher. The setup is read back with the launcher's reader before it\n"
    "replaces the output. On success it prints the output, its size and the\n"
    "number of files, and on a second line what it branded.\n"
    "\n"
    "The setup carries the product's name, version and company: from the options\n"
    "below, or else from the package's Property table (ProductName, ProductVersion,\n"
    "Manufacturer); a package that cannot be read is refused. The art's title line\n"
    "is then the name and the version's first two parts where they fit.\n"
    "\n";

const char kBuildOptions[] =
    "Build options:\n"
    "  -o, --output FILE   the setup executable to write (replaced whole, or not at all)\n"
    "      --stub FILE     the launcher executable to put in front of the archive;\n"
    "                      default: the launcher installed with setuppack\n"
    "  -l, --level N       compression level, 1 (fastest) to the engine's highest; default 6\n"
    "  -j, --jobs N        compress on N threads; default: one per processor. The\n"
    "                      output is the same for any N\n"
    "      --store         store every chunk as it is, without compression\n"
    "      --allow-no-msi  pack a payload that holds no .msi package, or a .msi\n"
    "                      that is not one\n"
    "  -h, --help          show this help\n"
    "\n"
    "Branding (each optional; the name, version and company default to the package's):\n"
    "      --no-brand      leave the launcher's resources exactly as built\n"
    "      --name TEXT     the product's name: the greeting, the captions (\"TEXT Setup\")\n"
    "                      and the version resource's product name\n"
    "      --version VERSION  as written (2.3.1, v2.3.1, 2.3.1-rc1): kept whole in the\n"
    "                      version resource's texts; its leading numbers (parts 0 to\n"
    "                      65535) are the fixed version and the greeting's (zero parts\n"
    "                      after A.B are not shown)\n"
    "      --company TEXT  the version resource's company name\n"
    "      --copyright TEXT  the version resource's copyright (LegalCopyright)\n"
    "      --greeting TEXT the greeting's second part\n"
    "      --icon FILE     the launcher's icon (.ico)\n"
    "      --title TEXT    the window caption (taskbar, message boxes; default\n"
    "                      \"NAME Setup\"), and without --art the art's title line\n"
    "                      (printable ASCII, about 24 capitals at most); with --art\n"
    "                      the caption only, as any text\n"
    "      --art FILE      the whole dialog art: a 410 x 216 .bmp of 8, 24 or 32 bits,\n"
    "                      RGB(0, 255, 0) exactly in its four rounded corners and\n"
    "                      RGB(204, 204, 204) behind the texts ('setuppack\n"
    "                      art-template' writes one to start from)\n"
    "The greeting, \"NAME ver. VERSION\", a blank line and the greeting's text, must\n"
    "fit the dialog's message area: 4 lines of 358 pixels in Arial 16. A name or\n"
    "greeting given that would be cut is refused; a name from the package is shown\n"
    "shortened there, and the version resource keeps it whole.\n"
    "\n"
    "Prerequisites (each --prereq starts one; the options after it describe it):\n"
    "      --prereq FILE   a program (.exe) or a package (.msi) that the setup installs\n"
    "                      before the product; several run in the order given. A\n"
    "                      package is stored as NAME.msi.prereq, which the launcher's\n"
    "                      search for the product does not find\n"
    "      --prereq-name TEXT  the dialog shows \"Installing TEXT...\" while it runs;\n"
    "                      default: the file's name\n"
    "      --prereq-detect reg://ROOT\\KEY\\VALUE | file://PATH>=VERSION\n"
    "                      where it is installed already (ROOT: HKLM, HKCR, HKCU,\n"
    "                      HKUS or HKCC; VERSION: 1 to 4 numbers); without it the\n"
    "                      prerequisite always runs\n"
    "      --prereq-args TEXT  its arguments when the setup runs with its dialog\n"
    "      --prereq-quiet-args TEXT  its arguments in an unattended run\n"
    "Names, arguments and detections hold no line break or other control character.\n"
    "The chain is packed as setup-prerequisites.txt, a name no file may take.\n";

const char kExitStatus[] = "\n"
                           "Exit status: 0 done, 1 refused or failed, 2 wrong usage.\n";

// Thrown for wrong usage anywhere below; RunSetupPack catches it, prints the message and returns
// kExitUsage.
struct Usage {
    std::string message;
};

// Walks the words of one command: options with values, and the rest.
class Arguments {
public:
    // Keeps a reference to args, so the vector must outlive the cursor; first skips the command
    // word. Peek, Take, TakeFlag and TakeWord all read the current word, so callers check Done
    // before each one.
    Arguments(const std::vector<std::string>& args, size_t first) : m_args(args), m_next(first) {}

    bool Done() const { return m_next >= m_args.size(); }
    const std::string& Peek() const { return m_args[m_next]; }

    // Matches `-s VALUE`, `-sVALUE`, `--long VALUE` and `--long=VALUE`.
    bool Take(const char* shortName, const char* longName, std::string& value) {
        // An exact match takes the next word as the value even when it starts with '-', so "-o
        // --store" sets the output to "--store". An option as the last word throws Usage.
        const std::string& word = m_args[m_next];
        std::string longForm = std::string("--") + longName;
        if (word == longForm || (shortName && word == std::string("-") + shortName)) {
            if (m_next + 1 >= m_args.size())
                throw Usage{word + " needs a value"};
            value = m_args[m_next + 1];
            m_next += 2;
            return true;
        }
        // The prefix includes '=', so "--output=x" matches but "--outputx" does not; an empty
        // value after '=' is accepted here and left to the caller to refuse.
        if (word.compare(0, longForm.size() + 1, longForm + "=") == 0) {
            value = word.substr(longForm.size() + 1);
            ++m_next;
            return true;
        }
        // Any word longer than two characters that starts with the short option carries its value
        // glued on: "-l9" gives "9". A null shortName skips this form and the exact one.
        if (shortName && word.size() > 2 && word.compare(0, 2, std::string("-") + shortName) == 0) {
            value = word.substr(2);
            ++m_next;
            return true;
        }
        return false;
    }

    // Exact match only: "--store=1" is not taken here and ends in TakeWord as an unknown option.
    bool TakeFlag(const char* longName) {
        if (m_args[m_next] != std::string("--") + longName)
            return false;
        ++m_next;
        return true;
    }

    std::string TakeWord() {
        const std::string& word = m_args[m_next++];
        // A lone "-" passes as a word because the test needs more than one character; anything
        // else starting with '-' has matched no option.
        if (word.size() > 1 && word[0] == '-')
            throw Usage{"unknown option " + word};
        return word;
    }

private:
    const std::vector<std::string>& m_args;
    size_t m_next;
};

long ParseNumber(const std::string& text, const char* what, long low, long high) {
    char* end = nullptr;
    // strtol leaves end at the first character it could not use, so "6x" fails on *end. An empty
    // text would pass that test, hence the explicit empty check. An out-of-range text gives
    // LONG_MAX or LONG_MIN, which the bounds reject. Example: "--level 12" with zlib (MaxLevel 9)
    // throws "--level must be a number from 1 to 9".
    long value = std::strtol(text.c_str(), &end, 10);
    if (text.empty() || *end || value < low || value > high)
        throw Usage{std::string(what) + " must be a number from " + std::to_string(low) + " to " +
                    std::to_string(high)};
    return value;
}

// The launcher that build packs onto when --stub is not given, or what
// --version says when there is none.
std::string DefaultLauncher(std::string& none) {
    std::string program = OwnProgramPath();
    // The launcher is searched for from this program's own path; an empty result means none was
    // found.
    std::string launcher = FindLauncher(program);
    if (launcher.empty()) {
        none = "no launcher found";
        std::vector<std::string> places = LauncherCandidates(program);
        // With two places a and b, none becomes "no launcher found (looked for a or b)"; with one
        // place it ends "(looked for a)", and with no places it stays "no launcher found".
        for (size_t i = 0; i < places.size(); ++i)
            none +=
                (i ? " or " : " (looked for ") + places[i] + (i + 1 == places.size() ? ")" : "");
    }
    return launcher;
}

// --prereq FILE starts a prerequisite; the --prereq-* options after it
// describe that one, each at most once.
bool TakePrerequisiteOption(Arguments& arguments, std::vector<PrerequisiteOptions>& prerequisites) {
    // Each option maps to an optional member, so a value given once, even an empty one, sets the
    // member, and a second occurrence is caught by the presence test below.
    static const struct {
        const char* name;
        std::optional<std::string> PrerequisiteOptions::*field;
    } kOptions[] = {
        {"prereq-name", &PrerequisiteOptions::name},
        {"prereq-detect", &PrerequisiteOptions::detect},
        {"prereq-args", &PrerequisiteOptions::arguments},
        {"prereq-quiet-args", &PrerequisiteOptions::quietArguments},
    };
    std::string value;
    // "--prereq-name" does not match here, because the prefix test needs '=' right after
    // "--prereq". Each --prereq appends a fresh record for the following --prereq-* options to
    // fill.
    if (arguments.Take(nullptr, "prereq", value)) {
        if (value.empty())
            throw Usage{"--prereq needs a value"};
        PrerequisiteOptions prerequisite;
        prerequisite.path = value;
        prerequisites.push_back(prerequisite);
        return true;
    }
    for (const auto& option : kOptions) {
        if (!arguments.Take(nullptr, option.name, value))
            continue;
        std::string name = std::string("--") + option.name;
        if (prerequisites.empty())
            throw Usage{name + " describes the prerequisite before it: give --prereq FILE first"};
        // Only the latest prerequisite is described: with --prereq a.exe --prereq b.msi
        // --prereq-name X, X names b.msi.
        std::optional<std::string>& field = prerequisites.back().*option.field;
        if (field)
            throw Usage{name + " given twice for the prerequisite " + prerequisites.back().path};
        field = value;
        return true;
    }
    return false;
}

bool TakeBrandingOption(Arguments& arguments, BrandingOptions& branding) {
    // Unlike the prerequisite options, a repeated branding option replaces the earlier value. This
    // --version is build's own option; the top-level --version command is recognised only as the
    // first word.
    static const struct {
        const char* name;
        std::string BrandingOptions::*field;
    } kOptions[] = {
        {"name", &BrandingOptions::name},       {"version", &BrandingOptions::version},
        {"company", &BrandingOptions::company}, {"greeting", &BrandingOptions::greeting},
        {"icon", &BrandingOptions::icon},       {"title", &BrandingOptions::title},
        {"art", &BrandingOptions::art},         {"copyright", &BrandingOptions::copyright},
    };
    for (const auto& option : kOptions) {
        std::string value;
        if (arguments.Take(nullptr, option.name, value)) {
            if (value.empty())
                throw Usage{std::string("--") + option.name + " needs a value"};
            branding.*option.field = value;
            return true;
        }
    }
    return false;
}

int Build(Arguments& arguments, std::ostream& out, std::ostream& err, bool terminal) {
    PackOptions options;
    options.showProgress = terminal;
    bool brand = true;
    std::string value;
    // Options and file names may be mixed in any order; each word is tried against every option
    // form before it counts as a file to pack.
    while (!arguments.Done()) {
        // Matching "-h" exactly keeps a word such as "-hx" from counting as help. Help ends the
        // command before any check below, so nothing is built.
        if (arguments.Peek() == "-h" || arguments.TakeFlag("help")) {
            out << kBuildSynopsis << kBuildDescription << kBuildOptions << kExitStatus;
            return kExitOk;
        }
        if (arguments.Take("o", "output", value))
            options.output = value;
        else if (arguments.Take(nullptr, "stub", value))
            options.stub = value;
        else if (arguments.Take("l", "level", value))
            options.level =
                static_cast<int>(ParseNumber(value, "--level", 1, ChunkCompressor::MaxLevel()));
        else if (arguments.Take("j", "jobs", value))
            options.jobs = static_cast<unsigned>(ParseNumber(value, "--jobs", 1, 256));
        else if (TakeBrandingOption(arguments, options.branding))
            continue;
        else if (TakePrerequisiteOption(arguments, options.prerequisites))
            continue;
        else if (arguments.TakeFlag("store"))
            options.store = true;
        else if (arguments.TakeFlag("allow-no-msi"))
            options.allowNoMsi = true;
        else if (arguments.TakeFlag("no-brand"))
            brand = false;
        else
            options.inputs.push_back(arguments.TakeWord());
    }
    // Only branding options given on the command line count against --no-brand. The choice then
    // goes to BuildSetup as brandFromPackage.
    if (!brand && options.branding.Any())
        throw Usage{"--no-brand leaves the launcher as built: it takes no branding option"};
    options.brandFromPackage = brand;
    if (options.output.empty())
        throw Usage{"build needs -o SETUP.EXE"};
    if (options.inputs.empty())
        throw Usage{"build needs the files to pack"};
    // The default launcher is looked up only when --stub is missing, and its absence is a failure
    // (status 1), not wrong usage.
    if (options.stub.empty()) {
        std::string none;
        options.stub = DefaultLauncher(none);
        if (options.stub.empty()) {
            err << "setuppack: error: " << none << "; give --stub LAUNCHER.EXE\n";
            return kExitFailed;
        }
    }

    std::vector<std::string> warnings;
    BuildReport report;
    std::string error;
    bool built = BuildSetup(options, warnings, report, error);
    // Warnings are printed whether or not the build succeeded, and before the error.
    for (const std::string& warning : warnings)
        err << "setuppack: warning: " << warning << "\n";
    if (!built) {
        err << "setuppack: error: " << error << "\n";
        return kExitFailed;
    }
    std::error_code failure;
    // The error_code overload keeps a failed size query from throwing; the size then prints as
    // static_cast<uintmax_t>(-1).
    uintmax_t size = std::filesystem::file_size(options.output, failure);
    // As list and verify count them: the prerequisites and their chain too.
    out << options.output << ": " << size << " bytes, " << report.files
        << (report.files == 1 ? " file" : " files") << "\n";
    if (!report.branded.empty())
        out << report.branded << "\n";
    for (const std::string& line : report.prerequisites)
        out << line << "\n";
    return kExitOk;
}

int WriteArtTemplate(Arguments& arguments, std::ostream& out, std::ostream& err) {
    std::string output;
    // Only -o/--output is accepted, and a repeated one keeps the last value.
    while (!arguments.Done()) {
        if (arguments.Peek() == "-h" || arguments.TakeFlag("help")) {
            out << "Usage: setuppack art-template -o ART.BMP\n\n"
                   "Writes the stock dialog art without its title line: a 410 x 216 .bmp of\n"
                   "8 bits to draw on and give to 'setuppack build --art'. It never replaces\n"
                   "a file.\n";
            return kExitOk;
        }
        if (!arguments.Take("o", "output", output))
            throw Usage{"unexpected " + arguments.Peek()};
    }
    if (output.empty())
        throw Usage{"art-template needs -o ART.BMP"};
    std::error_code failure;
    // symlink_status looks at the name itself, so a dangling symbolic link also counts as existing
    // and nothing is written through it.
    if (std::filesystem::exists(std::filesystem::symlink_status(output, failure))) {
        err << "setuppack: error: " << output
            << ": already exists; nothing was written (name a new file)\n";
        return kExitFailed;
    }
    std::vector<uint8_t> bmp = ArtTemplate();
    // The file is taken out of FilePtr with release so fclose's own result counts: a failure that
    // shows only when closing still fails the write. A null file skips both steps through the
    // short circuit.
    FilePtr file(std::fopen(output.c_str(), "wb"));
    bool written = file && std::fwrite(bmp.data(), 1, bmp.size(), file.get()) == bmp.size();
    written = file && std::fclose(file.release()) == 0 && written;
    if (!written) {
        // The reason is read before remove runs, so it describes the failed open, write or close.
        std::string reason = SystemError();
        // The partial file goes; the error_code overload keeps a failed removal from throwing.
        std::filesystem::remove(output, failure);
        err << "setuppack: error: " << output << ": cannot be written: " << reason << "\n";
        return kExitFailed;
    }
    out << output << ": the stock art without its title line, " << bmp.size() << " bytes\n";
    return kExitOk;
}

// The chain as list shows it: each prerequisite in the order it runs.
void ListChain(const PrerequisiteChain& chain, const std::string& stored, std::ostream& out) {
    out << "prerequisites (" << stored << "), run in this order before the product:\n";
    if (chain.GetCount() == 0)
        out << "  none\n";
    for (size_t i = 0; i < chain.GetCount(); ++i) {
        // An empty program field marks a package; its stored name then comes from the package
        // field. Numbers start at 1, right-aligned in three columns, as in "  1  "X"  program
        // x.exe".
        bool package = chain.Field(i, PrerequisiteProgram).IsEmpty();
        out << std::setw(3) << i + 1 << "  \"" << chain.Field(i, PrerequisiteName).c_str() << "\"  "
            << (package ? "package " : "program ")
            << chain.Field(i, package ? PrerequisitePackage : PrerequisiteProgram).c_str() << "\n";
        const String& detect = chain.Field(i, PrerequisiteDetect);
        const String& arguments = chain.Field(i, PrerequisiteArguments);
        const String& quiet = chain.Field(i, PrerequisiteQuietArguments);
        out << "     detected by: " << (detect.IsEmpty() ? "nothing, always runs" : detect.c_str())
            << "\n"
            << "     args:        " << (arguments.IsEmpty() ? "none" : arguments.c_str()) << "\n"
            << "     quiet args:  " << (quiet.IsEmpty() ? "none" : quiet.c_str()) << "\n";
    }
}

std::string OneArchive(Arguments& arguments, const char* command) {
    if (arguments.Done())
        throw Usage{std::string(command) + " needs SETUP.EXE"};
    // The archive path must be the first word after the command; a word starting with '-' there is
    // an unknown option, not a path.
    return arguments.TakeWord();
}

int List(Arguments& arguments, std::ostream& out, std::ostream& err, bool terminal, bool verify) {
    std::string path = OneArchive(arguments, verify ? "verify" : "list");
    if (!arguments.Done())
        throw Usage{"unexpected " + arguments.Peek()};
    ArchiveListing listing;
    std::string fault;
    // list prints the table even when the scan fails, so files read before the fault still show.
    // verify prints only a verdict.
    bool sound = ScanArchive(path, listing, fault, terminal);
    if (!verify && listing.found) {
        out << "archive at offset " << listing.start << "\n";
        out << std::setw(12) << "size" << std::setw(8) << "chunks"
            << "  " << std::left << std::setw(18) << "storage" << std::right << "name\n";
        for (const ListedFile& file : listing.files) {
            // A file of 5 chunks with 2 stored shows "mixed (2 stored)", 0 stored gives
            // "compressed" and 5 gives "stored". A file of no chunks has storedChunks == chunks ==
            // 0 and counts as compressed, because the first test wins.
            std::string storage = file.storedChunks == 0             ? "compressed"
                                  : file.storedChunks == file.chunks ? "stored"
                                                                     : "mixed";
            if (storage == "mixed")
                storage += " (" + std::to_string(file.storedChunks) + " stored)";
            out << std::setw(12) << file.size << std::setw(8) << file.chunks << "  " << std::left
                << std::setw(18) << storage << std::right << file.name << "\n";
        }
    }
    if (!sound) {
        err << "setuppack: error: " << path << ": " << fault << "\n";
        return kExitFailed;
    }
    uint64_t total = 0;
    bool hasMsi = false;
    for (const ListedFile& file : listing.files) {
        total += file.size;
        hasMsi = hasMsi || IsPackageName(file.name);
    }
    PrerequisiteChain chain;
    // The summary waits for the chain so that it can carry the prerequisite count. verify prints
    // "ok:" only when the entries and the chain are both sound, while list prints the summary in
    // any case and the fault after it.
    bool chainSound = ReadListedChain(listing, chain, fault);
    if (chainSound || !verify)
        out << (verify ? "ok: " : "") << listing.files.size() << " files, " << total << " bytes, "
            << listing.entries << " entries" << (listing.sealed ? ", sealed" : ", not sealed");
    // A negative chainFile means the archive holds no chain file; otherwise it indexes
    // listing.files.
    if (chainSound && listing.chainFile >= 0)
        out << ", " << chain.GetCount()
            << (chain.GetCount() == 1 ? " prerequisite" : " prerequisites");
    if (chainSound || !verify)
        out << "\n";
    if (!chainSound) {
        err << "setuppack: error: " << path << ": " << fault << "\n";
        return kExitFailed;
    }
    if (!verify && listing.chainFile >= 0)
        ListChain(chain, listing.files[static_cast<size_t>(listing.chainFile)].name, out);
    // A payload without a .msi only warns here, and the exit status stays 0.
    if (!hasMsi)
        err << "setuppack: warning: " << path
            << ": no .msi package; the launcher will stop after extracting\n";
    return kExitOk;
}

int Extract(Arguments& arguments, std::ostream& out, std::ostream& err) {
    std::string path = OneArchive(arguments, "extract");
    std::string folder;
    while (!arguments.Done()) {
        // -C may be given more than once; the last one wins.
        if (!arguments.Take("C", "directory", folder))
            throw Usage{"unexpected " + arguments.Peek()};
    }
    // The launcher's reader takes a file without an archive as an empty one;
    // here that is more likely a wrong file, so say so before writing anything.
    if (FindEntrySignature(path) < 0) {
        err << "setuppack: error: " << path << ": no archive found, or the file cannot be read\n";
        return kExitFailed;
    }

    // Files are only ever created, never overwritten; on any failure the
    // files made so far go again.
    std::string where = folder.empty() ? std::string(".") : folder;
    PayloadArchive archive(String(path.c_str()));
    if (!folder.empty())
        archive.SetDestinationFolder(String(folder.c_str()));
    int result = archive.Extract();
    if (result == PayloadArchive::kFileExists) {
        // ExistingName is the file found in the way, joined to the folder for the message.
        err << "setuppack: error: "
            << (std::filesystem::path(where) / archive.ExistingName().c_str()).string()
            << ": already exists; nothing was overwritten and nothing extracted (extract into a "
               "new or empty folder)\n";
        return kExitFailed;
    }
    if (result == PayloadArchive::kFolderOrWrite) {
        err << "setuppack: error: " << where
            << ": cannot enter the folder, or a file in it could not be written whole\n";
        return kExitFailed;
    }
    if (result != PayloadArchive::kExtracted) {
        // Extraction stops at the first fault without naming it; the scan does.
        ArchiveListing listing;
        std::string fault;
        // When the scan finds no fault, the failure is still reported, only without a reason.
        bool sound = ScanArchive(path, listing, fault, false);
        err << "setuppack: error: " << path << ": "
            << (sound ? "the launcher cannot extract this archive" : fault) << "\n";
        return kExitFailed;
    }
    out << "extracted into " << where << "\n";
    return kExitOk;
}

} // namespace

int RunSetupPack(const std::vector<std::string>& args, std::ostream& out, std::ostream& err,
                 bool terminal) {
    try {
        if (args.empty())
            throw Usage{"no command given"};
        const std::string& command = args[0];
        Arguments arguments(args, 1);
        // Help and --version are recognised only as the first word. Top-level help prints the
        // build options but not build's long description, which "build --help" prints.
        if (command == "--help" || command == "-h" || command == "help") {
            out << kBuildSynopsis << kUsage << kBuildOptions << kExitStatus;
            return kExitOk;
        }
        if (command == "--version") {
            // --version does not fail when no launcher is found: the reason is printed in the
            // launcher's place.
            std::string none;
            std::string launcher = DefaultLauncher(none);
            out << "setuppack " SETUPPACK_VERSION " (" << ChunkCompressor::Engine() << ", zlib "
                << zlibVersion() << ")\n"
                << "launcher: " << (launcher.empty() ? none : launcher) << "\n";
            return kExitOk;
        }
        if (command == "build")
            return Build(arguments, out, err, terminal);
        if (command == "list")
            return List(arguments, out, err, terminal, false);
        if (command == "verify")
            return List(arguments, out, err, terminal, true);
        if (command == "extract")
            return Extract(arguments, out, err);
        if (command == "art-template")
            return WriteArtTemplate(arguments, out, err);
        throw Usage{"unknown command " + command};
    } catch (const Usage& usage) {
        err << "setuppack: " << usage.message << "\n"
            << "Try 'setuppack --help' for more information.\n";
        return kExitUsage;
    } catch (const std::exception& failure) {
        err << "setuppack: error: " << failure.what() << "\n";
        return kExitFailed;
    }
}
