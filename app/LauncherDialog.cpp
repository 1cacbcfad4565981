#include "app/LauncherDialog.h"

#include "app/LauncherResources.h"
#include "app/Prerequisites.h"
#include "app/RunSetup.h"
#include "app/WideText.h"
#include "folders/ExtractionFolder.h"
#include "folders/FolderPicker.h"
#include "win/Application.h"
#include "win/WaitCursor.h"

#include <shlobj.h>
#include <stdio.h>

static const COLORREF kKeyColour = RGB(0, 255, 0);
// The least time between two progress updates, in milliseconds.
static const DWORD kProgressInterval = 50;
// The message area shows four lines: a message with a name fits this.
static const int kShownMessageSize = 1024;
static const COLORREF kLinkColour = RGB(0, 128, 0);
static const COLORREF kLinkHoverColour = RGB(0, 192, 0);

// The greeting shows the launcher's own version, from its version resource,
// where the packer writes the product's: "A.B", then C and D unless zero
// (1.62.0.5027 reads "1.62.5027"). The fixed part has a place of its own in
// the resource: after the header's three words and the key
// "VS_VERSION_INFO" in UTF-16, aligned to 4 bytes, and it opens with its
// signature. Reading it there needs no version.dll.
static void FormatOwnVersion(wchar_t* text, int size) {
    const DWORD kFixedOffset = 40;
    WORD parts[4] = {0, 0, 0, 0};
    HINSTANCE module = Application::ResourceInstance();
    HRSRC found = FindResourceA(module, MAKEINTRESOURCEA(VS_VERSION_INFO), (LPCSTR)RT_VERSION);
    HGLOBAL loaded = found ? LoadResource(module, found) : NULL;
    const BYTE* data = loaded ? (const BYTE*)LockResource(loaded) : NULL;
    if (data && SizeofResource(module, found) >= kFixedOffset + sizeof(VS_FIXEDFILEINFO)) {
        const VS_FIXEDFILEINFO* fixed = (const VS_FIXEDFILEINFO*)(data + kFixedOffset);
        if (fixed->dwSignature == 0xFEEF04BD) {
            parts[0] = HIWORD(fixed->dwFileVersionMS);
            parts[1] = LOWORD(fixed->dwFileVersionMS);
            parts[2] = HIWORD(fixed->dwFileVersionLS);
            parts[3] = LOWORD(fixed->dwFileVersionLS);
        }
    }
    int used = _snwprintf(text, size, L"%u.%u", parts[0], parts[1]);
    for (int i = 2; i < 4; ++i)
        if (parts[i] && used > 0 && used < size)
            used += _snwprintf(text + used, size - used, L".%u", parts[i]);
    text[size - 1] = 0;
}

// The light Arial of the message and the link, `height` pixels high.
static HFONT CreateArial(int height, BYTE family) {
    return CreateFontA(height, 0, 0, 0, FW_LIGHT, FALSE, FALSE, FALSE, ANSI_CHARSET, 0, 0, 0,
                       family, "Arial");
}

LauncherDialog::LauncherDialog(HWND parent, const SetupOptions& options)
    : SkinnedDialog(IDD_LAUNCHER, parent), m_hIcon(NULL), m_fontMessage(NULL), m_fontLink(NULL),
      m_options(options), m_hInstaller(NULL), m_bHandedOver(false), m_bRan(false),
      m_bRunning(false), m_lastStatus(StatusOk), m_nShownPercent(-1), m_dwLastShown(0) {
    m_bDragByBody = true;
    SetTransparentColor(kKeyColour);
    m_bSizeToBitmap = true;
    m_hIcon = LoadIconA(Application::ResourceInstance(), MAKEINTRESOURCEA(IDI_LAUNCHER));
}

LauncherDialog::~LauncherDialog() {
    DeleteFonts();
    if (m_hInstaller)
        CloseHandle(m_hInstaller);
}

HANDLE LauncherDialog::TakeInstaller() {
    HANDLE installer = m_hInstaller;
    m_hInstaller = NULL;
    return installer;
}

void LauncherDialog::DeleteFonts() {
    if (m_fontLink)
        DeleteObject(m_fontLink);
    if (m_fontMessage)
        DeleteObject(m_fontMessage);
    m_fontLink = NULL;
    m_fontMessage = NULL;
}

void LauncherDialog::DoDataExchange(DataExchange& exchange) {
    exchange.Bind(IDC_LINK, m_link);
    exchange.Bind(IDC_MESSAGE, m_editMessage);
    exchange.Bind(IDC_CANCEL, m_btnCancel);
    exchange.Bind(IDC_CONTINUE, m_btnContinue);
    exchange.Bind(IDC_BROWSE, m_btnBrowse);
    exchange.Bind(IDC_PATH, m_editPath);
    exchange.Text(IDC_PATH, m_strPath);
}

BOOL LauncherDialog::OnInitDialog() {
    SkinnedDialog::OnInitDialog();
    SetResourceText(IDS_CAPTION);

    // The product's name is short enough that the greeting always follows.
    wchar_t text[kMaxShownText];
    wchar_t product[256];
    wchar_t version[32];
    FormatOwnVersion(version, 32);
    int used = _snwprintf(text, kMaxShownText, L"%s ver. %s\r\n\r\n",
                          Application::ResourceText(IDS_PRODUCT, product, 256), version);
    Application::ResourceText(IDS_GREETING, text + used, kMaxShownText - used);
    m_editMessage.SetText(text);
    m_editMessage.Move(22, 77, 366, 65);

    // Each button where the art leaves room for it, with its pictures; the
    // focus picture also shows under the mouse.
    static const struct {
        unsigned short left;
        unsigned char normal, pressed, disabled, focus; // bitmap ids
    } kButtonArt[] = {
        {331, IDB_CANCEL, IDB_CANCEL_PRESSED, IDB_CANCEL_DISABLED, IDB_CANCEL_FOCUS},
        {255, IDB_CONTINUE, IDB_CONTINUE_PRESSED, IDB_CONTINUE_DISABLED, IDB_CONTINUE_FOCUS},
        {10, IDB_BROWSE, IDB_BROWSE_PRESSED, IDB_BROWSE_DISABLED, IDB_BROWSE_FOCUS},
    };
    BitmapButton* buttons[] = {&m_btnCancel, &m_btnContinue, &m_btnBrowse};
    for (int i = 0; i < 3; ++i) {
        buttons[i]->SetBitmaps(kButtonArt[i].normal, kButtonArt[i].pressed, kButtonArt[i].disabled,
                               kButtonArt[i].focus, kButtonArt[i].focus);
        // The art carries the labels; the names are for screen readers.
        buttons[i]->SetTextDrawn(false);
        buttons[i]->Move(kButtonArt[i].left, 173, 70, 36);
    }

    m_fontMessage = CreateArial(16, FF_MODERN);
    m_editMessage.Send(WM_SETFONT, (WPARAM)m_fontMessage, TRUE);

    // Shown and painted as soon as its first picture is complete, not after
    // this returns: the dialog manager gives the focus first, and the focus
    // activates a hidden dialog unseen, which put off its showing by about
    // 15 ms under Wine. What follows is not in that picture: the link
    // (hidden until Windows Installer turns out missing), the icons (task
    // bar, Alt+Tab) and the extraction folder (its field stays hidden).
    ShowWindow(m_hWnd, SW_SHOWNORMAL);
    UpdateWindow(m_hWnd);

    m_link.SetResourceText(IDS_LINK);
    m_fontLink = CreateArial(14, FF_SWISS);
    m_link.Send(WM_SETFONT, (WPARAM)m_fontLink, TRUE);
    m_link.Move(24, 143, 282, 15);
    m_link.SetUnderline(true);
    m_link.SetColors(kLinkColour, kLinkColour, kLinkHoverColour);

    Send(WM_SETICON, ICON_BIG, (LPARAM)m_hIcon);
    Send(WM_SETICON, ICON_SMALL, (LPARAM)m_hIcon);

    FindTempDirectory();
    m_strPath = ExtractLocation;
    UpdateData(false);
    return TRUE;
}

UINT LauncherDialog::InstallerDownloadTarget() {
    OSVERSIONINFOA version;
    ZeroMemory(&version, sizeof version);
    version.dwOSVersionInfoSize = sizeof version;
    if (!GetVersionExA(&version))
        return IDS_INSTALLER_DETAILS_PAGE;
    if (version.dwPlatformId == VER_PLATFORM_WIN32_WINDOWS)
        return IDS_INSTALLER_FOR_WINDOWS_9X;
    if (version.dwPlatformId == VER_PLATFORM_WIN32_NT)
        return IDS_INSTALLER_FOR_WINDOWS_NT;
    return IDS_INSTALLER_DETAILS_PAGE;
}

void LauncherDialog::OnProgress(void* dialog, int percent) {
    static_cast<LauncherDialog*>(dialog)->ShowProgress(percent);
}

void LauncherDialog::ShowProgress(int percent) {
    // Painting the text and answering the window's messages after every
    // chunk would cost as much as the extraction itself: twenty times a
    // second is enough to stay alive and show how far it has come.
    DWORD now = GetTickCount();
    if (now - m_dwLastShown < kProgressInterval)
        return;
    m_dwLastShown = now;
    if (percent >= 0 && percent != m_nShownPercent) {
        m_nShownPercent = percent;
        wchar_t label[120];
        wchar_t text[128];
        _snwprintf(text, 128, L"%s %d%%", Application::ResourceText(IDS_PROGRESS, label, 120),
                   percent);
        text[127] = 0;
        m_editMessage.SetText(text);
    }
    // The run holds this thread: between chunks the window repaints, moves
    // and answers the system, so it is never reported as hung. Its buttons
    // are disabled and closing waits for the run (OnClose).
    MSG message;
    while (PeekMessageA(&message, NULL, 0, 0, PM_REMOVE)) {
        if (message.message == WM_QUIT) {
            PostQuitMessage((int)message.wParam);
            break;
        }
        if (!IsDialogMessageA(m_hWnd, &message)) {
            TranslateMessage(&message);
            DispatchMessageA(&message);
        }
    }
}

void LauncherDialog::OnPrerequisite(void* dialog, const char* name) {
    static_cast<LauncherDialog*>(dialog)->ShowFormatted(IDS_INSTALLING_PREREQUISITE, name, 0);
}

void LauncherDialog::ShowFormatted(UINT format, const char* name, DWORD number) {
    // A page of stack at most: no probe of it.
    wchar_t pattern[256];
    wchar_t text[kShownMessageSize];
    _snwprintf(text, kShownMessageSize, Application::ResourceText(format, pattern, 256),
               WideText(name).Get(), number);
    text[kShownMessageSize - 1] = 0;
    m_editMessage.SetText(text);
    m_editMessage.Update();
}

void LauncherDialog::OnContinue() {
    // The run holds this thread: the progress text must be painted first.
    m_editMessage.SetResourceText(IDS_PROGRESS);
    m_editMessage.Update();
    m_btnContinue.Enable(false);
    m_btnCancel.Enable(false);
    m_btnBrowse.Enable(false);
    m_editPath.Enable(false);
    m_link.Enable(false);

    int handedOver;
    SetupStatus status;
    int next;
    {
        ScopedWaitCursor waitCursor;
        UpdateData(true);
        ExtractLocation = m_strPath;
        ExtractLocation.RemoveTrailing('\\');

        String message;
        SetupRequest request(m_options);
        request.progress = OnProgress;
        request.progressContext = this;
        request.announce = OnPrerequisite;
        m_nShownPercent = -1;
        m_bRunning = true;
        handedOver = RunSetup(kMachineChecks, request, message, status);
        m_bRunning = false;
        m_bRan = true;
        m_lastStatus = status;
        m_hInstaller = request.installer;
        // Only a folder name without an ANSI form leaves the location empty.
        if (status == StatusEmptyExtractPath)
            request.messageId = IDS_UNUSABLE_FOLDER;
        if (!message.IsEmpty()) {
            ShowRunMessage(status, message, request.messageId);
            m_btnBrowse.Show(false);
            m_editPath.Show(false);
            m_link.Show(false);
            m_editMessage.Show(true);
        }
        next = ShowRunOutcome(status);
    }
    m_btnContinue.Enable(true);
    m_btnCancel.Enable(true);
    // A prerequisite's user who cancelled it has cancelled the setup.
    if (handedOver || status == StatusPrerequisiteCancelled) {
        m_bHandedOver = handedOver != 0;
        OnClose();
        return;
    }
    // Disabling the focused Continue button left nothing with the focus, and
    // with it no keyboard: Escape would not end the dialog. Return presses
    // the focused button, as with plain buttons, not a hidden Continue.
    Send(DM_SETDEFID, next);
    Send(WM_NEXTDLGCTL, (WPARAM)GetDlgItem(m_hWnd, next), TRUE);
}

// RunSetup gives its message in the ANSI code page: the message area shows
// the string of the table it names, `id`, in Unicode. A text that is no
// string of the table (a folder's failure, a launch failure with the
// package's path, which is an ANSI path) shows as it stands.
void LauncherDialog::ShowRunMessage(SetupStatus status, const String& message, UINT id) {
    if (status == StatusPrerequisiteFailed)
        ShowFormatted(IDS_PREREQUISITE_FAILED, message.c_str(), PrerequisiteExitCode());
    else if (id)
        m_editMessage.SetResourceText(id);
    else
        m_editMessage.SetText(message.c_str());
}

int LauncherDialog::ShowRunOutcome(SetupStatus status) {
    switch (status) {
    case StatusEmptyExtractPath:
    case StatusExtractFailed:
    case StatusCreateFolderFailed:
        m_btnBrowse.Show(true);
        m_editPath.Show(false);
        m_btnBrowse.Enable(true);
        m_editPath.Enable(true);
        return IDC_BROWSE;
    case StatusInstallerNotFound:
    case StatusInstallerTooOld:
        m_link.Enable(true);
        m_link.Show(true);
        m_link.SetURL(Application::ResourceString(InstallerDownloadTarget()).c_str());
        break;
    default: // no package, a damaged archive, and the other failures no retry cures
        m_btnContinue.Show(false);
        break;
    }
    return IDC_CANCEL;
}

void LauncherDialog::OnBrowse() {
    String chosen;
    int result = BrowseForFolder(m_hWnd, Application::ResourceString(IDS_BROWSE_TITLE).c_str(),
                                 BIF_RETURNONLYFSDIRS, chosen);
    if (result == FolderNameUnusable)
        m_editMessage.SetResourceText(IDS_UNUSABLE_FOLDER);
    // An unusable folder empties the location (`chosen` stays empty), so
    // Continue asks for another rather than using the one before.
    if (result != FolderNotChosen) {
        ExtractLocation = chosen;
        ExtractLocation.RemoveTrailing('\\');
    }
    m_strPath = ExtractLocation;
    UpdateData(false);
}

void LauncherDialog::OnClose() {
    // A close asked for while the run extracts waits for its end.
    if (m_bRunning)
        return;
    DeleteFonts();
    UpdateData(true);
    EndDialog(IDOK);
}

bool LauncherDialog::OnPaint() {
    if (!IsIconic(m_hWnd))
        return false;
    PAINTSTRUCT paint;
    HDC dc = BeginPaint(m_hWnd, &paint);
    Send(WM_ICONERASEBKGND, (WPARAM)dc, 0);
    RECT client;
    GetClientRect(m_hWnd, &client);
    int x = (client.right - GetSystemMetrics(SM_CXICON) + 1) / 2;
    int y = (client.bottom - GetSystemMetrics(SM_CYICON) + 1) / 2;
    DrawIcon(dc, x, y, m_hIcon);
    EndPaint(m_hWnd, &paint);
    return true;
}

bool LauncherDialog::OnMessage(UINT message, WPARAM wParam, LPARAM lParam, LRESULT& result) {
    switch (message) {
    case WM_PAINT:
        return OnPaint();
    case WM_QUERYDRAGICON:
        result = (LRESULT)m_hIcon;
        return true;
    case WM_CLOSE:
        OnClose();
        return true;
    case WM_COMMAND:
        // While the run extracts, neither a key (Escape, Return) nor a
        // click may end or restart it.
        if (m_bRunning)
            return true;
        if (HIWORD(wParam) != BN_CLICKED)
            break;
        switch (LOWORD(wParam)) {
        case IDC_BROWSE:
            OnBrowse();
            return true;
        case IDC_CANCEL:
            OnClose();
            return true;
        case IDC_CONTINUE:
            OnContinue();
            return true;
        case IDC_LINK:
            return true; // the link opens its target itself
        }
        break;
    }
    return SkinnedDialog::OnMessage(message, wParam, lParam, result);
}
