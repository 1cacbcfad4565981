#include "reglink/RegistryNode.h"

#include "reglink/RegistryLinkSyntax.h"
#include "win/Scoped.h"

static_assert(kRegSz == REG_SZ && kRegExpandSz == REG_EXPAND_SZ && kRegBinary == REG_BINARY &&
                  kRegDword == REG_DWORD && kRegMultiSz == REG_MULTI_SZ,
              "registry type codes");

static const RegistryReadCalls kSystemCalls = {RegQueryInfoKeyA, RegQueryValueExA};

RegistryNode::RegistryNode() : value(0), m_calls(kSystemCalls) {}

RegistryNode::RegistryNode(const RegistryReadCalls& calls) : value(0), m_calls(calls) {}

RegistryNode::~RegistryNode() {
    delete value;
}

int RegistryNode::LoadFromPath(HKEY rootKey, const String& path) {
    if (!rootKey)
        return kBadPathOrKeyInfo;
    String keyPath;
    String valueName;
    if (!SplitRegistryValuePath(path, keyPath, valueName))
        return kBadPathOrKeyInfo;
    ScopedRegKey key;
    if (RegOpenKeyExA(rootKey, keyPath.c_str(), 0, KEY_READ, key.Receive()) != ERROR_SUCCESS)
        return kKeyNotOpened;
    return LoadValue(key.Get(), valueName);
}

int RegistryNode::LoadValue(HKEY key, const String& valueName) {
    DWORD longest = 0;
    if (m_calls.queryInfoKey(key, NULL, NULL, NULL, NULL, NULL, NULL, NULL, NULL, &longest, NULL,
                             NULL) != ERROR_SUCCESS)
        return kBadPathOrKeyInfo;

    // The buffer is never null, even when every value of the key is empty:
    // given a null buffer the read turns into a size query that succeeds for
    // a value that has grown since, leaving nothing behind the size it reports.
    ByteArray buffer;
    buffer.SetSize(longest ? longest : 1);
    DWORD type = 0;
    DWORD length = longest;
    if (m_calls.queryValue(key, valueName.c_str(), NULL, &type, buffer.Data(), &length) !=
        ERROR_SUCCESS)
        return kValueNotRead; // missing, unreadable, or grown past the buffer (ERROR_MORE_DATA)
    if (length > longest)
        return kValueNotRead; // never read past what the buffer holds

    RegistryValue* loaded = CreateRegistryValue(type, buffer.Data(), length);
    if (loaded) {
        delete value;
        value = loaded;
        name = valueName;
    }
    return kLoaded;
}

bool RegistryNode::GetStringValue(String& text) const {
    text.Empty();
    if (!value || (value->type != kRegSz && value->type != kRegExpandSz))
        return false;
    text.Append((const char*)value->Data(), value->Size());
    return true;
}
