#include "reglink/RegistryLink.h"

#include "reglink/RegistryLinkSyntax.h"
#include "reglink/RegistryNode.h"

// Indexed by RegistryRoot; no link names the performance or dynamic data.
static const HKEY kRootKeys[RegistryRootCount] = {
    HKEY_LOCAL_MACHINE, HKEY_CLASSES_ROOT, HKEY_CURRENT_USER, HKEY_USERS, HKEY_CURRENT_CONFIG};

// Reads the value that `link` names into `node`; false when `link` is not
// a registry link with a known root.
static bool LoadLinkedValue(const String& link, RegistryNode& node) {
    RegistryRoot root;
    String valuePath;
    if (!ParseRegistryLink(link, root, valuePath))
        return false;
    node.LoadFromPath(kRootKeys[root], valuePath);
    return true;
}

bool ResolveRegistryLink(const String& link, String& text) {
    RegistryNode node;
    return LoadLinkedValue(link, node) && node.GetStringValue(text);
}

bool RegistryLinkIsSet(const String& link) {
    RegistryNode node;
    return LoadLinkedValue(link, node) && IsAffirmativeValue(node.value);
}
