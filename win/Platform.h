#ifndef WIN_PLATFORM_H
#define WIN_PLATFORM_H

// Whether the system is of the Windows NT family. Windows 95/98/Me differ
// where the launcher cares: their wide calls are stubs, their folders cannot
// be opened, their restart records live in wininit.ini.
bool IsWindowsNT();

#endif
