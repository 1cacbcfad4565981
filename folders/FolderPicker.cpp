/*
 * Shows the shell's folder picker and turns the chosen item into an ANSI path. BrowseForFolder
 * sets the picker up with BrowseCallback, which selects ExtractLocation when the picker opens and
 * shows each selection's path as status text. The chosen item list belongs to the shell's
 * allocator, which ScopedShellMalloc obtains first and releases on every return.
 */
#include "folders/FolderPicker.h"

#include "folders/AnsiPath.h"
#include "folders/ExtractionFolder.h"
#include "win/SystemLibrary.h"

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

int BrowseForFolder(HWND owner, const char* title, UINT flags, String& folder) {
    ScopedShellMalloc shellMalloc;
    // Without the allocator the returned item list could not be freed, so the picker is not shown
    // at all.
    if (!shellMalloc.Get())
        return FolderNotChosen;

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
        return FolderNotChosen;

    // The wide path shows a name outside the ANSI code page, which the ANSI
    // call would garble. The shell of Windows 95 may lack the wide call: it is
    // looked up, not imported, and the ANSI call serves where it fails.
    typedef BOOL(WINAPI * PathFromItemW)(LPCITEMIDLIST, LPWSTR);
    PathFromItemW pathFromItemW =
        ModuleFunction<PathFromItemW>(GetModuleHandleA("shell32.dll"), "SHGetPathFromIDListW");
    wchar_t widePath[MAX_PATH];
    char path[MAX_PATH];
    int result = FolderChosen;
    // An empty wide path counts as failure, so the ANSI call is tried next. When that also yields
    // nothing, the message box follows.
    if (pathFromItemW && pathFromItemW(chosen, widePath) && widePath[0]) {
        if (!AnsiPathFromWide(widePath, folder))
            result = FolderNameUnusable;
    } else if (SHGetPathFromIDListA(chosen, path) && path[0]) {
        folder = path;
    } else {
        result = FolderNotChosen;
    }
    // Freed on each of the three outcomes, before the message box is shown.
    shellMalloc.Get()->Free(chosen);
    if (result == FolderNotChosen)
        MessageBoxA(owner, CouldNotFindDirectoryMessage, NULL, MB_OK | MB_ICONERROR);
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
