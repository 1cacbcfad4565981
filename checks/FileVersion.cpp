#include "checks/FileVersion.h"

#include "win/Scoped.h"

HRESULT HResultFromLastError() {
    LONG error = (LONG)GetLastError();
    if (error > 0)
        return (HRESULT)(((DWORD)error & 0xFFFF) | 0x80070000);
    if (error < 0)
        return (HRESULT)error;
    return E_FAIL;
}

HRESULT ReadFixedFileInfo(const char* path, VS_FIXEDFILEINFO& out) {
    DWORD handle = 0;
    DWORD size = GetFileVersionInfoSizeA(path, &handle);
    if (size == 0)
        return HResultFromLastError();
    ScopedHeapBlock block(size);
    if (!block.Get()) {
        SetLastError(ERROR_NOT_ENOUGH_MEMORY);
        return HResultFromLastError();
    }
    if (!GetFileVersionInfoA(path, handle, size, block.Get()))
        return HResultFromLastError();
    void* info = NULL;
    UINT length = 0;
    if (!VerQueryValueA(block.Get(), "\\", &info, &length))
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
