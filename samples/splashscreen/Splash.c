/* The demo's splash screen: a small borderless window with the product's
 * name, shown for a few seconds while Windows Installer starts. */
#include <windows.h>

/* Used both as the window caption and as the text in the blue band; with no caption bar, the band
   is the only place it shows. */
static const char kTitle[] = "Halcyra Sample";
static const char kLine[] = "Preparing the installation...";

/* Paints the window in two halves and destroys it when its timer fires; that ends the message loop
   in WinMain. */
static LRESULT CALLBACK SplashProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
    switch (message) {
    case WM_PAINT: {
        PAINTSTRUCT paint;
        HDC dc = BeginPaint(window, &paint);
        RECT client;
        GetClientRect(window, &client);
        HBRUSH band = CreateSolidBrush(RGB(31, 78, 140));
        RECT top = client;
        /* The upper half, blue, holds the title; the rest, white, holds the status line. */
        top.bottom = client.bottom / 2;
        FillRect(dc, &client, (HBRUSH)GetStockObject(WHITE_BRUSH));
        FillRect(dc, &top, band);
        /* The brush is created anew for each paint and so is deleted here, once both fills are
           done. */
        DeleteObject(band);
        SetBkMode(dc, TRANSPARENT);
        SetTextColor(dc, RGB(255, 255, 255));
        DrawTextA(dc, kTitle, -1, &top, DT_CENTER | DT_VCENTER | DT_SINGLELINE);
        RECT bottom = client;
        bottom.top = top.bottom;
        SetTextColor(dc, RGB(40, 40, 40));
        DrawTextA(dc, kLine, -1, &bottom, DT_CENTER | DT_VCENTER | DT_SINGLELINE);
        EndPaint(window, &paint);
        return 0;
    }
    case WM_TIMER:
        /* Any timer message closes the splash; the only timer is the four-second one set in
           WinMain. */
        DestroyWindow(window);
        return 0;
    case WM_DESTROY:
        /* This makes GetMessageA return 0, which ends the loop in WinMain. */
        PostQuitMessage(0);
        return 0;
    }
    return DefWindowProcA(window, message, wParam, lParam);
}

int WINAPI WinMain(HINSTANCE instance, HINSTANCE previous, LPSTR commandLine, int show) {
    WNDCLASSA windowClass = {0};
    MSG message;
    HWND window;
    int width = 320, height = 120;
    (void)previous;
    (void)commandLine;
    windowClass.lpfnWndProc = SplashProc;
    windowClass.hInstance = instance;
    windowClass.hCursor = LoadCursor(NULL, IDC_WAIT);
    windowClass.lpszClassName = "HalcyraSampleSplash";
    RegisterClassA(&windowClass);
    /* Centred on the primary screen: on a 1920 by 1080 screen the window's corner is at (800,
       480). */
    window = CreateWindowExA(WS_EX_TOPMOST | WS_EX_TOOLWINDOW, windowClass.lpszClassName, kTitle,
                             WS_POPUP | WS_BORDER, (GetSystemMetrics(SM_CXSCREEN) - width) / 2,
                             (GetSystemMetrics(SM_CYSCREEN) - height) / 2, width, height, NULL,
                             NULL, instance, NULL);
    if (!window)
        return 1;
    /* A maximize request is shown as normal, so the window keeps its 320 by 120 size. */
    ShowWindow(window, show == SW_SHOWMAXIMIZED ? SW_SHOWNORMAL : show);
    SetTimer(window, 1, 4000, NULL);
    while (GetMessageA(&message, NULL, 0, 0) > 0) {
        TranslateMessage(&message);
        DispatchMessageA(&message);
    }
    return 0;
}
