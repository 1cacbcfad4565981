/* Measures the launcher's message area as the system draws it: the advance
 * width of each ANSI character in the message font (Arial, 16 pixels, light),
 * the edit control's margins, and how many lines the control wraps each text
 * given on the command line into. Its output, taken under Wine with Liberation
 * Sans standing in for Arial, is the table in tools/setuppack/MessageFit.cpp.
 * Built by the MinGW tree (tools/textmetrics). Usage, with Arial drawn as
 * scripts/wine-prefix.sh sets it up: wine message-metrics.exe [TEXT...]
 * (\n in a TEXT is a line break) */
#include <stdio.h>
#include <string.h>
#include <windows.h>

int main(int argc, char** argv) {
    HFONT font = CreateFontA(16, 0, 0, 0, FW_LIGHT, FALSE, FALSE, FALSE, ANSI_CHARSET, 0, 0, 0,
                             FF_MODERN, "Arial");
    HWND edit =
        CreateWindowExA(0, "Edit", "", WS_POPUP | ES_READONLY | ES_AUTOVSCROLL | ES_MULTILINE, 0, 0,
                        366, 65, NULL, NULL, GetModuleHandleA(NULL), NULL);
    SendMessageA(edit, WM_SETFONT, (WPARAM)font, TRUE);
    HDC dc = GetDC(edit);
    HGDIOBJ old = SelectObject(dc, font);
    TEXTMETRICA metrics;
    GetTextMetricsA(dc, &metrics);
    printf("height %ld\n", metrics.tmHeight);
    int widths[256];
    GetCharWidth32A(dc, 0, 255, widths);
    for (int c = 32; c < 256; ++c)
        printf("%d%s", widths[c], c % 16 == 15 ? ",\n" : ", ");
    SelectObject(dc, old);
    ReleaseDC(edit, dc);
    DWORD margins = (DWORD)SendMessageA(edit, EM_GETMARGINS, 0, 0);
    RECT rect;
    SendMessageA(edit, EM_GETRECT, 0, (LPARAM)&rect);
    printf("margins %u %u rect %ld %ld %ld %ld\n", LOWORD(margins), HIWORD(margins), rect.left,
           rect.top, rect.right, rect.bottom);
    for (int i = 1; i < argc; ++i) {
        char text[2048];
        size_t n = 0;
        for (const char* p = argv[i]; *p && n + 2 < sizeof text; ++p) {
            if (p[0] == '\\' && p[1] == 'n') {
                text[n++] = '\r';
                text[n++] = '\n';
                ++p;
            } else {
                text[n++] = *p;
            }
        }
        text[n] = 0;
        SetWindowTextA(edit, text);
        printf("%ld lines: %s\n", (long)SendMessageA(edit, EM_GETLINECOUNT, 0, 0), argv[i]);
    }
    return 0;
}
