#include "reglink/RegistryLinkSyntax.h"

#include <gtest/gtest.h>

// root is RegistryRootUnknown both for text that is not a link and for a link whose mnemonic is
// not recognised; valuePath is null in both cases.
struct LinkCase {
    const char* link;
    bool registryLink;
    RegistryRoot root;
    const char* valuePath; // when the root is known
};

TEST(RegistryLinkSyntax, RecognisesLinksRootsAndValuePaths) {
    const LinkCase cases[] = {
        {"reg://HKLM\\SOFTWARE\\Example\\DownloadPage", true, RegistryRootLocalMachine,
         "SOFTWARE\\Example\\DownloadPage"},
        {"reg://HKCR\\.htm\\Content", true, RegistryRootClassesRoot, ".htm\\Content"},
        {"reg://HKCU\\a\\b", true, RegistryRootCurrentUser, "a\\b"},
        {"reg://HKUS\\a\\b", true, RegistryRootUsers, "a\\b"},
        {"reg://HKCC\\a\\b", true, RegistryRootCurrentConfig, "a\\b"},
        // The separator at position 10 is dropped unexamined.
        {"reg://HKLM/SOFTWARE\\Example\\Url", true, RegistryRootLocalMachine,
         "SOFTWARE\\Example\\Url"},
        {"reg://HKLMXSOFTWARE\\Example\\Url", true, RegistryRootLocalMachine,
         "SOFTWARE\\Example\\Url"},
        // 12 characters: the shortest registry link, a one-character value path.
        {"reg://HKLM\\x", true, RegistryRootLocalMachine, "x"},
        // Mnemonics are exact and case-sensitive; no others exist.
        {"reg://hklm\\SOFTWARE\\Example\\Url", true, RegistryRootUnknown, nullptr},
        {"reg://HKLm\\SOFTWARE\\Example\\Url", true, RegistryRootUnknown, nullptr},
        {"reg://HKPD\\SOFTWARE\\Example\\Url", true, RegistryRootUnknown, nullptr},
        {"reg://HKEY_LOCAL_MACHINE\\SOFTWARE\\Url", true, RegistryRootUnknown, nullptr},
        // Not registry links at all.
        {"reg://HKLM\\", false, RegistryRootUnknown, nullptr}, // 11 characters
        {"REG://HKLM\\SOFTWARE\\Example\\Url", false, RegistryRootUnknown, nullptr},
        {"reg:/HKLM\\SOFTWARE\\Example\\Url", false, RegistryRootUnknown, nullptr},
        {" reg://HKLM\\SOFTWARE\\Example\\Url", false, RegistryRootUnknown, nullptr},
        {"http://www.example.com/msi", false, RegistryRootUnknown, nullptr},
        {"", false, RegistryRootUnknown, nullptr},
    };
    for (const LinkCase& c : cases) {
        SCOPED_TRACE(c.link);
        String link(c.link);
        EXPECT_EQ(IsRegistryLink(link), c.registryLink);
        EXPECT_EQ(RegistryLinkRoot(link), c.root);
        RegistryRoot root = RegistryRootUnknown;
        // The placeholder shows that ParseRegistryLink leaves valuePath unchanged when it fails.
        String valuePath("untouched");
        bool parsed = ParseRegistryLink(link, root, valuePath);
        // A link with an unrecognised mnemonic still counts as a registry link, but parsing it
        // fails.
        EXPECT_EQ(parsed, c.root != RegistryRootUnknown);
        if (parsed) {
            EXPECT_EQ(root, c.root);
            EXPECT_STREQ(valuePath.c_str(), c.valuePath);
        } else {
            EXPECT_STREQ(valuePath.c_str(), "untouched");
        }
    }
}

struct SplitCase {
    const char* valuePath;
    const char* keyPath; // null: the path is refused
    const char* valueName;
};

TEST(RegistryLinkSyntax, SplitsTheValuePathAtItsLastBackslash) {
    const SplitCase cases[] = {
        {"SOFTWARE\\Example\\DownloadPage", "SOFTWARE\\Example", "DownloadPage"},
        {"SOFTWARE\\Vendor\\Product\\1.0\\Url", "SOFTWARE\\Vendor\\Product\\1.0", "Url"},
        {"k\\v", "k", "v"},
        {"Key\\Value/with/slashes", "Key", "Value/with/slashes"},
        {"Url", nullptr, nullptr},                   // no backslash
        {"", nullptr, nullptr},                      // nothing
        {"\\Url", nullptr, nullptr},                 // empty key path
        {"SOFTWARE\\Example\\", nullptr, nullptr},   // empty value name
        {"\\", nullptr, nullptr},                    // both empty
        {"SOFTWARE\\Example\\\\", nullptr, nullptr}, // the last backslash ends it
    };
    for (const SplitCase& c : cases) {
        SCOPED_TRACE(c.valuePath);
        // The placeholders are compared only after a successful split; what a refused split leaves
        // in them is not checked.
        String keyPath("key?"), valueName("name?");
        bool split = SplitRegistryValuePath(String(c.valuePath), keyPath, valueName);
        // ASSERT stops the loop at the first case whose acceptance differs, so the string
        // comparisons below never run against a null expectation.
        ASSERT_EQ(split, c.keyPath != nullptr);
        if (split) {
            EXPECT_STREQ(keyPath.c_str(), c.keyPath);
            EXPECT_STREQ(valueName.c_str(), c.valueName);
        }
    }
}
