#ifndef CHECKS_FILEVERSION_H
#define CHECKS_FILEVERSION_H

#include <windows.h>

// The calling thread's last Win32 error as an HRESULT, always negative:
// a positive error e gives HRESULT_FROM_WIN32(e), a negative value is already
// an HRESULT and comes back unchanged, and 0 gives E_FAIL.
HRESULT HResultFromLastError();

// Copies the fixed file information of the version resource of `path` into
// `out` and returns 0. On failure returns HResultFromLastError() and leaves
// `out` untouched.
HRESULT ReadFixedFileInfo(const char* path, VS_FIXEDFILEINFO& out);

#endif
