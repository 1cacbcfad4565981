/*
 * Binds the token queries to the real Win32 calls.
 */
#include "checks/TokenQueries.h"

const TokenQueries kSystemTokenQueries = {
    OpenThreadToken, OpenProcessToken,   GetTokenInformation,
    GetUserNameA,    LookupAccountNameA, CloseHandle,
};
