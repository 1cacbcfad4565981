#ifndef SETUPPACK_PACKAGEPROPERTIES_H
#define SETUPPACK_PACKAGEPROPERTIES_H

#include <string>

// What a Windows Installer package says of its product, from its Property
// table (UTF-8; empty where the package has no such property).
struct PackageProperties {
    std::string productName;    // ProductName
    std::string productVersion; // ProductVersion
    std::string manufacturer;   // Manufacturer
};

// Opens the package read-only with the platform's own reader (libmsi on
// Linux, the system's msi.dll on Windows) and reads the three properties.
// False with the reason in `error` when the file is no package that opens or
// has no Property table.
bool ReadPackageProperties(const std::string& path, PackageProperties& properties,
                           std::string& error);

#endif
