#include "win/WindowStation.h"

#include "win/Platform.h"
#include "win/SystemLibrary.h"

typedef HWINSTA(WINAPI* GetProcessWindowStationFunction)(void);
typedef BOOL(WINAPI* GetUserObjectInformationFunction)(HANDLE, int, void*, DWORD, DWORD*);

bool WindowStationIsVisible() {
    // Windows 95/98/Me have one desktop, always seen. The calls are looked
    // up, not imported: an import user32 lacks would keep the launcher from
    // starting at all.
    if (!IsWindowsNT())
        return true;
    HMODULE user = GetModuleHandleA("user32.dll");
    GetProcessWindowStationFunction getStation =
        ModuleFunction<GetProcessWindowStationFunction>(user, "GetProcessWindowStation");
    GetUserObjectInformationFunction getInformation =
        ModuleFunction<GetUserObjectInformationFunction>(user, "GetUserObjectInformationA");
    if (!getStation || !getInformation)
        return true;
    // The station's handle belongs to the process: it is not closed.
    HWINSTA station = getStation();
    USEROBJECTFLAGS flags;
    if (!station || !getInformation(station, UOI_FLAGS, &flags, sizeof flags, NULL))
        return true;
    return (flags.dwFlags & WSF_VISIBLE) != 0;
}
