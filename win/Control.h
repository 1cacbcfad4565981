#ifndef WIN_CONTROL_H
#define WIN_CONTROL_H

#include "win/Window.h"

// A dialog item taken over by an object: its messages go to WindowProc first,
// and the notifications it sends its parent (WM_COMMAND, WM_CTLCOLOR*,
// WM_DRAWITEM) are reflected back to it by the dialog, so that a control
// class carries its whole behaviour. Taken over with the wide calls where
// IsWindowsNT, the item stays a Unicode window.
class Control : public Window {
public:
    Control() : m_pfnDefault(NULL) {}
    ~Control();

    // Takes over item `id` of `parent`; PreSubclassWindow runs first.
    bool SubclassDlgItem(int id, HWND parent);
    // The object that took over `window`, if any.
    static Control* FromHandle(HWND window);

    // Reflected notifications; true (or a brush) when the control handled
    // them, and the parent then does nothing more.
    virtual bool OnReflectedCommand(UINT /*code*/) { return false; }
    virtual HBRUSH OnReflectedCtlColor(HDC /*dc*/, UINT /*message*/) { return NULL; }
    virtual bool OnDrawItem(const DRAWITEMSTRUCT& /*item*/) { return false; }

protected:
    virtual void PreSubclassWindow() {}
    // Handles one message; the default passes it to the window's own procedure.
    virtual LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) {
        return Default(message, wParam, lParam);
    }
    LRESULT Default(UINT message, WPARAM wParam, LPARAM lParam);

private:
    static LRESULT CALLBACK StaticWindowProc(HWND window, UINT message, WPARAM wParam,
                                             LPARAM lParam);
    void Detach();

    WNDPROC m_pfnDefault;
};

#endif
