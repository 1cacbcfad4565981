#ifndef WIN_WINDOW_H
#define WIN_WINDOW_H

#include "base/String.h"

#include <windows.h>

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
    String GetText() const;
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
