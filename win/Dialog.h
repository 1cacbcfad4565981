#ifndef WIN_DIALOG_H
#define WIN_DIALOG_H

#include "win/Application.h"
#include "win/DataExchange.h"
#include "win/Window.h"

// A dialog from a template in the module's resources. Messages go to
// OnMessage, a plain switch in each derived class; returning false there
// leaves a message to the dialog manager's default processing. Notifications
// of taken-over controls are offered to the control first (see Control).
class Dialog : public Window {
public:
    Dialog(UINT templateId, HWND parent);
    ~Dialog();

    // Runs the dialog modally; the value given to EndDialog.
    INT_PTR DoModal();
    // Creates the dialog without a modal loop (the caller pumps messages).
    // Inline, so that a program that never calls it (the launcher) does not
    // import the calls it makes: the link drops an unused function, not the
    // imports it named.
    bool Create() {
        m_bModal = false;
        typedef HWND(WINAPI * CreateCall)(HINSTANCE, LPCSTR, HWND, DLGPROC, LPARAM);
        CreateCall call = IsWindowsNT() ? (CreateCall)CreateDialogParamW : CreateDialogParamA;
        return call(Application::ResourceInstance(), MAKEINTRESOURCEA(m_nTemplateId), m_hParent,
                    StaticDialogProc, (LPARAM)this) != NULL;
    }
    void EndDialog(INT_PTR result);

    // Exchanges data: towards the members when `save`, towards the controls
    // otherwise.
    bool UpdateData(bool save);

protected:
    // Runs the data exchange into the controls; TRUE lets the dialog manager
    // set the focus.
    virtual BOOL OnInitDialog();
    virtual void DoDataExchange(DataExchange& /*exchange*/) {}
    // One message; true when handled, with `result` as its answer.
    virtual bool OnMessage(UINT message, WPARAM wParam, LPARAM lParam, LRESULT& result);
    virtual void OnOK();
    virtual void OnCancel();
    // The grey-dialog colours of the application for dialogs, buttons and
    // static controls; NULL (default processing) for the other kinds.
    HBRUSH OnCtlColor(HDC dc, UINT message);

    UINT m_nTemplateId;
    HWND m_hParent;

private:
    static INT_PTR CALLBACK StaticDialogProc(HWND window, UINT message, WPARAM wParam,
                                             LPARAM lParam);
    INT_PTR DialogProc(UINT message, WPARAM wParam, LPARAM lParam);
    bool m_bModal;
};

#endif
