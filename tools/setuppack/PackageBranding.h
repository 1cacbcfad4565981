#ifndef SETUPPACK_PACKAGEBRANDING_H
#define SETUPPACK_PACKAGEBRANDING_H

#include "tools/setuppack/Branding.h"
#include "tools/setuppack/Packer.h"

#include <string>
#include <vector>

// The branding a build takes from its package, and the line that says what
// was branded.

// Fills what `branding` leaves empty from the package among `files`, as
// brandFromPackage asks; `source` names the package when it gave anything.
bool BrandFromPackage(const std::vector<PayloadFile>& files, bool allowNoMsi,
                      BrandingOptions& branding, std::string& source,
                      std::vector<std::string>& warnings, std::string& error);

// What `branding` writes, in one line: the name, version, company and where
// they came from.
std::string DescribeBranding(const BrandingOptions& branding, const std::string& source);

#endif
