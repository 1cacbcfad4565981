/*
 * Runs a dialog template, either modally or without a modal loop. StaticDialogProc ties the window
 * to its object through DWLP_USER from WM_INITDIALOG on and unties them at WM_NCDESTROY.
 * DialogProc first offers a taken-over control's notifications to that control, then gives
 * OnMessage its turn, and only then applies the defaults: OK and Cancel, and the application's
 * colours. OnInitDialog fills the controls from the members, and OnOK reads them back before the
 * dialog ends.
 */
#include "win/Dialog.h"

#include "win/Application.h"
#include "win/Control.h"

Dialog::Dialog(UINT templateId, HWND parent)
    : m_nTemplateId(templateId), m_hParent(parent), m_bModal(false) {}

Dialog::~Dialog() {
    // A modeless dialog that is still open goes with its object; a modal one is already gone once
    // DoModal returns.
    if (!m_bModal && Exists())
        DestroyWindow(m_hWnd);
}

// The dialog manager makes the dialog and its items Unicode windows when
// called with the wide calls (see IsWindowsNT). The template's name is
// a number, the same pointer for both.
typedef INT_PTR(WINAPI* DialogCall)(HINSTANCE, LPCSTR, HWND, DLGPROC, LPARAM);

INT_PTR Dialog::DoModal() {
    m_bModal = true;
    DialogCall call = IsWindowsNT() ? (DialogCall)DialogBoxParamW : DialogBoxParamA;
    INT_PTR result = call(Application::ResourceInstance(), MAKEINTRESOURCEA(m_nTemplateId),
                          m_hParent, StaticDialogProc, (LPARAM)this);
    // By the time DialogBoxParam returns, the dialog window no longer exists.
    m_hWnd = NULL;
    return result;
}

void Dialog::EndDialog(INT_PTR result) {
    // For a modeless dialog ::EndDialog would only hide the window, so it is destroyed instead.
    if (m_bModal)
        ::EndDialog(m_hWnd, result);
    else
        DestroyWindow(m_hWnd);
}

bool Dialog::UpdateData(bool save) {
    DataExchange exchange(m_hWnd, save);
    DoDataExchange(exchange);
    return true;
}

BOOL Dialog::OnInitDialog() {
    UpdateData(false);
    return TRUE;
}

bool Dialog::OnMessage(UINT, WPARAM, LPARAM, LRESULT&) {
    return false;
}

void Dialog::OnOK() {
    UpdateData(true);
    EndDialog(IDOK);
}

void Dialog::OnCancel() {
    EndDialog(IDCANCEL);
}

HBRUSH Dialog::OnCtlColor(HDC dc, UINT message) {
    Application* application = Application::Get();
    if (!application || !application->DialogBrush())
        return NULL;
    if (message != WM_CTLCOLORDLG && message != WM_CTLCOLORBTN && message != WM_CTLCOLORSTATIC)
        return NULL;
    SetBkColor(dc, application->DialogBackground());
    SetTextColor(dc, application->DialogText());
    return application->DialogBrush();
}

INT_PTR CALLBACK Dialog::StaticDialogProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
    Dialog* dialog;
    // WM_INITDIALOG brings the object as lParam from DoModal or Create. Messages that arrive
    // before it find DWLP_USER still zero and get FALSE.
    if (message == WM_INITDIALOG) {
        dialog = (Dialog*)lParam;
        dialog->m_hWnd = window;
        SetWindowLongPtrA(window, DWLP_USER, (LONG_PTR)dialog);
    } else {
        dialog = (Dialog*)GetWindowLongPtrA(window, DWLP_USER);
    }
    if (!dialog)
        return FALSE;
    INT_PTR answer = dialog->DialogProc(message, wParam, lParam);
    // The handler runs first. Clearing m_hWnd afterwards makes Exists false, so the destructor
    // does not destroy the window a second time.
    if (message == WM_NCDESTROY) {
        SetWindowLongPtrA(window, DWLP_USER, 0);
        dialog->m_hWnd = NULL;
    }
    return answer;
}

static bool IsColourMessage(UINT message) {
    // The seven WM_CTLCOLOR* messages are numbered consecutively, from MSGBOX to STATIC.
    return message >= WM_CTLCOLORMSGBOX && message <= WM_CTLCOLORSTATIC;
}

// Messages whose answer a dialog procedure returns itself rather than
// through DWLP_MSGRESULT.
static bool AnswersDirectly(UINT message) {
    return IsColourMessage(message) || message == WM_INITDIALOG || message == WM_QUERYDRAGICON ||
           message == WM_COMPAREITEM || message == WM_VKEYTOITEM || message == WM_CHARTOITEM;
}

INT_PTR Dialog::DialogProc(UINT message, WPARAM wParam, LPARAM lParam) {
    if (message == WM_INITDIALOG)
        return OnInitDialog();

    // Reflection: a taken-over control answers its own notifications first.
    Control* child = NULL;
    // For WM_COMMAND and the colour messages, lParam is the control's handle. A menu or
    // accelerator command has lParam 0, so no control is found for it.
    if (message == WM_COMMAND || IsColourMessage(message))
        child = Control::FromHandle((HWND)lParam);
    else if (message == WM_DRAWITEM)
        child = Control::FromHandle(((const DRAWITEMSTRUCT*)lParam)->hwndItem);
    if (child) {
        if (message == WM_COMMAND && child->OnReflectedCommand(HIWORD(wParam)))
            return TRUE;
        if (message == WM_DRAWITEM && child->OnDrawItem(*(const DRAWITEMSTRUCT*)lParam))
            return TRUE;
        if (IsColourMessage(message)) {
            HBRUSH brush = child->OnReflectedCtlColor((HDC)wParam, message);
            if (brush)
                return (INT_PTR)brush;
        }
    }

    LRESULT result = 0;
    if (OnMessage(message, wParam, lParam, result)) {
        // For example, a colour brush or WM_INITDIALOG's focus answer is returned as is. Any other
        // handled message is answered through DWLP_MSGRESULT, and TRUE is returned.
        if (AnswersDirectly(message))
            return (INT_PTR)result;
        SetWindowLongPtrA(m_hWnd, DWLP_MSGRESULT, result);
        return TRUE;
    }

    switch (message) {
    case WM_COMMAND:
        // Only a click counts from a button, so other notifications from OK or Cancel do not close
        // the dialog.
        if (lParam == 0 || HIWORD(wParam) == BN_CLICKED) {
            if (LOWORD(wParam) == IDOK) {
                OnOK();
                return TRUE;
            }
            if (LOWORD(wParam) == IDCANCEL) {
                OnCancel();
                return TRUE;
            }
        }
        return FALSE;
    case WM_CTLCOLORDLG:
    case WM_CTLCOLORBTN:
    case WM_CTLCOLORSTATIC:
        // Only these three kinds get the application's colours; the others are left to default
        // processing.
        return (INT_PTR)OnCtlColor((HDC)wParam, message);
    default:
        return FALSE;
    }
}
