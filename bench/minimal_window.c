/* The smallest real Win32 GUI program: one top-level window with a title of
   its own and a message loop. bench/launcher.sh times how long Wine takes to
   show it, the floor for the launcher's own start to its dialog. */
#include <windows.h>

static LRESULT CALLBACK WindowProc(HWND hWnd, UINT uMsg, WPARAM wParam, LPARAM lParam) {
    if (uMsg == WM_DESTROY) {
        PostQuitMessage(0);
        return 0;
    }
    return DefWindowProcA(hWnd, uMsg, wParam, lParam);
}

int WINAPI WinMain(HINSTANCE hInstance, HINSTANCE hPrevInstance, LPSTR lpCmdLine, int nShowCmd) {
    WNDCLASSA wc;
    HWND hWnd;
    MSG msg;
    (void)hPrevInstance;
    (void)lpCmdLine;

    ZeroMemory(&wc, sizeof wc);
    wc.lpfnWndProc = WindowProc;
    wc.hInstance = hInstance;
    wc.hCursor = LoadCursorA(NULL, (LPCSTR)IDC_ARROW);
    wc.hbrBackground = (HBRUSH)(COLOR_BTNFACE + 1);
    wc.lpszClassName = "MinimalBenchWindow";
    if (!RegisterClassA(&wc))
        return 1;
    /* The launcher's dialog size, at the same place. */
    hWnd = CreateWindowExA(0, wc.lpszClassName, "Minimal Bench Window", WS_POPUP | WS_VISIBLE, 0, 0,
                           410, 216, NULL, NULL, hInstance, NULL);
    if (!hWnd)
        return 1;
    ShowWindow(hWnd, nShowCmd);
    UpdateWindow(hWnd);
    while (GetMessageA(&msg, NULL, 0, 0) > 0) {
        TranslateMessage(&msg);
        DispatchMessageA(&msg);
    }
    return (int)msg.wParam;
}
