/*
 * Bind takes an item over only once, since on later passes the control already has a handle; Text
 * copies in either direction.
 */
#include "win/DataExchange.h"

#include "win/Control.h"
#include "win/Window.h"

void DataExchange::Bind(int id, Control& control) {
    if (!control.GetSafeHwnd())
        control.SubclassDlgItem(id, m_hDialog);
}

void DataExchange::Text(int id, String& text) {
    HWND item = GetDlgItem(m_hDialog, id);
    if (!item)
        return;
    if (!m_bSave) {
        SetWindowTextA(item, text.c_str());
        return;
    }
    text = Window::TextOf(item);
}
