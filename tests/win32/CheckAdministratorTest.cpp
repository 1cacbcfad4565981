// The administrator check. Wine's user is always an administrator, so the
// other users are played through the check's token queries: each case below
// sets up what the system would answer and looks at what the check concludes
// and what it left open.
#include "checks/AdministratorCheck.h"

#include <gtest/gtest.h>
#include <windows.h>

#include <string.h>
#include <initializer_list>
#include <string>
#include <utility>
#include <vector>

// Gives (DWORD)-1 when GetVersionExA fails, which matches neither platform id, so both the NT-only
// and the 9x-only tests skip.
static DWORD PlatformId() {
    OSVERSIONINFOA info = {};
    info.dwOSVersionInfoSize = sizeof info;
    return GetVersionExA(&info) ? info.dwPlatformId : (DWORD)-1;
}

// A bare if, so GTEST_SKIP returns from the test body at once; it goes first in a test.
#define REQUIRE_NT_FAMILY()                                                                        \
    if (PlatformId() != VER_PLATFORM_WIN32_NT)                                                     \
    GTEST_SKIP() << "NT family only"

// Busy blocks on the process heap, where the check's buffers and the
// Administrators identifier live.
static size_t ProcessHeapBlocks() {
    HANDLE heap = GetProcessHeap();
    size_t count = 0;
    PROCESS_HEAP_ENTRY entry = {};
    // HeapLock keeps other threads from changing the heap mid-walk; the zeroed entry, lpData NULL,
    // starts HeapWalk at the first block, and it returns FALSE once past the last. Only busy
    // blocks count, not free ones or region headers.
    HeapLock(heap);
    while (HeapWalk(heap, &entry)) {
        if (entry.wFlags & PROCESS_HEAP_ENTRY_BUSY)
            ++count;
    }
    HeapUnlock(heap);
    return count;
}

typedef std::vector<BYTE> SidBytes;

// Builds an identifier in a buffer sized by GetSidLengthRequired, 8 bytes plus 4 per
// sub-authority; `authority` fills the last of the six authority bytes. E.g. MakeSid(5, {32, 544})
// is S-1-5-32-544 in 16 bytes.
static SidBytes MakeSid(BYTE authority, std::initializer_list<DWORD> subAuthorities) {
    BYTE count = (BYTE)subAuthorities.size();
    SidBytes sid(GetSidLengthRequired(count));
    SID_IDENTIFIER_AUTHORITY identifierAuthority = {{0, 0, 0, 0, 0, authority}};
    InitializeSid(sid.data(), &identifierAuthority, count);
    DWORD index = 0;
    for (DWORD sub : subAuthorities)
        *GetSidSubAuthority(sid.data(), index++) = sub;
    return sid;
}

// BUILTIN\Administrators, BUILTIN\Users and Everyone; kAlice and kBob differ only in the last
// sub-authority, 1001 against 1002.
static const SidBytes kAdministrators = MakeSid(5, {32, 544});
static const SidBytes kUsers = MakeSid(5, {32, 545});
static const SidBytes kEveryone = MakeSid(1, {0});
static const SidBytes kAlice = MakeSid(5, {21, 7, 8, 9, 1001});
static const SidBytes kBob = MakeSid(5, {21, 7, 8, 9, 1002});

// Attributes 7 are SE_GROUP_MANDATORY, SE_GROUP_ENABLED_BY_DEFAULT and SE_GROUP_ENABLED; 15 adds
// SE_GROUP_OWNER.
struct FakeToken {
    SidBytes user;
    std::vector<std::pair<SidBytes, DWORD>> groups; // identifier, attributes
};

// How GetTokenInformation answers for one class: Normal sizes and fetches as the system does;
// Succeeds makes the size query report success with 0 bytes; OtherError fails it with
// ERROR_INVALID_PARAMETER; TooSmall reports 2 bytes, less than any record; FetchFails lets sizing
// work and refuses the fetch.
enum class Sizing { Normal, Succeeds, OtherError, TooSmall, FetchFails };

// Handle values only the fakes know; FakeCloseHandle accepts nothing else, so closing any other
// handle shows as a stray close.
static const HANDLE kThreadToken = (HANDLE)0x7100;
static const HANDLE kProcessToken = (HANDLE)0x7200;
// Only the first 8 fetches and lookups have their lengths kept; later ones are still counted.
static const int kMaxRecorded = 8;

// What the played system answers, and what the check asked of it. The
// answering functions allocate nothing, so the heap count sees only the check.
struct FakeSystem {
    // ERROR_NO_TOKEN is what the system says for a thread that does not impersonate; only that
    // error sends the check on to the process token, as RunCheck expects.
    DWORD threadError = ERROR_NO_TOKEN; // ERROR_SUCCESS: the thread impersonates
    bool processTokenOpens = true;
    FakeToken thread;
    FakeToken process = {kAlice, {{kEveryone, 7}, {kAdministrators, 15}, {kUsers, 7}}};
    Sizing userSizing = Sizing::Normal;
    Sizing groupsSizing = Sizing::Normal;
    bool userNameWorks = true;
    std::string userName = "alice";
    // "name resolves to another account" sets kBob here and expects the answer no.
    SidBytes account = kAlice; // what the user name resolves to
    std::string domain = "VM";
    DWORD lookupError = ERROR_SUCCESS; // fails with this when set
    DWORD lookupSidSize = 0;           // more room than the identifier needs
    bool lookupNeverFits = false;      // fails for want of room, asking for none

    // What the check asked: call counts, which fake tokens are open now, and whether every call
    // came with the expected arguments.
    int threadOpens = 0, processOpens = 0, closes = 0, strayCloses = 0;
    bool threadTokenOpen = false, processTokenOpen = false;
    bool openArgumentsRight = true;
    int fetches = 0;
    DWORD fetchLengths[kMaxRecorded] = {};
    int userNameCalls = 0;
    DWORD userNameRoom = 0;
    int lookups = 0;
    DWORD lookupSidRoom[kMaxRecorded] = {}, lookupDomainRoom[kMaxRecorded] = {};
    bool lookupArgumentsRight = true;
};

// The fakes take no context argument, so they reach the played system through this pointer, set
// only while a check runs and NULL otherwise.
static FakeSystem* g_fake;

static BOOL Fail(DWORD error) {
    SetLastError(error);
    return FALSE;
}

static BOOL WINAPI FakeOpenThreadToken(HANDLE thread, DWORD access, BOOL openAsSelf,
                                       HANDLE* token) {
    FakeSystem& fake = *g_fake;
    ++fake.threadOpens;
    // Any other thread, access or openAsSelf value clears openArgumentsRight, which RunCheck
    // expects to stay true.
    if (thread != GetCurrentThread() || access != TOKEN_QUERY || openAsSelf)
        fake.openArgumentsRight = false;
    if (fake.threadError != ERROR_SUCCESS) {
        *token = (HANDLE)0xBAD; // not a token: closing it would be a fault
        return Fail(fake.threadError);
    }
    fake.threadTokenOpen = true;
    *token = kThreadToken;
    return TRUE;
}

static BOOL WINAPI FakeOpenProcessToken(HANDLE process, DWORD access, HANDLE* token) {
    FakeSystem& fake = *g_fake;
    ++fake.processOpens;
    if (process != GetCurrentProcess() || access != TOKEN_QUERY)
        fake.openArgumentsRight = false;
    // On refusal the handle written is not kProcessToken, so closing it counts as a stray close.
    if (!fake.processTokenOpens) {
        *token = (HANDLE)0xBAD;
        return Fail(ERROR_ACCESS_DENIED);
    }
    fake.processTokenOpen = true;
    *token = kProcessToken;
    return TRUE;
}

static BOOL WINAPI FakeCloseHandle(HANDLE handle) {
    FakeSystem& fake = *g_fake;
    // A handle counts as open only when it is one of the two fake tokens and its flag is set; a
    // second close of the same token, or any other handle, fails with ERROR_INVALID_HANDLE and is
    // counted.
    bool* open = handle == kThreadToken    ? &fake.threadTokenOpen
                 : handle == kProcessToken ? &fake.processTokenOpen
                                           : NULL;
    if (!open || !*open) {
        ++fake.strayCloses;
        return Fail(ERROR_INVALID_HANDLE);
    }
    *open = false;
    ++fake.closes;
    return TRUE;
}

// Lays out TOKEN_USER or TOKEN_GROUPS as the system does: the fixed part,
// then the identifiers it points to. Returns the size needed.
static DWORD LayOut(const FakeToken& token, TOKEN_INFORMATION_CLASS infoClass, BYTE* out) {
    // TokenUser: the record, then the user's identifier right behind it, its pointer aiming into
    // the same buffer. With `out` NULL only the size is worked out; e.g. kAlice's five
    // sub-authorities take 28 bytes after the record.
    if (infoClass == TokenUser) {
        DWORD size = sizeof(TOKEN_USER) + (DWORD)token.user.size();
        if (out) {
            TOKEN_USER* user = (TOKEN_USER*)out;
            BYTE* sid = out + sizeof(TOKEN_USER);
            memcpy(sid, token.user.data(), token.user.size());
            user->User.Sid = sid;
            user->User.Attributes = 0;
        }
        return size;
    }
    // TokenGroups: the count and one SID_AND_ATTRIBUTES per group, then the identifiers back to
    // back; the default groups add 12 + 16 + 16 = 44 bytes after the array.
    DWORD count = (DWORD)token.groups.size();
    DWORD size = FIELD_OFFSET(TOKEN_GROUPS, Groups) + count * sizeof(SID_AND_ATTRIBUTES);
    BYTE* sid = out ? out + size : NULL;
    if (out)
        ((TOKEN_GROUPS*)out)->GroupCount = count;
    for (DWORD i = 0; i < count; ++i) {
        const SidBytes& bytes = token.groups[i].first;
        if (out) {
            memcpy(sid, bytes.data(), bytes.size());
            ((TOKEN_GROUPS*)out)->Groups[i].Sid = sid;
            ((TOKEN_GROUPS*)out)->Groups[i].Attributes = token.groups[i].second;
            sid += bytes.size();
        }
        size += (DWORD)bytes.size();
    }
    return size;
}

static BOOL WINAPI FakeGetTokenInformation(HANDLE handle, TOKEN_INFORMATION_CLASS infoClass,
                                           void* info, DWORD length, DWORD* returned) {
    FakeSystem& fake = *g_fake;
    bool threadToken = handle == kThreadToken && fake.threadTokenOpen;
    bool processToken = handle == kProcessToken && fake.processTokenOpen;
    // Only the two fake tokens while open, and only TokenUser and TokenGroups, are answered;
    // anything else fails as an invalid parameter.
    if ((!threadToken && !processToken) || (infoClass != TokenUser && infoClass != TokenGroups))
        return Fail(ERROR_INVALID_PARAMETER);
    const FakeToken& token = threadToken ? fake.thread : fake.process;
    Sizing sizing = infoClass == TokenUser ? fake.userSizing : fake.groupsSizing;
    // Two bytes more than the layout takes, so that the buffer must be rounded.
    DWORD needed = LayOut(token, infoClass, NULL) + 2;
    // A NULL buffer is the size query; with Normal it fails with ERROR_INSUFFICIENT_BUFFER and
    // reports `needed`, as the system does.
    if (!info) {
        if (sizing == Sizing::Succeeds) {
            *returned = 0;
            return TRUE;
        }
        if (sizing == Sizing::OtherError)
            return Fail(ERROR_INVALID_PARAMETER);
        *returned = sizing == Sizing::TooSmall ? 2 : needed;
        return Fail(ERROR_INSUFFICIENT_BUFFER);
    }
    // Every fetch's length is kept for RunCheck, which wants multiples of 4: if the layout is 36
    // bytes, `needed` is 38, and the check must offer 40 rather than 38.
    if (fake.fetches < kMaxRecorded)
        fake.fetchLengths[fake.fetches] = length;
    ++fake.fetches;
    // FetchFails refuses only after the length is recorded, so the buffer offered is still
    // checked.
    if (sizing == Sizing::FetchFails)
        return Fail(ERROR_ACCESS_DENIED);
    *returned = needed;
    if (length < needed)
        return Fail(ERROR_INSUFFICIENT_BUFFER);
    LayOut(token, infoClass, (BYTE*)info);
    return TRUE;
}

static BOOL WINAPI FakeGetUserName(char* buffer, DWORD* length) {
    FakeSystem& fake = *g_fake;
    ++fake.userNameCalls;
    // Records the room offered, which RunCheck expects to be 500; the size needed counts the
    // terminating NUL.
    fake.userNameRoom = *length;
    if (!fake.userNameWorks)
        return Fail(ERROR_ACCESS_DENIED);
    DWORD size = (DWORD)fake.userName.size() + 1;
    if (*length < size)
        return Fail(ERROR_INSUFFICIENT_BUFFER);
    memcpy(buffer, fake.userName.c_str(), size);
    *length = size;
    return TRUE;
}

static BOOL WINAPI FakeLookupAccountName(const char* systemName, const char* accountName, PSID sid,
                                         DWORD* sidSize, char* domain, DWORD* domainLength,
                                         SID_NAME_USE* use) {
    FakeSystem& fake = *g_fake;
    if (fake.lookups < kMaxRecorded) {
        fake.lookupSidRoom[fake.lookups] = *sidSize;
        fake.lookupDomainRoom[fake.lookups] = *domainLength;
    }
    // A check that keeps asking gets an answer that ends it; the count shows it.
    if (++fake.lookups > 100)
        return Fail(ERROR_NONE_MAPPED);
    if (systemName != NULL || strcmp(accountName, fake.userName.c_str()) != 0)
        fake.lookupArgumentsRight = false;
    if (fake.lookupError != ERROR_SUCCESS)
        return Fail(fake.lookupError);
    // Fails for want of room without writing new sizes, so a check that retries with the sizes it
    // gets back would ask again with the same room.
    if (fake.lookupNeverFits)
        return Fail(ERROR_INSUFFICIENT_BUFFER);
    DWORD sidNeeded = (DWORD)fake.account.size();
    if (fake.lookupSidSize > sidNeeded)
        sidNeeded = fake.lookupSidSize;
    DWORD domainNeeded = (DWORD)fake.domain.size() + 1;
    // When either buffer is short, both sizes needed are written back; e.g. a 40-character domain
    // asks for 41, and a lookupSidSize of 300 asks for 300 bytes.
    if (*sidSize < sidNeeded || *domainLength < domainNeeded) {
        *sidSize = sidNeeded;
        *domainLength = domainNeeded;
        return Fail(ERROR_INSUFFICIENT_BUFFER);
    }
    memcpy(sid, fake.account.data(), fake.account.size());
    memcpy(domain, fake.domain.c_str(), domainNeeded);
    *sidSize = (DWORD)fake.account.size();
    *domainLength = domainNeeded - 1;
    *use = SidTypeUser;
    return TRUE;
}

// The fakes in the order of TokenQueries' members, passed to CheckAdministratorRights in place of
// the system's calls.
static const TokenQueries kFakeQueries = {
    FakeOpenThreadToken, FakeOpenProcessToken,  FakeGetTokenInformation,
    FakeGetUserName,     FakeLookupAccountName, FakeCloseHandle,
};

// Runs the check against `fake` and checks what must hold whatever the
// answer: every token opened is closed, nothing else is closed, the heap
// holds as many blocks as before, and a question left open is no "yes".
static bool RunCheck(FakeSystem& fake, bool& isAdministrator) {
    // The process heap is shared with the system's own code, which allocates
    // lazily and from threads of its own. So the check runs on copies of the
    // fake until one run leaves the heap as it found it; a real leak leaves
    // blocks behind in every run.
    const FakeSystem original = fake;
    bool answered = false;
    bool heapKept = false;
    // Up to four runs, each on a fresh copy of the fake so the counts start at zero; the last
    // run's fake is the one checked below.
    for (int attempt = 0; attempt < 4 && !heapKept; ++attempt) {
        fake = original;
        g_fake = &fake;
        // Set before each run, so a check that leaves it untouched on an open question fails the
        // EXPECT_FALSE below.
        isAdministrator = true;
        size_t blocksBefore = ProcessHeapBlocks();
        answered = CheckAdministratorRights(kFakeQueries, isAdministrator);
        heapKept = ProcessHeapBlocks() == blocksBefore;
        g_fake = NULL;
    }

    EXPECT_TRUE(heapKept) << "heap blocks left behind";
    EXPECT_FALSE(fake.threadTokenOpen || fake.processTokenOpen) << "token left open";
    EXPECT_EQ(fake.strayCloses, 0);
    EXPECT_TRUE(fake.openArgumentsRight);
    EXPECT_TRUE(fake.lookupArgumentsRight);
    // The thread's token first; the process's only when the thread has none.
    EXPECT_EQ(fake.threadOpens, 1);
    // Any thread failure other than ERROR_NO_TOKEN, and any thread token that opens, must end the
    // check without the process token.
    EXPECT_EQ(fake.processOpens, fake.threadError == ERROR_NO_TOKEN ? 1 : 0);
    for (int i = 0; i < fake.fetches && i < kMaxRecorded; ++i)
        EXPECT_EQ(fake.fetchLengths[i] % 4, 0u) << "token buffer not rounded to DWORDs";
    // The room is checked only when the check asked for the user name at all.
    if (fake.userNameCalls) {
        EXPECT_EQ(fake.userNameRoom, 500u);
    }
    if (!answered) {
        EXPECT_FALSE(isAdministrator);
    }
    return answered;
}

// Each case changes the default fake, kAlice in Administrators, and states whether the check
// answers and what. Administrators for deny only, or with no attributes, still counts as yes:
// membership is expected whatever the group's attributes.
TEST(AdministratorCheck, PlayedUsers) {
    REQUIRE_NT_FAMILY();
    struct Case {
        const char* name;
        void (*setUp)(FakeSystem&);
        bool answered;
        bool administrator;
    } cases[] = {
        {"member of Administrators", [](FakeSystem&) {}, true, true},
        {"not a member",
         [](FakeSystem& f) {
             f.process.groups = {{kEveryone, 7}, {kUsers, 7}};
         },
         true, false},
        {"Administrators for deny only",
         [](FakeSystem& f) {
             f.process.groups = {{kEveryone, 7}, {kAdministrators, SE_GROUP_USE_FOR_DENY_ONLY}};
         },
         true, true},
        {"Administrators disabled",
         [](FakeSystem& f) {
             f.process.groups = {{kAdministrators, 0}};
         },
         true, true},
        {"no groups", [](FakeSystem& f) { f.process.groups.clear(); }, true, false},
        {"impersonating a member",
         [](FakeSystem& f) {
             f.threadError = ERROR_SUCCESS;
             f.thread = {kAlice, {{kAdministrators, 15}}};
             f.process = {kBob, {{kUsers, 7}}};
         },
         true, true},
        {"impersonating a non-member",
         [](FakeSystem& f) {
             f.threadError = ERROR_SUCCESS;
             f.thread = {kAlice, {{kUsers, 7}}};
         },
         true, false},
        {"thread token refused", [](FakeSystem& f) { f.threadError = ERROR_ACCESS_DENIED; }, false,
         false},
        {"process token refused", [](FakeSystem& f) { f.processTokenOpens = false; }, false, false},
        {"TokenUser sizing succeeds", [](FakeSystem& f) { f.userSizing = Sizing::Succeeds; }, false,
         false},
        {"TokenUser sizing reports less than the record",
         [](FakeSystem& f) { f.userSizing = Sizing::TooSmall; }, false, false},
        {"TokenUser fetch fails", [](FakeSystem& f) { f.userSizing = Sizing::FetchFails; }, false,
         false},
        {"TokenGroups sizing fails otherwise",
         [](FakeSystem& f) { f.groupsSizing = Sizing::OtherError; }, false, false},
        {"TokenGroups fetch fails", [](FakeSystem& f) { f.groupsSizing = Sizing::FetchFails; },
         false, false},
        {"no user name, member", [](FakeSystem& f) { f.userNameWorks = false; }, false, false},
        {"no user name, not a member",
         [](FakeSystem& f) {
             f.userNameWorks = false;
             f.process.groups = {{kUsers, 7}};
         },
         false, false},
        {"name resolves to another account", [](FakeSystem& f) { f.account = kBob; }, true, false},
        {"name resolves to no account", [](FakeSystem& f) { f.lookupError = ERROR_NONE_MAPPED; },
         false, false},
    };
    // Each case starts from a fresh FakeSystem; RunCheck sets isAdministrator before every run, so
    // its value here is overwritten.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        FakeSystem fake;
        c.setUp(fake);
        bool isAdministrator = false;
        EXPECT_EQ(RunCheck(fake, isAdministrator), c.answered);
        EXPECT_EQ(isAdministrator, c.administrator);
    }
}

// The first lookup offers 128 bytes of identifier and 16 characters of domain; the fake asks for
// 300 and 41, and the second lookup must offer exactly that.
TEST(AdministratorCheck, LookupGrowsItsBuffersToWhatItIsAskedFor) {
    REQUIRE_NT_FAMILY();
    FakeSystem fake;
    fake.lookupSidSize = 300;
    fake.domain = std::string(40, 'D');
    bool isAdministrator = false;
    EXPECT_TRUE(RunCheck(fake, isAdministrator));
    EXPECT_TRUE(isAdministrator);
    ASSERT_EQ(fake.lookups, 2);
    EXPECT_EQ(fake.lookupSidRoom[0], 128u);
    EXPECT_EQ(fake.lookupDomainRoom[0], 16u);
    EXPECT_EQ(fake.lookupSidRoom[1], 300u);
    EXPECT_EQ(fake.lookupDomainRoom[1], 41u);
}

// The fake never names a size, so the check must stop after one lookup and leave the question
// open.
TEST(AdministratorCheck, LookupThatNeverFitsEnds) {
    REQUIRE_NT_FAMILY();
    FakeSystem fake;
    fake.lookupNeverFits = true;
    bool isAdministrator = true;
    EXPECT_FALSE(RunCheck(fake, isAdministrator));
    EXPECT_EQ(fake.lookups, 1);
}

TEST(AdministratorCheck, WineUserIsAdministrator) {
    REQUIRE_NT_FAMILY();
    bool isAdministrator = false;
    EXPECT_TRUE(CheckAdministratorRights(isAdministrator));
    EXPECT_TRUE(isAdministrator);

    // With a thread token, that token is the one read.
    ASSERT_TRUE(ImpersonateSelf(SecurityImpersonation));
    isAdministrator = false;
    bool answered = CheckAdministratorRights(isAdministrator);
    // RevertToSelf comes before the expectations so the thread stops impersonating whatever they
    // find.
    RevertToSelf();
    EXPECT_TRUE(answered);
    EXPECT_TRUE(isAdministrator);
}

// On the 9x family the check answers yes without a single query: the sum of every counter must
// stay 0, and the overload without a table must agree.
TEST(AdministratorCheck, Windows9xUserIsAdministratorWithoutQuestions) {
    if (PlatformId() != VER_PLATFORM_WIN32_WINDOWS)
        GTEST_SKIP() << "Windows 95, 98 and Me only";
    FakeSystem fake;
    g_fake = &fake;
    bool isAdministrator = false;
    EXPECT_TRUE(CheckAdministratorRights(kFakeQueries, isAdministrator));
    g_fake = NULL;
    EXPECT_TRUE(isAdministrator);
    EXPECT_EQ(fake.threadOpens + fake.processOpens + fake.fetches + fake.userNameCalls +
                  fake.lookups + fake.closes + fake.strayCloses,
              0);

    isAdministrator = false;
    EXPECT_TRUE(CheckAdministratorRights(isAdministrator));
    EXPECT_TRUE(isAdministrator);
}

// Checks the counter RunCheck relies on: one HeapAlloc adds one busy block and HeapFree takes it
// away.
TEST(ProcessHeapBlocks, SeesABlockLeftBehind) {
    size_t before = ProcessHeapBlocks();
    void* block = HeapAlloc(GetProcessHeap(), 0, 24);
    ASSERT_NE(block, nullptr);
    EXPECT_EQ(ProcessHeapBlocks(), before + 1);
    HeapFree(GetProcessHeap(), 0, block);
    EXPECT_EQ(ProcessHeapBlocks(), before);
}
