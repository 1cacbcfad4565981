#ifndef SETUPPACK_BRANDING_H
#define SETUPPACK_BRANDING_H

#include <cstdint>
#include <string>
#include <vector>

// The most characters of a text read from a package that the branding keeps:
// the dialog shows a name shortened anyway, and the version resource's
// texts are counted in 16 bits.
const size_t kMaxPackageTextLength = 1024;

// A file that the build reads, with the option that names it.
struct InputFile {
    const char* option; // "--icon"
    const char* what;   // "the icon"
    std::string path;
};

// What a release engineer may change in the launcher's resources when packing
// it: every field is optional, and an empty one leaves its resources as built.
// Texts are UTF-8.
struct BrandingOptions {
    std::string name;      // the product: greeting, captions, version resource
    std::string version;   // "4.7.2", "v4.7.2", "4.7.2-rc1": greeting and version resource
    std::string company;   // version resource
    std::string copyright; // version resource (LegalCopyright)
    std::string greeting;  // the greeting's second part
    std::string icon;      // an .ico file
    std::string title;     // the window caption, and the art's title line without --art
    std::string art;       // a 410 x 216 .bmp file, the whole dialog art

    // Read from the package rather than given: such texts never fail the
    // build. A name too long for the dialog's message area is shown there
    // shortened (the version resource keeps it whole); a version without a
    // number at its start is left out.
    bool nameFromPackage = false;
    bool versionFromPackage = false;
    bool companyFromPackage = false;
    // The art's title line where no --title or --art is given: drawn into the
    // stock art when it fits, the caption stays "NAME Setup".
    std::string artTitle;

    bool Any() const {
        return !(name.empty() && version.empty() && company.empty() && copyright.empty() &&
                 greeting.empty() && icon.empty() && title.empty() && art.empty() &&
                 artTitle.empty());
    }
    // Every file these options name, given or not.
    std::vector<InputFile> Files() const {
        return {{"--icon", "the icon", icon}, {"--art", "the art", art}};
    }
};

// The art's title line for a product: the name and the version's first two
// parts ("Quillmark Notes 2.3") when that fits the title line, else the name
// alone, else empty (the stock art stays).
std::string DefaultArtTitle(const std::string& name, const std::string& version);

// Checks the options without reading the launcher (texts, version syntax,
// the icon and the art, whether the title fits): false with the reason.
bool CheckBranding(const BrandingOptions& options, std::string& error);

// One warning for each text option (name, company, greeting, title) that
// Windows 95/98/Me cannot show as written: they show texts in the ANSI code
// page, Windows-1252 on a Western system, and a character outside it as '?'.
std::vector<std::string> Windows9xTextWarnings(const BrandingOptions& options);

// Writes the options into the launcher's resources: the string table, the
// version resource, the icon group with its icons and the dialog art. With no
// option set the launcher is left as it is, byte for byte. Texts given as
// options must fit where the dialog shows them; a name from the package that
// does not is shortened in the dialog, said in `notes`. Refuses, naming the
// option, branding that puts the archive's entry signature into the
// launcher, which would take it for the start of its archive.
bool ApplyBranding(const BrandingOptions& options, std::vector<uint8_t>& launcher,
                   std::vector<std::string>& notes, std::string& error);

// The stock art without its title line, as a 24-bit .bmp file: a starting
// point for --art.
std::vector<uint8_t> ArtTemplate();

#endif
