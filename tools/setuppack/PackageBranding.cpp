/*
 * Completes a build's branding from the first .msi among the payload files and phrases it for the
 * report. BrandFromPackage reads the package only while name, version or company is empty, and
 * fills just the empty ones from ProductName, ProductVersion and Manufacturer after tidying them.
 * It then derives the art title unless a title or art was given. DescribeBranding turns the result
 * and the source name into one line.
 */
#include "tools/setuppack/PackageBranding.h"

#include "tools/setuppack/FileNames.h"
#include "tools/setuppack/PackageProperties.h"
#include "tools/setuppack/Utf16.h"
#include "tools/setuppack/VersionResource.h"

namespace {

// A property's value as a text the branding takes: control characters (a
// line break in a name) become blanks, blanks at either end go, and a text
// beyond kMaxPackageTextLength characters is cut there.
std::string Tidy(const std::string& value) {
    std::string text;
    size_t characters = 0;
    for (char c : value) {
        // Counts characters, not bytes: a UTF-8 continuation byte (10xxxxxx) adds none, so a
        // multibyte character is never split at the limit.
        bool starts = ((unsigned char)c & 0xC0) != 0x80;
        if (starts && ++characters > kMaxPackageTextLength)
            break;
        // Control bytes and DEL become blanks; bytes of 0x80 and up pass unchanged.
        text += (unsigned char)c < 0x20 || c == 0x7F ? ' ' : c;
    }
    size_t first = text.find_first_not_of(' ');
    if (first == std::string::npos)
        return std::string();
    // For example, "  My App\n" becomes "  My App " and then "My App".
    return text.substr(first, text.find_last_not_of(' ') - first + 1);
}

} // namespace

bool BrandFromPackage(const std::vector<PayloadFile>& files, bool allowNoMsi,
                      BrandingOptions& branding, std::string& source,
                      std::vector<std::string>& warnings, std::string& error) {
    source.clear();
    // Taken before anything is filled, since the default art title is set only when neither a
    // title nor art was given.
    bool titleGiven = !branding.title.empty() || !branding.art.empty();
    if (branding.name.empty() || branding.version.empty() || branding.company.empty()) {
        const PayloadFile* package = nullptr;
        for (const PayloadFile& file : files)
            if (IsPackageName(file.name) && !package)
                package = &file;
        PackageProperties properties;
        std::string reason;
        if (!package) {
            warnings.push_back("no .msi package to take the product's name, version and company "
                               "from; the launcher keeps its own where no option gives them");
        } else if (!ReadPackageProperties(package->path, properties, reason)) {
            std::string message = package->path +
                                  ": cannot read the product's name, version "
                                  "and company from the package: " +
                                  reason;
            // Without allowNoMsi an unreadable package stops the build; with it, the failure
            // becomes a warning.
            if (!allowNoMsi) {
                error = message + "; give --name, --version and --company, or --no-brand";
                return false;
            }
            warnings.push_back(message + "; the launcher keeps its own where no option gives them");
        } else {
            std::string name = Tidy(properties.productName);
            std::string version = Tidy(properties.productVersion);
            std::string company = Tidy(properties.manufacturer);
            std::u16string checked;
            bool used = false;
            // A name or company is used only when ToUtf16 accepts it; otherwise it is dropped
            // without a warning.
            if (branding.name.empty() && !name.empty() && ToUtf16(name, checked)) {
                branding.name = name;
                branding.nameFromPackage = used = true;
            }
            uint16_t parts[4];
            if (branding.version.empty() && !version.empty()) {
                // A version must parse as a version number. Otherwise it stays empty and draws a
                // warning, unlike a rejected name or company.
                if (ParseVersion(version, parts)) {
                    branding.version = version;
                    branding.versionFromPackage = used = true;
                } else {
                    warnings.push_back(package->path + ": the package's ProductVersion \"" +
                                       version + "\" has no version number; give --version");
                }
            }
            if (branding.company.empty() && !company.empty() && ToUtf16(company, checked)) {
                branding.company = company;
                branding.companyFromPackage = used = true;
            }
            // source stays empty when the package was read but gave nothing.
            if (used)
                source = package->name;
        }
    }
    if (!titleGiven && !branding.name.empty())
        branding.artTitle = DefaultArtTitle(branding.name, branding.version);
    return true;
}

std::string DescribeBranding(const BrandingOptions& branding, const std::string& source) {
    if (!branding.Any())
        return std::string();
    std::string line = "branded";
    if (!branding.name.empty())
        line += " \"" + branding.name + "\"";
    if (!branding.version.empty())
        line += " version " + branding.version;
    if (!branding.company.empty())
        line += ", company \"" + branding.company + "\"";
    std::vector<std::string> taken;
    if (branding.nameFromPackage)
        taken.push_back("name");
    if (branding.versionFromPackage)
        taken.push_back("version");
    if (branding.companyFromPackage)
        taken.push_back("company");
    if (!taken.empty()) {
        line += " (";
        for (size_t i = 0; i < taken.size(); ++i)
            line += (i == 0 ? "" : i + 1 == taken.size() ? " and " : ", ") + taken[i];
        line += " from " + source + ")";
    }
    std::string title = branding.title.empty() ? branding.artTitle : branding.title;
    // Art takes the place of the title line in the report.
    if (!branding.art.empty())
        line += ", art " + branding.art;
    else if (!title.empty())
        line += ", title line \"" + title + "\"";
    if (!branding.icon.empty())
        line += ", icon " + branding.icon;
    return line;
}
