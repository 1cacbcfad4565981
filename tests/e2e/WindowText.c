/* Prints the text of one control of a top-level window, found by the window's
 * exact text, so that a test can read what the user would read. The text is
 * written as it stands, line breaks included, with no newline added.
 * Usage: window-text TITLE CONTROL_ID
 * Exit code 0 when a window with that text has the control, 1 otherwise. */
#include <fcntl.h>
#include <io.h>
#include <stdio.h>
#include <stdlib.h>
#include <string.h>
#include <windows.h>

struct Search {
    const char* title;
    int controlId;
    HWND control;
};

static BOOL CALLBACK VisitWindow(HWND window, LPARAM parameter) {
    struct Search* search = (struct Search*)parameter;
    char text[256];
    if (GetWindowTextA(window, text, sizeof text) == 0 || strcmp(text, search->title) != 0)
        return TRUE;
    HWND control = GetDlgItem(window, search->controlId);
    if (!control)
        return TRUE;
    search->control = control;
    return FALSE;
}

int main(int argc, char** argv) {
    if (argc != 3) {
        fprintf(stderr, "usage: window-text TITLE CONTROL_ID\n");
        return 2;
    }
    struct Search search = {argv[1], (int)strtol(argv[2], NULL, 0), NULL};
    EnumWindows(VisitWindow, (LPARAM)&search);
    if (!search.control)
        return 1;
    /* Read through the message, which also works for another process's edit. */
    int length = (int)SendMessageA(search.control, WM_GETTEXTLENGTH, 0, 0);
    char* text = (char*)calloc((size_t)length + 1, 1);
    if (!text)
        return 2;
    SendMessageA(search.control, WM_GETTEXT, (WPARAM)length + 1, (LPARAM)text);
    _setmode(_fileno(stdout), _O_BINARY);
    fwrite(text, 1, strlen(text), stdout);
    free(text);
    return 0;
}
