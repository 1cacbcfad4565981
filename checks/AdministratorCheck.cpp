#include "checks/AdministratorCheck.h"

#include "win/Platform.h"
#include "win/Scoped.h"

// Size of the user name buffer, in characters.
static const DWORD kUserNameLength = 500;
// First sizes of the account lookup buffers; they grow when the lookup asks.
static const DWORD kFirstSidSize = 128;
static const DWORD kFirstDomainLength = 16;

namespace {

// A token opened through the queries, closed through them too.
class ScopedToken {
public:
    explicit ScopedToken(const TokenQueries& queries) : m_queries(queries), m_hToken(NULL) {}
    ~ScopedToken() {
        if (m_hToken)
            m_queries.closeHandle(m_hToken);
    }
    HANDLE Get() const { return m_hToken; }
    HANDLE* Receive() { return &m_hToken; }

private:
    ScopedToken(const ScopedToken&);
    ScopedToken& operator=(const ScopedToken&);
    const TokenQueries& m_queries;
    HANDLE m_hToken;
};

// A security identifier made by AllocateAndInitializeSid.
class ScopedSid {
public:
    ScopedSid() : m_pSid(NULL) {}
    ~ScopedSid() {
        if (m_pSid)
            FreeSid(m_pSid);
    }
    PSID Get() const { return m_pSid; }
    PSID* Receive() { return &m_pSid; }

private:
    ScopedSid(const ScopedSid&);
    ScopedSid& operator=(const ScopedSid&);
    PSID m_pSid;
};

} // namespace

// The thread's token while it impersonates, the process's token otherwise.
static bool OpenUserToken(const TokenQueries& queries, ScopedToken& token) {
    // OpenAsSelf FALSE: the right to open the token is judged by the
    // thread's current, possibly impersonated, context.
    if (queries.openThreadToken(GetCurrentThread(), TOKEN_QUERY, FALSE, token.Receive()))
        return true;
    *token.Receive() = NULL;
    if (GetLastError() != ERROR_NO_TOKEN)
        return false;
    if (queries.openProcessToken(GetCurrentProcess(), TOKEN_QUERY, token.Receive()))
        return true;
    *token.Receive() = NULL;
    return false;
}

// One record of the token, in `record`: the size an empty call reports,
// rounded up to whole DWORDs, then the record itself. False when that call
// does not fail for want of a buffer, or reports less than the record's
// fixed part, or the record cannot be read.
static bool ReadTokenRecord(const TokenQueries& queries, HANDLE token,
                            TOKEN_INFORMATION_CLASS infoClass, DWORD fixedSize,
                            ScopedHeapBlock& record) {
    DWORD reported = 0;
    if (queries.getTokenInformation(token, infoClass, NULL, 0, &reported))
        return false;
    if (GetLastError() != ERROR_INSUFFICIENT_BUFFER)
        return false;
    if (reported < fixedSize || reported > MAXDWORD - 3)
        return false;
    DWORD size = (reported + 3) & ~(DWORD)3;
    DWORD returned = 0;
    return record.Resize(size) &&
           queries.getTokenInformation(token, infoClass, record.Get(), size, &returned);
}

static bool ListsAdministrators(const TOKEN_GROUPS& groups, PSID administrators) {
    // Attributes are not looked at: a deny-only or disabled entry still
    // shows membership.
    for (DWORD i = 0; i < groups.GroupCount; ++i) {
        if (EqualSid(groups.Groups[i].Sid, administrators))
            return true;
    }
    return false;
}

// Whether `userName`, looked up on the local system first, is the account
// `tokenUser`. False in `answered` when the lookup fails: a name that cannot
// be resolved says nothing about the user's rights.
static bool IsTokenAccount(const TokenQueries& queries, const char* userName, PSID tokenUser,
                           bool& answered) {
    answered = false;
    DWORD sidCapacity = kFirstSidSize;
    DWORD domainCapacity = kFirstDomainLength;
    ScopedHeapBlock sid(sidCapacity);
    ScopedHeapBlock domain(domainCapacity);
    if (!sid.Get() || !domain.Get())
        return false;
    for (;;) {
        DWORD sidSize = sidCapacity;
        DWORD domainLength = domainCapacity;
        SID_NAME_USE use;
        if (queries.lookupAccountName(NULL, userName, sid.Get(), &sidSize, (char*)domain.Get(),
                                      &domainLength, &use))
            break;
        if (GetLastError() != ERROR_INSUFFICIENT_BUFFER)
            return false;
        // A lookup that wants no more room than it had would fail the same
        // way forever.
        if (sidSize <= sidCapacity && domainLength <= domainCapacity)
            return false;
        if (sidSize > sidCapacity) {
            if (!sid.Resize(sidSize))
                return false;
            sidCapacity = sidSize;
        }
        if (domainLength > domainCapacity) {
            if (!domain.Resize(domainLength))
                return false;
            domainCapacity = domainLength;
        }
    }
    answered = true;
    return EqualSid(sid.Get(), tokenUser) != FALSE;
}

bool CheckAdministratorRights(bool& isAdministrator) {
    return CheckAdministratorRights(kSystemTokenQueries, isAdministrator);
}

bool CheckAdministratorRights(const TokenQueries& queries, bool& isAdministrator) {
    // Windows 95, 98 and Me have no notion of rights: everyone may install.
    isAdministrator = true;
    if (!IsWindowsNT())
        return true;
    isAdministrator = false;

    ScopedToken token(queries);
    if (!OpenUserToken(queries, token))
        return false;

    ScopedHeapBlock user(1);
    ScopedHeapBlock groups(1);
    if (!ReadTokenRecord(queries, token.Get(), TokenUser, sizeof(TOKEN_USER), user) ||
        !ReadTokenRecord(queries, token.Get(), TokenGroups, FIELD_OFFSET(TOKEN_GROUPS, Groups),
                         groups))
        return false;

    SID_IDENTIFIER_AUTHORITY ntAuthority = {SECURITY_NT_AUTHORITY};
    ScopedSid administrators;
    if (!AllocateAndInitializeSid(&ntAuthority, 2, SECURITY_BUILTIN_DOMAIN_RID,
                                  DOMAIN_ALIAS_RID_ADMINS, 0, 0, 0, 0, 0, 0,
                                  administrators.Receive()))
        return false;
    bool member = ListsAdministrators(*(const TOKEN_GROUPS*)groups.Get(), administrators.Get());

    char userName[kUserNameLength];
    DWORD userNameLength = kUserNameLength;
    if (!queries.getUserName(userName, &userNameLength))
        return false;

    bool answered = false;
    bool sameAccount =
        IsTokenAccount(queries, userName, ((const TOKEN_USER*)user.Get())->User.Sid, answered);
    if (!answered)
        return false;
    isAdministrator = member && sameAccount;
    return true;
}
