#include "win/Application.h"

#include "win/Window.h"

Application* Application::s_pCurrent = NULL;

static const UINT kApplicationNameString = 0xE000;

Application::Application()
    : m_hInstance(NULL), m_nExitCode(0), m_hDialogBrush(NULL),
      m_crDialogBackground(GetSysColor(COLOR_BTNFACE)),
      m_crDialogText(GetSysColor(COLOR_WINDOWTEXT)) {
    s_pCurrent = this;
}

Application::~Application() {
    if (m_hDialogBrush)
        DeleteObject(m_hDialogBrush);
    if (s_pCurrent == this)
        s_pCurrent = NULL;
}

HINSTANCE Application::ResourceInstance() {
    return s_pCurrent && s_pCurrent->m_hInstance ? s_pCurrent->m_hInstance : GetModuleHandleA(NULL);
}

// Read as ResourceText reads it and given in the ANSI code page, as the ANSI
// call would load it: one reader of the table serves both.
String Application::ResourceString(UINT id) {
    wchar_t text[kMaxShownText];
    char ansi[kMaxShownText];
    AnsiFromWide(ResourceText(id, text, kMaxShownText), ansi, sizeof ansi);
    return String(ansi);
}

// LoadStringW is a stub on Windows 95/98/Me: the table is read as it stands,
// in blocks of 16 strings, each a length and as many UTF-16 characters.
const wchar_t* Application::ResourceText(UINT id, wchar_t* text, int size) {
    HINSTANCE module = ResourceInstance();
    HRSRC block = FindResourceA(module, MAKEINTRESOURCEA(id / 16 + 1), (LPCSTR)RT_STRING);
    HGLOBAL loaded = block ? LoadResource(module, block) : NULL;
    const WCHAR* entry = loaded ? (const WCHAR*)LockResource(loaded) : NULL;
    int length = 0;
    if (entry) {
        for (UINT skipped = id % 16; skipped > 0; --skipped)
            entry += 1 + *entry;
        length = *entry < size ? *entry : size - 1;
        for (int i = 0; i < length; ++i)
            text[i] = entry[1 + i];
    }
    text[length] = 0;
    return text;
}

int Application::Run(HINSTANCE instance) {
    m_hInstance = instance;
    // The name: string 0xE000 where the string table has one, else the
    // executable's file name without its extension.
    char path[MAX_PATH];
    DWORD length = 0;
    m_strName = ResourceString(kApplicationNameString);
    if (m_strName.IsEmpty() && (length = GetModuleFileNameA(instance, path, MAX_PATH)) > 0 &&
        length < MAX_PATH) {
        char* file = path;
        char* dot = NULL;
        for (char* c = path; *c; ++c) {
            if (*c == '\\' || *c == '/')
                file = c + 1;
            else if (*c == '.')
                dot = c;
        }
        if (dot && dot > file)
            *dot = 0;
        m_strName = file;
    }
    InitInstance();
    return m_nExitCode;
}

void Application::SetDialogColors(COLORREF background, COLORREF text) {
    HBRUSH brush = CreateSolidBrush(background);
    if (!brush)
        return;
    if (m_hDialogBrush)
        DeleteObject(m_hDialogBrush);
    m_hDialogBrush = brush;
    m_crDialogBackground = background;
    m_crDialogText = text;
}

int Application::ShowMessage(const char* text, UINT style) const {
    return ::MessageBoxA(GetActiveWindow(), text, Name(), style);
}
