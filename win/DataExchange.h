#ifndef WIN_DATAEXCHANGE_H
#define WIN_DATAEXCHANGE_H

#include "base/String.h"

#include <windows.h>

class Control;

// Moves data between a dialog's controls and its members, in one direction
// per pass: towards the members when saving, towards the controls otherwise.
class DataExchange {
public:
    DataExchange(HWND dialog, bool save) : m_hDialog(dialog), m_bSave(save) {}
    bool Saving() const { return m_bSave; }

    // Binds item `id` to `control`, taking the item over on the first pass.
    void Bind(int id, Control& control);
    // Exchanges the text of item `id` with `text`.
    void Text(int id, String& text);

private:
    HWND m_hDialog;
    bool m_bSave;
};

#endif
