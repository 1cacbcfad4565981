#include "checks/FileVersion.h"

#include "win/Scoped.h"
#include "win/SystemLibrary.h"

// version.dll is not one of the DLLs Windows always takes from the system
// directory, so it is loaded from there by its full path, never imported.
typedef DWORD(WINAPI* GetFileVersionInfoSizeFunction)(LPCSTR, LPDWORD);
typedef BOOL(WINAPI* GetFileVersionInfoFunction)(LPCSTR, DWORD, DWORD, LPVOID);
typedef BOOL(WINAPI* VerQueryValueFunction)(LPCVOID, LPCSTR, LPVOID*, PUINT);

struct VersionFunctions {
    GetFileVersionInfoSizeFunction getSize;
    GetFileVersionInfoFunction getInfo;
    VerQueryValueFunction queryValue;
};

static bool LoadVersionFunctions(VersionFunctions& functions) {
    static HMODULE s_hVersion = NULL;
    if (!s_hVersion)
        s_hVersion = LoadSystemLibrary("version.dll");
    if (!s_hVersion)
        return false;
    functions.getSize =
        ModuleFunction<GetFileVersionInfoSizeFunction>(s_hVersion, "GetFileVersionInfoSizeA");
    functions.getInfo =
        ModuleFunction<GetFileVersionInfoFunction>(s_hVersion, "GetFileVersionInfoA");
    functions.queryValue = ModuleFunction<VerQueryValueFunction>(s_hVersion, "VerQueryValueA");
    return functions.getSize && functions.getInfo && functions.queryValue;
}

HRESULT HResultFromLastError() {
    LONG error = (LONG)GetLastError();
    if (error > 0)
        return (HRESULT)(((DWORD)error & 0xFFFF) | 0x80070000);
    if (error < 0)
        return (HRESULT)error;
    return E_FAIL;
}

HRESULT ReadFixedFileInfo(const char* path, VS_FIXEDFILEINFO& out) {
    VersionFunctions version;
    if (!LoadVersionFunctions(version)) {
        SetLastError(ERROR_MOD_NOT_FOUND);
        return HResultFromLastError();
    }
    DWORD handle = 0;
    DWORD size = version.getSize(path, &handle);
    if (size == 0)
        return HResultFromLastError();
    ScopedHeapBlock block(size);
    if (!block.Get()) {
        SetLastError(ERROR_NOT_ENOUGH_MEMORY);
        return HResultFromLastError();
    }
    if (!version.getInfo(path, handle, size, block.Get()))
        return HResultFromLastError();
    void* info = NULL;
    UINT length = 0;
    if (!version.queryValue(block.Get(), "\\", &info, &length))
        return HResultFromLastError();
    // The resource comes from a file and may be damaged: a root block shorter
    // than the record would have us copy bytes that are not part of it.
    if (!info || length < sizeof out) {
        SetLastError(ERROR_INVALID_DATA);
        return HResultFromLastError();
    }
    CopyMemory(&out, info, sizeof out);
    return S_OK;
}
