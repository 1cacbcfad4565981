#ifndef CHECKS_ADMINISTRATORCHECK_H
#define CHECKS_ADMINISTRATORCHECK_H

#include "checks/TokenQueries.h"

// Whether the current user is an administrator. Returns true with
// `isAdministrator` set when the question could be answered, false with
// `isAdministrator` false when it could not. On Windows 95, 98 and Me every
// user is an administrator. On the NT family the user's token (the thread's
// impersonation token when there is one) must list the Administrators group,
// in whatever state, and the user's logon name must resolve to that token's
// own user.
bool CheckAdministratorRights(bool& isAdministrator);

// The same, with the token and account questions answered by `queries`.
bool CheckAdministratorRights(const TokenQueries& queries, bool& isAdministrator);

#endif
