/* Prints the text of one control of a top-level window, found by the window's
 * exact text, so that a test can read what the user would read. Both are
 * compared and read in Unicode, so that a text in any script comes through
 * whole; the text is written in UTF-8 as it stands, line breaks included,
 * with no newline added. Without CONTROL_ID the window's own text is printed.
 * Usage: window-text TITLE [CONTROL_ID]
 * Exit code 0 when a window with that text (and the control) is there, 1
 * otherwise. */
#include <fcntl.h>
#include <io.h>
#include <stdio.h>
#include <stdlib.h>
#include <wchar.h>
#include <windows.h>

struct Search {
    const wchar_t* title;
    int controlId; /* -1: the window itself */
    HWND found;
};

static BOOL CALLBACK VisitWindow(HWND window, LPARAM parameter) {
    struct Search* search = (struct Search*)parameter;
    wchar_t text[256];
    if (GetWindowTextW(window, text, 256) == 0 || wcscmp(text, search->title) != 0)
        return TRUE;
    HWND found = search->controlId < 0 ? window : GetDlgItem(window, search->controlId);
    if (!found)
        return TRUE;
    search->found = found;
    return FALSE;
}

int wmain(int argc, wchar_t** argv) {
    if (argc != 2 && argc != 3) {
        fprintf(stderr, "usage: window-text TITLE [CONTROL_ID]\n");
        return 2;
    }
    struct Search search = {argv[1], argc == 3 ? (int)wcstol(argv[2], NULL, 0) : -1, NULL};
    EnumWindows(VisitWindow, (LPARAM)&search);
    if (!search.found)
        return 1;
    /* Read through the message, which also works for another process's edit. */
    int length = (int)SendMessageW(search.found, WM_GETTEXTLENGTH, 0, 0);
    wchar_t* text = (wchar_t*)calloc((size_t)length + 1, sizeof *text);
    if (!text)
        return 2;
    SendMessageW(search.found, WM_GETTEXT, (WPARAM)length + 1, (LPARAM)text);
    int size = WideCharToMultiByte(CP_UTF8, 0, text, -1, NULL, 0, NULL, NULL);
    char* utf8 = (char*)malloc((size_t)size);
    if (!utf8 || !WideCharToMultiByte(CP_UTF8, 0, text, -1, utf8, size, NULL, NULL))
        return 2;
    _setmode(_fileno(stdout), _O_BINARY);
    fwrite(utf8, 1, (size_t)size - 1, stdout);
    free(utf8);
    free(text);
    return 0;
}
