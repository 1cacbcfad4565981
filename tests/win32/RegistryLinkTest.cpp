// Registry links resolved against real registry values: the suite writes its
// values below HKEY_CURRENT_USER\Software\ReglinkTest before every test and
// removes the key after it, and any leftover of an interrupted run first.
#include "reglink/RegistryLink.h"
#include "reglink/RegistryNode.h"

#include <gtest/gtest.h>
#include <windows.h>

#include <memory>
#include <string>

static const char kTestKey[] = "Software\\ReglinkTest";
// Link prefix that reaches kTestKey. Appending "Name" or "Sub\Deeper\Name" forms a full link,
// where the text after the last backslash is the value name and the rest is the key path.
static const char kLinkBase[] = "reg://HKCU\\Software\\ReglinkTest\\";
static const char kPage[] = "http://www.example.com/download";

// Keeps embedded NULs, which a const char* constructor would stop at. N counts the literal's own
// terminator, so only that one byte is dropped: B("a\0b\0\0") is the 5 bytes a, NUL, b, NUL, NUL.
template <size_t N> static std::string B(const char (&bytes)[N]) {
    return std::string(bytes, N - 1);
}

// True only when GetVersionExA succeeds and reports the Windows 95 family. A failed query counts
// as NT, so tests that need NT behaviour still run.
static bool IsWin9x() {
    OSVERSIONINFOA info = {};
    info.dwOSVersionInfoSize = sizeof info;
    return GetVersionExA(&info) && info.dwPlatformId == VER_PLATFORM_WIN32_WINDOWS;
}

// Gives a key a security descriptor without a DACL, which grants everyone
// everything; the owner may always do this, even on a key it locked itself out of.
static void UnlockKey(HKEY parent, const char* name) {
    HKEY key;
    // Needs only WRITE_DAC, which the owner keeps even under an empty DACL. A missing key makes
    // the whole call a no-op.
    if (RegOpenKeyExA(parent, name, 0, WRITE_DAC, &key) != ERROR_SUCCESS)
        return;
    SECURITY_DESCRIPTOR open;
    InitializeSecurityDescriptor(&open, SECURITY_DESCRIPTOR_REVISION);
    // A present but null DACL, unlike the empty ACL that KeyWithoutReadAccessDoesNotResolve sets.
    SetSecurityDescriptorDacl(&open, TRUE, NULL, FALSE);
    RegSetKeySecurity(key, DACL_SECURITY_INFORMATION, &open);
    RegCloseKey(key);
}

// Removes a key and everything below it, children first, because RegDeleteKeyA does not remove a
// key that still has subkeys. Each key is unlocked before it is opened, so the locked key from
// KeyWithoutReadAccessDoesNotResolve can still be opened with full access. A key that cannot be
// opened is left alone.
static void DeleteTree(HKEY parent, const char* name) {
    UnlockKey(parent, name);
    HKEY key;
    if (RegOpenKeyExA(parent, name, 0, KEY_ALL_ACCESS, &key) != ERROR_SUCCESS)
        return;
    char child[256];
    // RegEnumKeyExA takes the buffer size in and gives the name length back, so the length is
    // reset before each call.
    DWORD length = sizeof child;
    // Always index 0: each pass deletes that child, so the next one moves into its place.
    while (RegEnumKeyExA(key, 0, child, &length, NULL, NULL, NULL, NULL) == ERROR_SUCCESS) {
        DeleteTree(key, child);
        length = sizeof child;
    }
    RegCloseKey(key);
    RegDeleteKeyA(parent, name);
}

// RegCreateKeyExA also opens a key that already exists, which is how the grow test reuses
// "Lonely". On failure it records a non-fatal failure and returns NULL for the caller to check.
static HKEY CreateKey(HKEY parent, const char* name) {
    HKEY key = NULL;
    EXPECT_EQ(RegCreateKeyExA(parent, name, 0, NULL, 0, KEY_ALL_ACCESS, NULL, &key, NULL),
              ERROR_SUCCESS)
        << name;
    return key;
}

// Stores exactly bytes.size() bytes, so a string's terminating NUL must be part of bytes. Passing
// "" stores a zero-length value.
static void SetValue(HKEY key, const char* name, DWORD type, const std::string& bytes) {
    EXPECT_EQ(RegSetValueExA(key, name, 0, type, (const BYTE*)bytes.data(), (DWORD)bytes.size()),
              ERROR_SUCCESS)
        << name;
}

// Copies a value's bytes into text for failure messages. A zero Size gives an empty string without
// reading Data.
static std::string Content(const RegistryValue& value) {
    return value.Size() ? std::string((const char*)value.Data(), value.Size()) : std::string();
}

class RegistryLinkTest : public testing::Test {
protected:
    void SetUp() override {
        // Clears whatever an interrupted run left, so every test starts from the same values.
        DeleteTree(HKEY_CURRENT_USER, kTestKey);
        m_hKey = CreateKey(HKEY_CURRENT_USER, kTestKey);
        ASSERT_TRUE(m_hKey);
        // The NUL is appended by hand because SetValue stores the bytes exactly as given.
        SetValue(m_hKey, "Page", REG_SZ, std::string(kPage) + '\0');
        // The variable reference is stored as is; ResolvesStringValuesOnly expects it back
        // unexpanded.
        SetValue(m_hKey, "Expand", REG_EXPAND_SZ, B("%ProgramFiles%\\Example\\index.htm\0"));
        SetValue(m_hKey, "Number", REG_DWORD, B("\x2a\x00\x00\x00"));
        SetValue(m_hKey, "Bytes", REG_BINARY, B("\x01\x00\xff"));
        SetValue(m_hKey, "List", REG_MULTI_SZ, B("a\0b\0\0"));
        SetValue(m_hKey, "None", REG_NONE, B("abc\0"));
        SetValue(m_hKey, "Empty", REG_SZ, "");
        SetValue(m_hKey, "TwoStrings", REG_SZ, B("abc\0def\0"));
        // RegSetValueExA counts a NUL that follows a string's bytes as part of
        // it; the X after "abc" keeps this value unterminated.
        EXPECT_EQ(RegSetValueExA(m_hKey, "Unterminated", 0, REG_SZ, (const BYTE*)"abcX", 3),
                  ERROR_SUCCESS);
        HKEY deeper = CreateKey(m_hKey, "Sub\\Deeper");
        SetValue(deeper, "Url", REG_SZ, B("http://deeper/\0"));
        RegCloseKey(deeper);
        // A key whose every value is empty: its longest value data is 0 bytes.
        HKEY lonely = CreateKey(m_hKey, "Lonely");
        SetValue(lonely, "Empty", REG_SZ, "");
        RegCloseKey(lonely);
    }

    // Closes the handle before the tree is deleted. It then reopens the key to check that it is
    // really gone, failing the test otherwise.
    void TearDown() override {
        if (m_hKey)
            RegCloseKey(m_hKey);
        DeleteTree(HKEY_CURRENT_USER, kTestKey);
        HKEY left;
        LONG opened = RegOpenKeyExA(HKEY_CURRENT_USER, kTestKey, 0, KEY_READ, &left);
        if (opened == ERROR_SUCCESS)
            RegCloseKey(left);
        EXPECT_NE(opened, ERROR_SUCCESS) << "the test key was not removed";
    }

    // Stays NULL if creation failed, so TearDown closes only a real handle.
    HKEY m_hKey = NULL;
};

struct ResolveCase {
    std::string link;
    bool resolves;
    const char* text; // null: untouched, the link is not one to look up
};

// Passes no buffer, so RegQueryValueExA reports only the stored data size in length.
static DWORD StoredLength(HKEY key, const char* name) {
    DWORD length = 0;
    EXPECT_EQ(RegQueryValueExA(key, name, NULL, NULL, NULL, &length), ERROR_SUCCESS) << name;
    return length;
}

TEST_F(RegistryLinkTest, ResolvesStringValuesOnly) {
    const std::string base(kLinkBase);
    // The cases pin down the parsing. Any one character after "HKCU" ("\", "/" or "X") is
    // accepted, while the scheme and the mnemonic must match in case. Non-string types, missing
    // keys or values and malformed value paths fail with the text cleared. Links too short, or
    // naming no known root, fail with the text untouched (text nullptr).
    const ResolveCase cases[] = {
        {base + "Page", true, kPage},
        {"reg://HKCU/Software\\ReglinkTest\\Page", true, kPage},
        {"reg://HKCUXSoftware\\ReglinkTest\\Page", true, kPage},
        {base + "Sub\\Deeper\\Url", true, "http://deeper/"},
        {base + "Expand", true, "%ProgramFiles%\\Example\\index.htm"},
        {base + "Empty", true, ""},
        {base + "Lonely\\Empty", true, ""},
        {base + "Number", false, ""},
        {base + "Bytes", false, ""},
        {base + "List", false, ""},
        {base + "None", false, ""},
        {base + "Missing", false, ""},       // no such value
        {base + "Nowhere\\Page", false, ""}, // no such key
        {base, false, ""},                   // empty value name
        {"reg://HKCU\\Software", false, ""}, // no backslash in the value path
        {"reg://HKCU\\\\Page", false, ""},   // empty key path
        {"reg://hkcu\\Software\\ReglinkTest\\Page", false, nullptr},
        {"reg://HKXX\\Software\\ReglinkTest\\Page", false, nullptr},
        {"REG://HKCU\\Software\\ReglinkTest\\Page", false, nullptr},
        {"reg://HKCU\\", false, nullptr}, // 11 characters
    };
    for (const ResolveCase& c : cases) {
        SCOPED_TRACE(c.link);
        // Prefilled so that a clearing result ("") and an untouched one ("stale") can be told
        // apart.
        String text("stale");
        EXPECT_EQ(ResolveRegistryLink(String(c.link.c_str()), text), c.resolves);
        EXPECT_STREQ(text.c_str(), c.text ? c.text : "stale");
    }
}

TEST_F(RegistryLinkTest, StringTextEndsAtItsFirstNulOrItsLastByte) {
    if (IsWin9x())
        GTEST_SKIP() << "Windows 95/98/Me store a REG_SZ up to its first NUL, plus one NUL";
    // The registry hands these strings back as they were stored.
    ASSERT_EQ(StoredLength(m_hKey, "TwoStrings"), 8u);
    ASSERT_EQ(StoredLength(m_hKey, "Unterminated"), 3u);
    ASSERT_EQ(StoredLength(m_hKey, "Empty"), 0u);
    // "abc\0def\0" stops at its first NUL, and the 3 bytes "abc" end at their last byte; both give
    // "abc".
    for (const char* name : {"TwoStrings", "Unterminated"}) {
        SCOPED_TRACE(name);
        String text;
        EXPECT_TRUE(ResolveRegistryLink(String(kLinkBase) + name, text));
        EXPECT_STREQ(text.c_str(), "abc");
    }
}

struct RootCase {
    const char* mnemonic;
    HKEY root;
    const char* keyPath;
    const char* valueName;
};

// Each mnemonic reaches its own root: every value below exists under that
// root only, so a mixed-up table reads nothing or something else.
TEST_F(RegistryLinkTest, EachMnemonicNamesItsRoot) {
    // Each value must already exist in the machine's registry. A missing key fails with the
    // message below, and the reference value must be non-empty.
    const RootCase cases[] = {
        {"HKLM", HKEY_LOCAL_MACHINE, "Software\\Microsoft\\Windows\\CurrentVersion",
         "ProgramFilesDir"},
        {"HKCR", HKEY_CLASSES_ROOT, ".htm", "Content Type"},
        {"HKCU", HKEY_CURRENT_USER, kTestKey, "Page"},
        {"HKUS", HKEY_USERS,
         ".Default\\Software\\Microsoft\\Windows\\CurrentVersion\\Explorer\\Shell Folders",
         "AppData"},
        {"HKCC", HKEY_CURRENT_CONFIG, "Software\\Fonts", "FONTS.FON"},
    };
    for (const RootCase& c : cases) {
        SCOPED_TRACE(c.mnemonic);
        // The length is one short of the buffer and the buffer starts zeroed, so a value stored
        // without a terminating NUL still reads as a terminated string.
        char stored[MAX_PATH] = "";
        DWORD length = sizeof stored - 1;
        HKEY key;
        ASSERT_EQ(RegOpenKeyExA(c.root, c.keyPath, 0, KEY_READ, &key), ERROR_SUCCESS)
            << "the prefix lacks " << c.keyPath;
        LONG read = RegQueryValueExA(key, c.valueName, NULL, NULL, (BYTE*)stored, &length);
        RegCloseKey(key);
        ASSERT_EQ(read, ERROR_SUCCESS);
        // An empty reference would match a resolver that read nothing.
        ASSERT_NE(stored[0], 0);

        std::string link =
            std::string("reg://") + c.mnemonic + "\\" + c.keyPath + "\\" + c.valueName;
        String text;
        EXPECT_TRUE(ResolveRegistryLink(String(link.c_str()), text));
        EXPECT_STREQ(text.c_str(), stored);
    }
}

struct LoadCase {
    HKEY root;
    const char* path;
    int result;
    DWORD type; // of the value loaded; 0: none
    std::string bytes;
};

TEST_F(RegistryLinkTest, LoadFromPathReportsWhereItStopped) {
    // A path needs a root, a key part and a non-empty name, or the load gives kBadPathOrKeyInfo. A
    // missing key gives kKeyNotOpened and a missing value kValueNotRead. REG_NONE is reported as
    // kLoaded, yet, like every failure, it leaves value null and name empty.
    const LoadCase cases[] = {
        {HKEY_CURRENT_USER, "Software\\ReglinkTest\\Page", RegistryNode::kLoaded, REG_SZ, kPage},
        {HKEY_CURRENT_USER, "Software\\ReglinkTest\\Number", RegistryNode::kLoaded, REG_DWORD,
         B("\x2a\x00\x00\x00")},
        {HKEY_CURRENT_USER, "Software\\ReglinkTest\\Bytes", RegistryNode::kLoaded, REG_BINARY,
         B("\x01\x00\xff")},
        {HKEY_CURRENT_USER, "Software\\ReglinkTest\\List", RegistryNode::kLoaded, REG_MULTI_SZ,
         B("a\0b\0\0")},
        {HKEY_CURRENT_USER, "Software\\ReglinkTest\\None", RegistryNode::kLoaded, 0, ""},
        {NULL, "Software\\ReglinkTest\\Page", RegistryNode::kBadPathOrKeyInfo, 0, ""},
        {HKEY_CURRENT_USER, "Page", RegistryNode::kBadPathOrKeyInfo, 0, ""},
        {HKEY_CURRENT_USER, "\\Page", RegistryNode::kBadPathOrKeyInfo, 0, ""},
        {HKEY_CURRENT_USER, "Software\\ReglinkTest\\", RegistryNode::kBadPathOrKeyInfo, 0, ""},
        {HKEY_CURRENT_USER, "Software\\ReglinkTest\\Nowhere\\Page", RegistryNode::kKeyNotOpened, 0,
         ""},
        {HKEY_CURRENT_USER, "Software\\ReglinkTest\\Missing", RegistryNode::kValueNotRead, 0, ""},
    };
    for (const LoadCase& c : cases) {
        SCOPED_TRACE(c.path);
        RegistryNode node;
        EXPECT_EQ(node.LoadFromPath(c.root, String(c.path)), c.result);
        if (!c.type) {
            EXPECT_EQ(node.value, nullptr);
            EXPECT_TRUE(node.name.IsEmpty());
            continue;
        }
        ASSERT_NE(node.value, nullptr);
        EXPECT_EQ(node.value->type, c.type);
        std::unique_ptr<RegistryValue> expected(
            CreateRegistryValue(c.type, (const unsigned char*)c.bytes.data(), c.bytes.size()));
        EXPECT_TRUE(node.value->Equals(*expected)) << Content(*node.value);
        // The name kept is the text after the path's last backslash.
        EXPECT_STREQ(node.name.c_str(), strrchr(c.path, '\\') + 1);
    }
}

// What the value named `g_growName` of `g_growKey` becomes between the size
// query and the read.
static HKEY g_growKey;
static const char* g_growName;
static std::string g_grownTo;

// Answers the key-info query truthfully, so the node sizes its buffer from the old longest value.
// It then rewrites the value larger before the node's value read. Globals carry the target because
// this signature has no context parameter.
static LONG WINAPI QueryInfoThenGrow(HKEY key, LPSTR keyClass, LPDWORD classLength,
                                     LPDWORD reserved, LPDWORD subKeys, LPDWORD subKeyLength,
                                     LPDWORD classLengthMax, LPDWORD values, LPDWORD nameLength,
                                     LPDWORD valueLength, LPDWORD descriptorLength,
                                     PFILETIME written) {
    LONG result = RegQueryInfoKeyA(key, keyClass, classLength, reserved, subKeys, subKeyLength,
                                   classLengthMax, values, nameLength, valueLength,
                                   descriptorLength, written);
    SetValue(g_growKey, g_growName, REG_SZ, g_grownTo);
    return result;
}

// Fails every key-info query and fills in no output.
static LONG WINAPI FailQueryInfo(HKEY, LPSTR, LPDWORD, LPDWORD, LPDWORD, LPDWORD, LPDWORD, LPDWORD,
                                 LPDWORD, LPDWORD, LPDWORD, PFILETIME) {
    return ERROR_ACCESS_DENIED;
}

// A read that reports more data than the buffer it was given could hold.
static LONG WINAPI QueryValueOverclaiming(HKEY key, LPCSTR name, LPDWORD reserved, LPDWORD type,
                                          LPBYTE data, LPDWORD length) {
    // The read itself goes through unchanged; only the reported length is raised, by 100 bytes.
    LONG result = RegQueryValueExA(key, name, reserved, type, data, length);
    *length += 100;
    return result;
}

TEST_F(RegistryLinkTest, ValueGrownSinceTheSizeQueryIsNotRead) {
    // Reopens the "Lonely" key that SetUp made, so its value can be rewritten during the load.
    HKEY lonely = CreateKey(m_hKey, "Lonely");
    // Page grows to 1001 bytes and Lonely's Empty from 0 to 6, each beyond the longest value its
    // key reported at the size query.
    const struct {
        HKEY key;
        const char* path;
        const char* name;
        std::string grownTo;
    } cases[] = {
        {m_hKey, "Software\\ReglinkTest\\Page", "Page", std::string(1000, 'x') + '\0'},
        // From nothing: the longest value of the key was 0 bytes.
        {lonely, "Software\\ReglinkTest\\Lonely\\Empty", "Empty", B("grown\0")},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.path);
        g_growKey = c.key;
        g_growName = c.name;
        g_grownTo = c.grownTo;
        // The two calls are the node's key-info query and its value read; only the first is
        // replaced here.
        RegistryReadCalls calls = {QueryInfoThenGrow, RegQueryValueExA};
        RegistryNode node(calls);
        EXPECT_EQ(node.LoadFromPath(HKEY_CURRENT_USER, String(c.path)),
                  RegistryNode::kValueNotRead);
        EXPECT_EQ(node.value, nullptr);
        EXPECT_TRUE(node.name.IsEmpty());

        // The value did grow: read again, it loads whole.
        RegistryNode again;
        // A node with the default calls then loads the grown value in full.
        EXPECT_EQ(again.LoadFromPath(HKEY_CURRENT_USER, String(c.path)), RegistryNode::kLoaded);
        String text;
        EXPECT_TRUE(again.GetStringValue(text));
        // The text from GetStringValue has no terminator, so one is added before comparing with
        // the stored bytes.
        EXPECT_EQ(std::string(text.c_str()) + '\0', c.grownTo);
    }
    RegCloseKey(lonely);
}

TEST_F(RegistryLinkTest, UnreliableReadsLeaveTheNodeEmpty) {
    const struct {
        RegistryReadCalls calls;
        int result;
    } cases[] = {
        {{FailQueryInfo, RegQueryValueExA}, RegistryNode::kBadPathOrKeyInfo},
        {{RegQueryInfoKeyA, QueryValueOverclaiming}, RegistryNode::kValueNotRead},
    };
    for (const auto& c : cases) {
        // The expected result code labels each case in failure output.
        SCOPED_TRACE(c.result);
        // A failed key-info query gives the same code as a malformed path, and an overclaiming
        // read the same as a missing value. Either way, GetStringValue fails and clears the text.
        RegistryNode node(c.calls);
        EXPECT_EQ(node.LoadFromPath(HKEY_CURRENT_USER, String("Software\\ReglinkTest\\Page")),
                  c.result);
        EXPECT_EQ(node.value, nullptr);
        String text("stale");
        EXPECT_FALSE(node.GetStringValue(text));
        EXPECT_TRUE(text.IsEmpty());
    }
}

TEST_F(RegistryLinkTest, KeyWithoutReadAccessDoesNotResolve) {
    if (IsWin9x())
        GTEST_SKIP() << "Windows 95/98/Me registry keys carry no security";
    HKEY locked = CreateKey(m_hKey, "Locked");
    SetValue(locked, "Url", REG_SZ, B("http://locked/\0"));
    // An empty DACL grants nobody anything.
    SECURITY_DESCRIPTOR closed;
    ACL acl;
    ASSERT_TRUE(InitializeSecurityDescriptor(&closed, SECURITY_DESCRIPTOR_REVISION));
    ASSERT_TRUE(InitializeAcl(&acl, sizeof acl, ACL_REVISION));
    ASSERT_TRUE(SetSecurityDescriptorDacl(&closed, TRUE, &acl, FALSE));
    ASSERT_EQ(RegSetKeySecurity(locked, DACL_SECURITY_INFORMATION, &closed), ERROR_SUCCESS);
    RegCloseKey(locked);

    // Skips the test when the platform opens the key despite the empty DACL, since the resolver
    // could then read the value.
    HKEY probe;
    LONG opened = RegOpenKeyExA(m_hKey, "Locked", 0, KEY_READ, &probe);
    if (opened == ERROR_SUCCESS) {
        RegCloseKey(probe);
        GTEST_SKIP() << "this platform opens the key for reading despite its empty DACL";
    }
    EXPECT_EQ(opened, ERROR_ACCESS_DENIED);
    RegistryNode node;
    // Unlike a missing value, the locked key is expected to stop the load when the key is opened.
    EXPECT_EQ(node.LoadFromPath(HKEY_CURRENT_USER, String("Software\\ReglinkTest\\Locked\\Url")),
              RegistryNode::kKeyNotOpened);
    String text("stale");
    // The failed resolution clears the text rather than leaving "stale".
    EXPECT_FALSE(ResolveRegistryLink(String(kLinkBase) + "Locked\\Url", text));
    EXPECT_TRUE(text.IsEmpty());
}
