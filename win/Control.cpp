#include "win/Control.h"

static const char kObjectProperty[] = "SetupLauncher.Control";

Control::~Control() {
    Detach();
}

bool Control::SubclassDlgItem(int id, HWND parent) {
    HWND window = GetDlgItem(parent, id);
    if (!window || FromHandle(window))
        return false;
    m_hWnd = window;
    PreSubclassWindow();
    SetPropA(window, kObjectProperty, (HANDLE)this);
    m_pfnDefault = (WNDPROC)SetWindowLongPtrA(window, GWLP_WNDPROC, (LONG_PTR)StaticWindowProc);
    return true;
}

void Control::Detach() {
    if (m_hWnd && m_pfnDefault && IsWindow(m_hWnd)) {
        SetWindowLongPtrA(m_hWnd, GWLP_WNDPROC, (LONG_PTR)m_pfnDefault);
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
        return DefWindowProcA(window, message, wParam, lParam);
    if (message == WM_NCDESTROY) {
        // The window goes; hand it back to its own procedure for the last message.
        WNDPROC original = control->m_pfnDefault;
        control->Detach();
        return CallWindowProcA(original, window, message, wParam, lParam);
    }
    return control->WindowProc(message, wParam, lParam);
}
