/*
 * Parses a registry link by fixed positions. IsRegistryLink checks the prefix and length, and
 * RegistryLinkRoot matches four characters against a packed mnemonic table. ParseRegistryLink
 * builds on both to cut off the value path, and SplitRegistryValuePath divides that path into key
 * and value name.
 */
#include "reglink/RegistryLinkSyntax.h"

#include <string.h>

static const char kLinkPrefix[] = "reg://";
static const size_t kPrefixLength = sizeof kLinkPrefix - 1;
static const size_t kMnemonicLength = 4;
// Eleven: six prefix characters, four mnemonic characters and the one separator character that is
// skipped.
static const size_t kValuePathStart = kPrefixLength + kMnemonicLength + 1;

// Four characters each, in the order of RegistryRoot.
static const char kMnemonics[] = "HKLM"
                                 "HKCR"
                                 "HKCU"
                                 "HKUS"
                                 "HKCC";
static_assert(sizeof kMnemonics == RegistryRootCount * kMnemonicLength + 1, "one per root");

bool IsRegistryLink(const String& link) {
    // The length is checked first, so memcmp never compares past the end of a shorter string.
    return link.GetLength() >= kRegistryLinkMinLength &&
           memcmp(link.c_str(), kLinkPrefix, kPrefixLength) == 0;
}

RegistryRoot RegistryLinkRoot(const String& link) {
    if (!IsRegistryLink(link))
        return RegistryRootUnknown;
    const char* mnemonic = link.c_str() + kPrefixLength;
    for (int root = 0; root < RegistryRootCount; ++root)
        if (memcmp(mnemonic, kMnemonics + root * kMnemonicLength, kMnemonicLength) == 0)
            return (RegistryRoot)root;
    return RegistryRootUnknown;
}

bool ParseRegistryLink(const String& link, RegistryRoot& root, String& valuePath) {
    RegistryRoot named = RegistryLinkRoot(link);
    if (named == RegistryRootUnknown)
        return false;
    root = named;
    valuePath = link.Mid(kValuePathStart);
    return true;
}

bool SplitRegistryValuePath(const String& valuePath, String& keyPath, String& valueName) {
    int backslash = valuePath.ReverseFind('\\');
    // For "SOFTWARE\Example\Page" the last backslash is at 16, giving "SOFTWARE\Example" and
    // "Page". A backslash at 0, at the last position, or none at all (-1) is refused.
    if (backslash <= 0 || (size_t)backslash + 1 >= valuePath.GetLength())
        return false;
    keyPath.Empty();
    keyPath.Append(valuePath.c_str(), (size_t)backslash);
    valueName = valuePath.Mid((size_t)backslash + 1);
    return true;
}
