#include "win/Window.h"

String Window::GetText() const {
    String text;
    int length = GetWindowTextLengthA(m_hWnd);
    if (length > 0) {
        GetWindowTextA(m_hWnd, text.GetBuffer((size_t)length), length + 1);
        text.ReleaseBuffer();
    }
    return text;
}
