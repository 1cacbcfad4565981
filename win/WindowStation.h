#ifndef WIN_WINDOWSTATION_H
#define WIN_WINDOWSTATION_H

// Whether the windows of this process can be seen, and so answered: false
// only when the process runs on a window station without a visible desktop,
// as a service's programs do. Windows 95/98/Me, which have one visible
// desktop and may lack the calls, and any question the system cannot
// answer, give true.
bool WindowStationIsVisible();

#endif
