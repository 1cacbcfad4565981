#ifndef WIN_WORKAREA_H
#define WIN_WORKAREA_H

#include <windows.h>

// The work area (the screen less the task bar) of the monitor that holds
// most of `window`. Windows 95 and NT 4 know one monitor only: there, and
// whenever the monitor cannot be asked, the primary monitor's.
RECT WorkAreaOf(HWND window);

#endif
