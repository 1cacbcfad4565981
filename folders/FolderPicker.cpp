#include "folders/FolderPicker.h"

#include "folders/ExtractionFolder.h"

#include <shlobj.h>

static const char CouldNotFindDirectoryMessage[] = "Could not find directory";

// The shell's allocator, released when the scope ends.
class ScopedShellMalloc {
public:
    ScopedShellMalloc() : m_pMalloc(NULL) {
        if (FAILED(SHGetMalloc(&m_pMalloc)))
            m_pMalloc = NULL;
    }
    ~ScopedShellMalloc() {
        if (m_pMalloc)
            m_pMalloc->Release();
    }
    IMalloc* Get() const { return m_pMalloc; }

private:
    ScopedShellMalloc(const ScopedShellMalloc&);
    ScopedShellMalloc& operator=(const ScopedShellMalloc&);
    IMalloc* m_pMalloc;
};

String BrowseForFolder(HWND owner, const char* title, UINT flags) {
    String result;
    ScopedShellMalloc shellMalloc;
    if (!shellMalloc.Get())
        return result;

    char displayName[MAX_PATH];
    BROWSEINFOA info;
    ZeroMemory(&info, sizeof info);
    info.hwndOwner = owner;
    info.pidlRoot = NULL;
    info.pszDisplayName = displayName;
    info.lpszTitle = title;
    info.ulFlags = flags;
    info.lpfn = BrowseCallback;
    info.lParam = 0;
    LPITEMIDLIST chosen = SHBrowseForFolderA(&info);
    if (!chosen)
        return result;

    char path[MAX_PATH];
    BOOL resolved = SHGetPathFromIDListA(chosen, path);
    shellMalloc.Get()->Free(chosen);
    if (!resolved || !path[0]) {
        MessageBoxA(owner, CouldNotFindDirectoryMessage, NULL, MB_OK | MB_ICONERROR);
        return result;
    }
    result = path;
    return result;
}

int CALLBACK BrowseCallback(HWND picker, UINT message, LPARAM parameter, LPARAM) {
    if (message == BFFM_INITIALIZED) {
        if (!ExtractLocation.IsEmpty())
            SendMessageA(picker, BFFM_SETSELECTIONA, TRUE, (LPARAM)ExtractLocation.c_str());
    } else if (message == BFFM_SELCHANGED) {
        char path[MAX_PATH];
        if (SHGetPathFromIDListA((LPCITEMIDLIST)parameter, path))
            SendMessageA(picker, BFFM_SETSTATUSTEXTA, 0, (LPARAM)path);
    }
    return 0;
}
