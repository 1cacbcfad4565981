/*
 * Reads and sets window text, choosing the wide or the ANSI calls by IsWindowsNT. On Windows
 * 95/98/Me, wide text passes through the ANSI code page in stack buffers sized from kMaxShownText.
 */
#include "win/Window.h"

#include "win/Application.h"

#include <wchar.h>

String Window::TextOf(HWND window) {
    String text;
    int length = GetWindowTextLengthA(window);
    if (length > 0) {
        // GetWindowTextA's size counts the terminating NUL, hence length + 1.
        GetWindowTextA(window, text.GetBuffer((size_t)length), length + 1);
        text.ReleaseBuffer();
    }
    return text;
}

// A conversion that does not fit fills the buffer before it fails: two
// bytes a character hold any text of kMaxShownText.
void AnsiFromWide(const wchar_t* text, char* ansi, int size) {
    // The last byte is ended first and the conversion is limited to size - 1 bytes, so the text
    // stays ended even when the conversion fills the buffer and fails.
    ansi[size - 1] = 0;
    WideCharToMultiByte(CP_ACP, 0, text, -1, ansi, size - 1, NULL, NULL);
}

void Window::SetText(const wchar_t* text) {
    if (IsWindowsNT()) {
        SetWindowTextW(m_hWnd, text);
        return;
    }
    // Two bytes for each of the 1024 characters give 2048 bytes.
    char ansi[2 * kMaxShownText];
    AnsiFromWide(text, ansi, sizeof ansi);
    SetWindowTextA(m_hWnd, ansi);
}

void Window::SetResourceText(UINT id) {
    wchar_t text[kMaxShownText];
    SetText(Application::ResourceText(id, text, kMaxShownText));
}

int Window::GetText(wchar_t* text, int size) const {
    if (IsWindowsNT())
        return GetWindowTextW(m_hWnd, text, size);
    char ansi[256];
    GetWindowTextA(m_hWnd, ansi, sizeof ansi);
    MultiByteToWideChar(CP_ACP, 0, ansi, -1, text, size);
    // The conversion leaves the text unended when it runs out of room, so the last slot is ended
    // here.
    text[size - 1] = 0;
    return (int)wcslen(text);
}

int ShowMessageBox(HWND owner, const wchar_t* text, const wchar_t* caption, UINT style) {
    if (IsWindowsNT())
        return MessageBoxW(owner, text, caption, style);
    char ansiText[2 * kMaxShownText];
    char ansiCaption[512];
    AnsiFromWide(text, ansiText, sizeof ansiText);
    AnsiFromWide(caption, ansiCaption, sizeof ansiCaption);
    return MessageBoxA(owner, ansiText, ansiCaption, style);
}
