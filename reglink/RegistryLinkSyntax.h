#ifndef REGLINK_REGISTRYLINKSYNTAX_H
#define REGLINK_REGISTRYLINKSYNTAX_H

#include "base/String.h"

// A registry link names a registry value as the target of a link:
//   reg://HKLM\SOFTWARE\Example\DownloadPage
// positions 0-5 "reg://", 6-9 the root key mnemonic, 10 a separator (any
// character, normally '\', dropped unexamined), 11 on the value path: the key
// path, a backslash, the value name.

// The root keys a link can name, in the order of their mnemonics.
enum RegistryRoot {
    RegistryRootUnknown = -1,
    RegistryRootLocalMachine,  // "HKLM"
    RegistryRootClassesRoot,   // "HKCR"
    RegistryRootCurrentUser,   // "HKCU"
    RegistryRootUsers,         // "HKUS"
    RegistryRootCurrentConfig, // "HKCC"
    RegistryRootCount
};

const size_t kRegistryLinkMinLength = 12;

// True when `link` begins with "reg://" (case-sensitive) and has at least 12
// characters. Only such links are resolved; any other link is opened as it is.
bool IsRegistryLink(const String& link);

// The root named by the four characters at positions 6 to 9, compared
// case-sensitively with the mnemonics; RegistryRootUnknown for any other,
// and for a link that is not a registry link.
RegistryRoot RegistryLinkRoot(const String& link);

// The root and the value path (position 11 to the end) of a registry link;
// false when `link` is not a registry link or names no known root.
bool ParseRegistryLink(const String& link, RegistryRoot& root, String& valuePath);

// Splits a value path at its last backslash into the key path (which may hold
// further backslashes) and the value name; false when there is no backslash
// or either part is empty, so the unnamed default value cannot be addressed.
bool SplitRegistryValuePath(const String& valuePath, String& keyPath, String& valueName);

#endif
