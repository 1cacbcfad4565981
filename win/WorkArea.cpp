#include "win/WorkArea.h"

#include "win/SystemLibrary.h"

typedef HMONITOR(WINAPI* MonitorFromWindowFunction)(HWND, DWORD);
typedef BOOL(WINAPI* GetMonitorInfoFunction)(HMONITOR, MONITORINFO*);

RECT WorkAreaOf(HWND window) {
    RECT area = {0, 0, GetSystemMetrics(SM_CXSCREEN), GetSystemMetrics(SM_CYSCREEN)};
    SystemParametersInfoA(SPI_GETWORKAREA, 0, &area, 0);
    // Looked up, not imported: Windows 95 and NT 4 lack both, and a missing
    // import would stop the launcher from starting there at all.
    HMODULE user = GetModuleHandleA("user32.dll");
    MonitorFromWindowFunction monitorFromWindow =
        ModuleFunction<MonitorFromWindowFunction>(user, "MonitorFromWindow");
    GetMonitorInfoFunction getMonitorInfo =
        ModuleFunction<GetMonitorInfoFunction>(user, "GetMonitorInfoA");
    MONITORINFO monitor;
    monitor.cbSize = sizeof monitor;
    if (monitorFromWindow && getMonitorInfo &&
        getMonitorInfo(monitorFromWindow(window, MONITOR_DEFAULTTOPRIMARY), &monitor))
        area = monitor.rcWork;
    return area;
}
