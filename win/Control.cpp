/*
 * Takes a dialog item over for a Control object. The object's address is stored in a window
 * property and the item's procedure is swapped for StaticWindowProc, which finds the object again
 * from the window and hands the message to WindowProc. Default sends a message on to the saved
 * original procedure. Detach undoes both steps, either when the object is destroyed or at
 * WM_NCDESTROY. The wide calls are used where IsWindowsNT, so the item stays a Unicode window.
 */
#include "win/Control.h"

static const char kObjectProperty[] = "SetupLauncher.Control";

// A window procedure set with the ANSI call makes its window an ANSI one.
static LONG_PTR SetProcedure(HWND window, WNDPROC procedure) {
    return (IsWindowsNT() ? SetWindowLongPtrW : SetWindowLongPtrA)(window, GWLP_WNDPROC,
                                                                   (LONG_PTR)procedure);
}

static LRESULT CallProcedure(WNDPROC procedure, HWND window, UINT message, WPARAM wParam,
                             LPARAM lParam) {
    return (IsWindowsNT() ? CallWindowProcW : CallWindowProcA)(procedure, window, message, wParam,
                                                               lParam);
}

Control::~Control() {
    Detach();
}

bool Control::SubclassDlgItem(int id, HWND parent) {
    HWND window = GetDlgItem(parent, id);
    // An item already taken over is refused; otherwise StaticWindowProc would be saved as the
    // default and Default would call itself.
    if (!window || FromHandle(window))
        return false;
    m_hWnd = window;
    PreSubclassWindow();
    // The property is set before the procedure is swapped, so the first message to reach
    // StaticWindowProc already finds the object.
    SetPropA(window, kObjectProperty, (HANDLE)this);
    m_pfnDefault = (WNDPROC)SetProcedure(window, StaticWindowProc);
    return true;
}

void Control::Detach() {
    // A null m_pfnDefault means the item was never taken over; a destroyed window has nothing to
    // restore, so only the fields are cleared.
    if (m_hWnd && m_pfnDefault && IsWindow(m_hWnd)) {
        SetProcedure(m_hWnd, m_pfnDefault);
        RemovePropA(m_hWnd, kObjectProperty);
    }
    m_hWnd = NULL;
    m_pfnDefault = NULL;
}

Control* Control::FromHandle(HWND window) {
    return window ? (Control*)GetPropA(window, kObjectProperty) : NULL;
}

LRESULT CALLBACK Control::StaticWindowProc(HWND window, UINT message, WPARAM wParam,
                                           LPARAM lParam) {
    Control* control = FromHandle(window);
    if (!control)
        return (IsWindowsNT() ? DefWindowProcW : DefWindowProcA)(window, message, wParam, lParam);
    if (message == WM_NCDESTROY) {
        // The window goes; hand it back to its own procedure for the last message.
        WNDPROC original = control->m_pfnDefault;
        // The original procedure is read first because Detach clears it; the object lets go before
        // the handle dies.
        control->Detach();
        return CallProcedure(original, window, message, wParam, lParam);
    }
    return control->WindowProc(message, wParam, lParam);
}

LRESULT Control::Default(UINT message, WPARAM wParam, LPARAM lParam) {
    return CallProcedure(m_pfnDefault, m_hWnd, message, wParam, lParam);
}
