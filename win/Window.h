#ifndef WIN_WINDOW_H
#define WIN_WINDOW_H

#include "base/String.h"
#include "win/Platform.h"

#include <windows.h>

// Texts reach the screen in Unicode on the NT family (IsWindowsNT): there
// the dialogs are made and their controls taken over with the wide calls, so
// that no text passes through the ANSI code page (a window whose procedure is
// ANSI turns a wide text into ANSI on the way). Windows 95/98/Me have only
// the ANSI calls, their wide ones being stubs, and show texts in the ANSI
// code page.

// The longest text the launcher shows, in characters with the NUL: the
// greeting, the switches' help.
const int kMaxShownText = 1024;

// `text` in the ANSI code page into `ansi` (`size` bytes), cut to fit.
void AnsiFromWide(const wchar_t* text, char* ansi, int size);

// Shows a message box, in Unicode where IsWindowsNT.
int ShowMessageBox(HWND owner, const wchar_t* text, const wchar_t* caption, UINT style);

// A window handle with the few operations the launcher's dialog performs on
// its windows. It owns nothing: the dialog manager creates and destroys them.
class Window {
public:
    Window() : m_hWnd(NULL) {}
    virtual ~Window() {}

    HWND GetSafeHwnd() const { return m_hWnd; }
    bool Exists() const { return m_hWnd != NULL && IsWindow(m_hWnd); }

    void Show(bool visible) { ShowWindow(m_hWnd, visible ? SW_SHOW : SW_HIDE); }
    bool IsVisible() const { return IsWindowVisible(m_hWnd) != FALSE; }
    void Enable(bool enabled) { EnableWindow(m_hWnd, enabled); }
    bool IsEnabled() const { return IsWindowEnabled(m_hWnd) != FALSE; }
    void SetText(const char* text) { SetWindowTextA(m_hWnd, text); }
    // Sets the text in Unicode where IsWindowsNT, else in the ANSI code
    // page (a character it lacks shows as '?').
    void SetText(const wchar_t* text);
    // Sets string `id` of the string table as the text (see SetText).
    void SetResourceText(UINT id);
    String GetText() const { return TextOf(m_hWnd); }
    // The text of any window, in the ANSI code page.
    static String TextOf(HWND window);
    // The text in Unicode, cut to `size` - 1 characters; its length.
    int GetText(wchar_t* text, int size) const;
    void Move(int x, int y, int width, int height, bool repaint = true) {
        MoveWindow(m_hWnd, x, y, width, height, repaint);
    }
    void Invalidate(bool erase = true) { InvalidateRect(m_hWnd, NULL, erase); }
    void Update() { UpdateWindow(m_hWnd); }
    LONG_PTR Style() const { return GetWindowLongPtrA(m_hWnd, GWL_STYLE); }
    void AddStyle(LONG_PTR style) { SetWindowLongPtrA(m_hWnd, GWL_STYLE, Style() | style); }
    LRESULT Send(UINT message, WPARAM wParam = 0, LPARAM lParam = 0) const {
        return SendMessageA(m_hWnd, message, wParam, lParam);
    }

protected:
    HWND m_hWnd;

private:
    Window(const Window&);
    Window& operator=(const Window&);
};

#endif
