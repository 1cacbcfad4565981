#ifndef WIN_APPLICATION_H
#define WIN_APPLICATION_H

#include "base/String.h"

#include <windows.h>

// The one application object: its start-up routine runs the program, its name
// captions the application's message boxes, and it keeps the colours of the
// application's dialogs.
class Application {
public:
    Application();
    virtual ~Application();

    static Application* Get() { return s_pCurrent; }

    // The program's work; false means no message loop follows (the launcher's
    // only window is a modal dialog).
    virtual bool InitInstance() = 0;

    // Runs the start-up routine; the process's exit code, as SetExitCode set it.
    int Run(HINSTANCE instance);
    void SetExitCode(int code) { m_nExitCode = code; }

    HINSTANCE Instance() const { return m_hInstance; }
    // Where dialogs, bitmaps and strings are loaded from: the application's
    // module, or the program's own where no application runs (the tests).
    static HINSTANCE ResourceInstance();
    // String `id` of the string table; empty when there is none.
    static String ResourceString(UINT id);
    // String `id` as the table holds it, in UTF-16, cut to `size` - 1
    // characters; empty when there is none. Returns `text`.
    static const wchar_t* ResourceText(UINT id, wchar_t* text, int size);
    // The executable's file name without folder and extension.
    const char* Name() const { return m_strName.c_str(); }

    // Dialog, button and static controls of the application's dialogs get
    // this background (a solid brush the application keeps) and text colour.
    void SetDialogColors(COLORREF background, COLORREF text);
    HBRUSH DialogBrush() const { return m_hDialogBrush; }
    COLORREF DialogBackground() const { return m_crDialogBackground; }
    COLORREF DialogText() const { return m_crDialogText; }

    int ShowMessage(const char* text, UINT style) const;

private:
    Application(const Application&);
    Application& operator=(const Application&);

    static Application* s_pCurrent;
    HINSTANCE m_hInstance;
    int m_nExitCode;
    String m_strName;
    HBRUSH m_hDialogBrush;
    COLORREF m_crDialogBackground;
    COLORREF m_crDialogText;
};

#endif
