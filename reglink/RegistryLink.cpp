#include "reglink/RegistryLink.h"

#include "reglink/RegistryLinkSyntax.h"
#include "reglink/RegistryNode.h"

// Indexed by RegistryRoot; no link names the performance or dynamic data.
static const HKEY kRootKeys[RegistryRootCount] = {
    HKEY_LOCAL_MACHINE, HKEY_CLASSES_ROOT, HKEY_CURRENT_USER, HKEY_USERS, HKEY_CURRENT_CONFIG};

bool ResolveRegistryLink(const String& link, String& text) {
    RegistryRoot root;
    String valuePath;
    if (!ParseRegistryLink(link, root, valuePath))
        return false;
    RegistryNode node;
    node.LoadFromPath(kRootKeys[root], valuePath);
    return node.GetStringValue(text);
}
