#ifndef CHECKS_TOKENQUERIES_H
#define CHECKS_TOKENQUERIES_H

#include <windows.h>

// The questions about the user's token and account that the administrator
// check asks the system, with the signatures of the Win32 calls that answer
// them. Gathered in one place so that tests can play users that the test
// machine does not have.
struct TokenQueries {
    BOOL(WINAPI* openThreadToken)(HANDLE thread, DWORD access, BOOL openAsSelf, HANDLE* token);
    BOOL(WINAPI* openProcessToken)(HANDLE process, DWORD access, HANDLE* token);
    BOOL(WINAPI* getTokenInformation)
    (HANDLE token, TOKEN_INFORMATION_CLASS infoClass, void* info, DWORD length,
     DWORD* returnedLength);
    BOOL(WINAPI* getUserName)(char* buffer, DWORD* length);
    BOOL(WINAPI* lookupAccountName)
    (const char* systemName, const char* accountName, PSID sid, DWORD* sidSize, char* domain,
     DWORD* domainLength, SID_NAME_USE* use);
    // Closes the tokens that the two open calls give.
    BOOL(WINAPI* closeHandle)(HANDLE handle);
};

// The system's own answers: OpenThreadToken, OpenProcessToken,
// GetTokenInformation, GetUserNameA, LookupAccountNameA and CloseHandle.
extern const TokenQueries kSystemTokenQueries;

#endif
