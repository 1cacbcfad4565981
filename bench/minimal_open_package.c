/* Opens the file named on its command line with the shell's default action,
   as the launcher opens its package, and ends. bench/launcher.sh times it from
   start until Windows Installer runs: the floor for the launcher's last step. */
#include <windows.h>

#include <shellapi.h>

int WINAPI WinMain(HINSTANCE hInstance, HINSTANCE hPrevInstance, LPSTR lpCmdLine, int nShowCmd) {
    SHELLEXECUTEINFOA info;
    (void)hInstance;
    (void)hPrevInstance;
    (void)nShowCmd;

    if (!lpCmdLine || !*lpCmdLine)
        return 2;
    ZeroMemory(&info, sizeof info);
    info.cbSize = sizeof info;
    info.lpFile = lpCmdLine;
    info.nShow = SW_SHOWMAXIMIZED;
    return ShellExecuteExA(&info) ? 0 : 1;
}
