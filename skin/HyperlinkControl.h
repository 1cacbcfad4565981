#ifndef SKIN_HYPERLINKCONTROL_H
#define SKIN_HYPERLINKCONTROL_H

#include "base/String.h"
#include "win/Control.h"

#include <commctrl.h>

// A static control that behaves as a link in a web page: underlined, coloured
// by state, a hand cursor and a tooltip with its target, and a click opens the
// target through the shell. A target of the form "reg://ROOT\key\value" is
// read from the registry first; when the shell cannot open the target, the
// program registered for .htm files gets it.
class HyperlinkControl : public Control {
public:
    HyperlinkControl();
    ~HyperlinkControl();

    void SetURL(const char* link);
    const String& GetURL() const { return m_strURL; }
    // A hover colour of 0xFFFFFFFF means the system highlight colour.
    void SetColors(COLORREF link, COLORREF visited, COLORREF hover);
    void SetVisited(bool visited);
    void SetUnderline(bool underline);

    bool IsHovering() const { return m_bHover; }
    bool IsVisited() const { return m_bVisited; }
    // The colour the text is drawn in now.
    COLORREF TextColor() const;

    // Opens `link` (a registry link resolved first); greater than 32 on
    // success, else a ShellExecute or WinExec error code.
    virtual int OpenLink(const char* link, int showCommand);
    // Explains a failed open in a message box of the application.
    virtual void ReportOpenError(int code);

    // The default (unnamed) value of `subkey` into `output` (260 bytes at
    // least); a registry error code, ERROR_SUCCESS when read.
    static LONG ReadKeyDefaultValue(HKEY root, const char* subkey, char* output);

    bool OnReflectedCommand(UINT code);
    HBRUSH OnReflectedCtlColor(HDC dc, UINT message);

protected:
    void PreSubclassWindow();
    LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam);

private:
    void FitToText();
    void LoadHandCursor();
    void CreateLinkFont();
    void CreateToolTip();
    TOOLINFOA LinkTool() const;
    void RedrawNow();
    void EndHover();
    void OnMouseMove(LPARAM point);
    void OnClick();

    COLORREF m_crLink;
    COLORREF m_crVisited;
    COLORREF m_crHover;
    bool m_bHover;
    bool m_bVisited;
    bool m_bUnderline;
    bool m_bBusy;
    bool m_bCursorTried; // the hand cursor is looked for once
    String m_strURL;
    HFONT m_hLinkFont;
    HCURSOR m_hLinkCursor;
    HWND m_hToolTip;
};

#endif
