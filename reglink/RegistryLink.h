#ifndef REGLINK_REGISTRYLINK_H
#define REGLINK_REGISTRYLINK_H

#include "base/String.h"

// Resolves a registry link (see RegistryLinkSyntax.h) to the text held by the
// registry value it names. True when the value could be read and is a REG_SZ
// or REG_EXPAND_SZ (unexpanded); `text` is then its text, possibly empty.
// False for anything else; `text` is then empty, or untouched when `link` is
// not a registry link with a known root at all.
bool ResolveRegistryLink(const String& link, String& text);

// Whether the registry value that `link` names is set: it exists and holds
// more than nothing, zero or the text "0" (IsAffirmativeValue). False too
// when it cannot be read.
bool RegistryLinkIsSet(const String& link);

#endif
