// The packer reads a package's ProductName, ProductVersion and Manufacturer
// with libmsi, from real packages that wixl built (test-data).

#include "TestSupport.h"
#include "tools/setuppack/PackageProperties.h"

#include <gtest/gtest.h>

namespace {

// SETUP_TEST_DATA comes from the build and names the folder holding the test packages.
const std::string kData = SETUP_TEST_DATA;

TEST(PackageProperties, ReadsTheProductFromRealPackages) {
    struct Case {
        const char* package;
        const char* name;
        const char* version;
        const char* manufacturer;
    } cases[] = {
        // Stored in Windows-1252, read as UTF-8.
        {"unicode.msi",
         "St\xC3\xBC"
         "di\xC3\xB8 N\xC3\xB8tes \xE2\x80\x94 Caf\xC3\xA9",
         "4.7.2",
         "\xC3\x86r\xC3\xB8 S\xC3\xB8"
         "ftware GmbH"},
        {"no-manufacturer.msi", "Quillmark Notes", "2.3.1", ""},
        {"long-name.msi",
         "IVI.NET Shared Components 1.3 for .NET 2.0 with the Instrument Drivers Runtime", "1.3.0",
         "IVI Foundation"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.package);
        PackageProperties properties;
        // Seeded with a stale value, so the package without a Manufacturer shows that the reader
        // sets the field to empty rather than leaving it.
        properties.manufacturer = "left over";
        std::string error;
        ASSERT_TRUE(ReadPackageProperties(kData + "/" + c.package, properties, error)) << error;
        EXPECT_EQ(properties.productName, c.name);
        EXPECT_EQ(properties.productVersion, c.version);
        EXPECT_EQ(properties.manufacturer, c.manufacturer);
    }
}

// Plain text, a hollow compound document and a missing file all fail with the same leading reason.
TEST(PackageProperties, RefusesWhatIsNoPackage) {
    TempDir temp;
    WriteFile(temp / "text.msi", ToBytes("Just some text, not a package at all.\n"));
    // A compound document header with nothing of a database behind it.
    WriteFile(temp / "hollow.msi", FakePackage(TextBytes(4096, 3)));
    struct Case {
        std::string path;
        const char* reason;
    } cases[] = {
        {temp / "text.msi", "not a Windows Installer package that opens"},
        {temp / "hollow.msi", "not a Windows Installer package that opens"},
        {temp / "missing.msi", "not a Windows Installer package that opens"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.path);
        PackageProperties properties;
        std::string error;
        EXPECT_FALSE(ReadPackageProperties(c.path, properties, error));
        // rfind from position 0 can match only at the start, so this checks that the error begins
        // with the reason, whatever detail follows it.
        EXPECT_EQ(error.rfind(c.reason, 0), 0u) << error;
        // A failed read leaves the product name empty, for a missing file as for a malformed one.
        EXPECT_EQ(properties.productName, "");
    }
}

} // namespace
