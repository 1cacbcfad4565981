#include "skin/HyperlinkControl.h"

#include "reglink/RegistryLink.h"
#include "reglink/RegistryLinkSyntax.h"
#include "skin/LinkCommand.h"
#include "win/Application.h"
#include "win/Scoped.h"
#include "win/SystemLibrary.h"

#include <commctrl.h>
#include <shellapi.h>
#include <string.h>

static const UINT kToolId = 1;
static const char kOpenCommandKey[] = "\\shell\\open\\command";

static bool IsLeadByte(unsigned char byte) {
    return IsDBCSLeadByte(byte) != FALSE;
}

HyperlinkControl::HyperlinkControl()
    : m_crLink(RGB(0, 0, 238)), m_crVisited(RGB(85, 26, 139)),
      m_crHover(GetSysColor(COLOR_HIGHLIGHT)), m_bHover(false), m_bVisited(false),
      m_bUnderline(true), m_bBusy(false), m_bCursorTried(false), m_hLinkFont(NULL),
      m_hLinkCursor(NULL), m_hToolTip(NULL) {}

HyperlinkControl::~HyperlinkControl() {
    if (m_hToolTip && IsWindow(m_hToolTip))
        DestroyWindow(m_hToolTip);
    if (m_hLinkFont)
        DeleteObject(m_hLinkFont);
    if (m_hLinkCursor)
        DestroyCursor(m_hLinkCursor);
}

void HyperlinkControl::PreSubclassWindow() {
    AddStyle(SS_NOTIFY);
    String text = GetText();
    if (m_strURL.IsEmpty())
        m_strURL = text;
    if (text.IsEmpty())
        SetText(m_strURL.c_str());
    CreateLinkFont();
    FitToText();
}

// The control's current font with the underline flag applied.
void HyperlinkControl::CreateLinkFont() {
    HFONT current = (HFONT)Send(WM_GETFONT);
    LOGFONTA description;
    if (!current || !GetObjectA(current, sizeof description, &description))
        return;
    description.lfUnderline = m_bUnderline ? TRUE : FALSE;
    HFONT font = CreateFontIndirectA(&description);
    if (!font)
        return;
    Send(WM_SETFONT, (WPARAM)font, TRUE);
    if (m_hLinkFont)
        DeleteObject(m_hLinkFont);
    m_hLinkFont = font;
}

// The one tool of the tooltip: the control, showing the link target.
TOOLINFOA HyperlinkControl::LinkTool() const {
    TOOLINFOA tool = {};
    tool.cbSize = TTTOOLINFOA_V2_SIZE; // the size every comctl32 version accepts
    tool.hwnd = m_hWnd;
    tool.uId = kToolId;
    tool.lpszText = (LPSTR)m_strURL.c_str();
    return tool;
}

void HyperlinkControl::CreateToolTip() {
    EnsureCommonControls();
    m_hToolTip =
        CreateWindowExA(0, TOOLTIPS_CLASSA, NULL, 0, CW_USEDEFAULT, CW_USEDEFAULT, CW_USEDEFAULT,
                        CW_USEDEFAULT, m_hWnd, NULL, GetModuleHandleA(NULL), NULL);
    if (!m_hToolTip)
        return;
    TOOLINFOA tool = LinkTool();
    GetClientRect(m_hWnd, &tool.rect);
    SendMessageA(m_hToolTip, TTM_ADDTOOLA, 0, (LPARAM)&tool);
}

void HyperlinkControl::LoadHandCursor() {
    if (m_bCursorTried)
        return;
    m_bCursorTried = true;
    char path[MAX_PATH];
    UINT length = GetWindowsDirectoryA(path, MAX_PATH);
    if (length == 0 || length + sizeof "\\winhlp32.exe" > MAX_PATH)
        return;
    memcpy(path + length, "\\winhlp32.exe", sizeof "\\winhlp32.exe");
    // Only its resources are wanted: map it as data, so none of its code runs.
    HMODULE module = LoadLibraryExA(path, NULL, LOAD_LIBRARY_AS_DATAFILE);
    if (!module)
        return;
    HCURSOR cursor = LoadCursorA(module, MAKEINTRESOURCEA(106));
    if (cursor)
        m_hLinkCursor = CopyCursor(cursor);
    FreeLibrary(module);
}

// The extent of `window`'s text in `font`, or in the font its device
// context starts with when NULL (SelectObject refuses a NULL object, and
// then the NULL it gave back). Measured in Unicode: the ANSI form of a text
// in another script would be question marks, of another width.
static SIZE TextExtent(const Window& window, HFONT font) {
    wchar_t text[256];
    int length = window.GetText(text, 256);
    SIZE extent = {0, 0};
    HDC dc = GetDC(window.GetSafeHwnd());
    HGDIOBJ previous = SelectObject(dc, font);
    GetTextExtentPoint32W(dc, text, length, &extent);
    SelectObject(dc, previous);
    ReleaseDC(window.GetSafeHwnd(), dc);
    return extent;
}

void HyperlinkControl::FitToText() {
    if (!Exists())
        return;
    HWND parent = GetParent(m_hWnd);
    RECT rect;
    GetWindowRect(m_hWnd, &rect);
    MapWindowPoints(NULL, parent, (POINT*)&rect, 2);

    SIZE extent = TextExtent(*this, m_hLinkFont);

    LONG_PTR style = Style();
    if (style & SS_CENTERIMAGE) {
        LONG shrink = (rect.bottom - rect.top - extent.cy) / 2;
        rect.top += shrink;
        rect.bottom -= shrink;
    } else {
        rect.bottom = rect.top + extent.cy;
    }
    if ((style & SS_TYPEMASK) == SS_CENTER) {
        LONG shrink = (rect.right - rect.left - extent.cx) / 2;
        rect.left += shrink;
        rect.right -= shrink;
    } else if ((style & SS_TYPEMASK) == SS_RIGHT) {
        rect.left = rect.right - extent.cx;
    } else {
        rect.right = rect.left + extent.cx;
    }
    SetWindowPos(m_hWnd, NULL, rect.left, rect.top, rect.right - rect.left, rect.bottom - rect.top,
                 SWP_NOZORDER);
}

void HyperlinkControl::SetURL(const char* link) {
    m_strURL = link;
    if (!Exists())
        return;
    FitToText();
    if (m_hToolTip) {
        TOOLINFOA tool = LinkTool();
        SendMessageA(m_hToolTip, TTM_UPDATETIPTEXTA, 0, (LPARAM)&tool);
    }
}

void HyperlinkControl::SetColors(COLORREF link, COLORREF visited, COLORREF hover) {
    m_crLink = link;
    m_crVisited = visited;
    m_crHover = hover == 0xFFFFFFFF ? GetSysColor(COLOR_HIGHLIGHT) : hover;
    if (Exists())
        Invalidate(true);
}

void HyperlinkControl::SetVisited(bool visited) {
    m_bVisited = visited;
    if (Exists())
        Invalidate(true);
}

void HyperlinkControl::SetUnderline(bool underline) {
    m_bUnderline = underline;
    if (!Exists())
        return;
    CreateLinkFont();
    Invalidate(true);
}

COLORREF HyperlinkControl::TextColor() const {
    return m_bHover ? m_crHover : (m_bVisited ? m_crVisited : m_crLink);
}

HBRUSH HyperlinkControl::OnReflectedCtlColor(HDC dc, UINT) {
    SetTextColor(dc, TextColor());
    SetBkMode(dc, TRANSPARENT);
    return (HBRUSH)GetStockObject(NULL_BRUSH); // the dialog's face shows behind the text
}

void HyperlinkControl::RedrawNow() {
    RedrawWindow(m_hWnd, NULL, NULL, RDW_INVALIDATE | RDW_ERASE | RDW_UPDATENOW);
}

void HyperlinkControl::EndHover() {
    m_bHover = false;
    ReleaseCapture();
    RedrawNow();
}

void HyperlinkControl::OnMouseMove(LPARAM lParam) {
    if (m_bHover) {
        POINT point = {(short)LOWORD(lParam), (short)HIWORD(lParam)};
        RECT client;
        GetClientRect(m_hWnd, &client);
        if (m_bBusy || !PtInRect(&client, point))
            EndHover();
    } else if (!m_bBusy) {
        // The capture lets the control see the mouse leave.
        m_bHover = true;
        RedrawNow();
        SetCapture(m_hWnd);
    }
}

bool HyperlinkControl::OnReflectedCommand(UINT code) {
    if (code != STN_CLICKED)
        return false;
    OnClick();
    return true;
}

void HyperlinkControl::OnClick() {
    // Message boxes run nested loops that go on delivering clicks.
    if (m_bBusy)
        return;
    m_bBusy = true;
    if (m_bHover)
        EndHover();
    int result = OpenLink(m_strURL.c_str(), SW_SHOW);
    m_bVisited = result > 32;
    if (m_bVisited) {
        SetVisited(true);
    } else {
        MessageBeep(MB_ICONEXCLAMATION);
        ReportOpenError(result);
    }
    m_bBusy = false;
}

LONG HyperlinkControl::ReadKeyDefaultValue(HKEY root, const char* subkey, char* output) {
    ScopedRegKey key;
    LONG error = RegOpenKeyExA(root, subkey, 0, KEY_QUERY_VALUE, key.Receive());
    if (error != ERROR_SUCCESS)
        return error;
    char value[MAX_PATH] = "";
    LONG size = sizeof value;
    error = RegQueryValueA(key.Get(), NULL, value, &size);
    if (error != ERROR_SUCCESS)
        return error;
    value[MAX_PATH - 1] = 0;
    memcpy(output, value, sizeof value); // the text, its NUL and the zeros after it
    return ERROR_SUCCESS;
}

int HyperlinkControl::OpenLink(const char* link, int showCommand) {
    String target(link);
    if (IsRegistryLink(target)) {
        String resolved;
        if (!ResolveRegistryLink(target, resolved))
            return SE_ERR_PNF;
        target = resolved;
    }
    int result = (int)(INT_PTR)ShellExecuteA(NULL, "open", target.c_str(), NULL, NULL, showCommand);
    if (result > 32)
        return result;

    // The shell could not open it: hand it to the program registered for .htm.
    char command[kFallbackCommandSize];
    if (ReadKeyDefaultValue(HKEY_CLASSES_ROOT, ".htm", command) != ERROR_SUCCESS)
        return result;
    size_t length = strlen(command);
    if (length + sizeof kOpenCommandKey > sizeof command)
        return result;
    memcpy(command + length, kOpenCommandKey, sizeof kOpenCommandKey);
    if (ReadKeyDefaultValue(HKEY_CLASSES_ROOT, command, command) != ERROR_SUCCESS)
        return result;
    String composed;
    if (!ComposeFallbackCommand(command, target.c_str(), IsLeadByte, composed))
        return result;
    return (int)WinExec(composed.c_str(), (UINT)showCommand);
}

void HyperlinkControl::ReportOpenError(int code) {
    String text = OpenErrorText(code);
    Application* application = Application::Get();
    MessageBoxA(m_hWnd, text.c_str(), application ? application->Name() : NULL,
                MB_ICONEXCLAMATION | MB_OK);
}

LRESULT HyperlinkControl::WindowProc(UINT message, WPARAM wParam, LPARAM lParam) {
    // The tip and the hand cursor are made when the mouse first comes over
    // the link: loading the common controls, making a tip window and mapping
    // winhlp32.exe for its cursor at start would cost every setup's start
    // for a link that most never show.
    if (!m_hToolTip && message == WM_MOUSEMOVE)
        CreateToolTip();
    if (m_hToolTip && message >= WM_MOUSEFIRST && message <= WM_MOUSELAST) {
        MSG relayed = {m_hWnd, message, wParam, lParam, (DWORD)GetMessageTime(), {0, 0}};
        SendMessageA(m_hToolTip, TTM_RELAYEVENT, 0, (LPARAM)&relayed);
    }
    switch (message) {
    case WM_MOUSEMOVE: {
        LRESULT result = Default(message, wParam, lParam);
        OnMouseMove(lParam);
        return result;
    }
    case WM_SETCURSOR:
        if (m_bHover)
            EndHover();
        LoadHandCursor();
        if (!m_hLinkCursor)
            return FALSE;
        SetCursor(m_hLinkCursor);
        return TRUE;
    }
    return Default(message, wParam, lParam);
}
