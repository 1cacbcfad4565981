#ifndef REGLINK_REGISTRYNODE_H
#define REGLINK_REGISTRYNODE_H

#include "base/String.h"
#include "reglink/RegistryValue.h"

#include <windows.h>

// The two registry reads of RegistryNode::LoadValue. A node normally calls
// the system's functions; a test can wrap them, e.g. to grow the value
// between the size query and the read.
struct RegistryReadCalls {
    LONG(WINAPI* queryInfoKey)
    (HKEY, LPSTR, LPDWORD, LPDWORD, LPDWORD, LPDWORD, LPDWORD, LPDWORD, LPDWORD, LPDWORD, LPDWORD,
     PFILETIME);
    LONG(WINAPI* queryValue)(HKEY, LPCSTR, LPDWORD, LPDWORD, LPBYTE, LPDWORD);
};

// One registry value read into memory: its name and its typed value, which
// the node owns. It reads only; it never writes the registry.
class RegistryNode {
public:
    // Results of LoadFromPath and LoadValue.
    static constexpr int kLoaded = 0; // also for a value of a type not represented
    static constexpr int kBadPathOrKeyInfo = -1;
    static constexpr int kKeyNotOpened = -2;
    static constexpr int kValueNotRead = -3;

    RegistryNode();
    explicit RegistryNode(const RegistryReadCalls& calls);
    ~RegistryNode();

    // Reads the value that `path` (key path, backslash, value name) names
    // below `rootKey`, a predefined root key.
    int LoadFromPath(HKEY rootKey, const String& path);
    // Reads the value `valueName` of the open `key`.
    int LoadValue(HKEY key, const String& valueName);
    // Empties `text`; when the node holds a REG_SZ or REG_EXPAND_SZ value,
    // copies its text into `text` and returns true.
    bool GetStringValue(String& text) const;

    String name;          // the name of the value read, empty until then
    RegistryValue* value; // null until a value of a represented type is read

private:
    RegistryNode(const RegistryNode&);
    RegistryNode& operator=(const RegistryNode&);

    RegistryReadCalls m_calls;
};

#endif
