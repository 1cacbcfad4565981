/* Watches a window through a long piece of work: while the text of one of its
 * controls begins with PREFIX, until it reads END, it asks the window for an
 * answer every 100 ms (WM_NULL, which every window answers at once when its
 * thread pumps messages) and reads the control's text.
 * Usage: responsiveness-probe TITLE CONTROL_ID PREFIX END SECONDS
 * Waits up to SECONDS for the text to begin with PREFIX, then prints
 *   probes N unanswered M texts K
 * N: probes made while the text began with PREFIX; M: those the window did
 * not answer within 1 second; K: how many different texts it showed.
 * Exit code 0, or 1 when the text never began with PREFIX. */
#include <stdio.h>
#include <stdlib.h>
#include <string.h>
#include <windows.h>

static HWND FindControl(const char* title, int id) {
    HWND window = FindWindowA(NULL, title);
    return window ? GetDlgItem(window, id) : NULL;
}

/* The control's text, or "" when the window does not answer within 1 s. */
static int ReadText(HWND control, char* text, int size) {
    DWORD_PTR length = 0;
    text[0] = 0;
    if (!SendMessageTimeoutA(control, WM_GETTEXT, (WPARAM)size, (LPARAM)text, SMTO_NORMAL, 1000,
                             &length))
        return 0;
    text[size - 1] = 0;
    return 1;
}

int main(int argc, char** argv) {
    if (argc != 6) {
        fprintf(stderr, "usage: responsiveness-probe TITLE CONTROL_ID PREFIX END SECONDS\n");
        return 2;
    }
    const char* title = argv[1];
    int id = (int)strtol(argv[2], NULL, 0);
    const char* prefix = argv[3];
    size_t prefixLength = strlen(prefix);
    const char* end = argv[4];
    DWORD deadline = GetTickCount() + (DWORD)atoi(argv[5]) * 1000;
    char text[512], last[512] = "";
    int probes = 0, unanswered = 0, texts = 0, begun = 0;
    for (;;) {
        HWND control = FindControl(title, id);
        if (!control) {
            if (begun)
                break;
        } else {
            DWORD_PTR result;
            int answered = SendMessageTimeoutA(GetParent(control), WM_NULL, 0, 0, SMTO_NORMAL, 1000,
                                               &result) != 0;
            int read = ReadText(control, text, sizeof text);
            int inside = read ? strncmp(text, prefix, prefixLength) == 0 : begun;
            if (inside) {
                begun = 1;
                ++probes;
                unanswered += !answered || !read;
                if (read && strcmp(text, last) != 0) {
                    ++texts;
                    strcpy(last, text);
                }
            }
            if (begun && (!inside || strcmp(last, end) == 0))
                break;
        }
        if (!begun && GetTickCount() > deadline)
            break;
        Sleep(100);
    }
    printf("probes %d unanswered %d texts %d\n", probes, unanswered, texts);
    return begun ? 0 : 1;
}
