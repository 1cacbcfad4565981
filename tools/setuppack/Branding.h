#ifndef SETUPPACK_BRANDING_H
#define SETUPPACK_BRANDING_H

#include <cstdint>
#include <string>
#include <vector>

// What a release engineer may change in the launcher's resources when packing
// it: every field is optional, and an empty one leaves its resources as built.
// Texts are UTF-8.
struct BrandingOptions {
    std::string name;     // the product: greeting, captions, version resource
    std::string version;  // A.B[.C[.D]]: greeting and version resource
    std::string company;  // version resource
    std::string greeting; // the greeting's second part
    std::string icon;     // an .ico file
    std::string title;    // the art's title line and the window caption
    std::string art;      // a 410 x 216 .bmp file, the whole dialog art

    bool Any() const {
        return !(name.empty() && version.empty() && company.empty() && greeting.empty() &&
                 icon.empty() && title.empty() && art.empty());
    }
};

// The fixed version A.B.C.D of a version text; parts not given are 0. False
// on anything but one to four decimal numbers of 0 to 65535 joined by dots.
bool ParseVersion(const std::string& text, uint16_t parts[4]);

// Checks the options without reading the launcher (texts, version syntax,
// the icon and the art, whether the title fits): false with the reason.
bool CheckBranding(const BrandingOptions& options, std::string& error);

// One warning for each text option (name, company, greeting, title) that
// Windows 95/98/Me cannot show as written: they show texts in the ANSI code
// page, Windows-1252 on a Western system, and a character outside it as '?'.
std::vector<std::string> Windows9xTextWarnings(const BrandingOptions& options);

// Writes the options into the launcher's resources: the string table, the
// version resource, the icon group with its icons and the dialog art. With no
// option set the launcher is left as it is, byte for byte.
bool ApplyBranding(const BrandingOptions& options, std::vector<uint8_t>& launcher,
                   std::string& error);

#endif
