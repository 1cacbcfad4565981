/*
 * Reads the system family from GetVersion.
 */
#include "win/Platform.h"

#include <windows.h>

bool IsWindowsNT() {
    // GetVersion sets its top bit on Windows 95/98/Me.
    return (GetVersion() & 0x80000000) == 0;
}
