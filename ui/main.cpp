// Entry point of vessar.exe: create the main window, then the message loop.
#include "ui/vessar.h"

int WINAPI WinMain(HINSTANCE hInstance, HINSTANCE hPrevInstance, LPSTR lpCmdLine, int nCmdShow)
{
    (void)hPrevInstance;
    (void)lpCmdLine;
    HWND hwnd = CreateMainWindow(hInstance, nCmdShow);
    if (hwnd != NULL)
        return RunMessageLoop(hwnd);
    // Closed while it was being made: the exit sequence has posted its quit.
    MSG msg;
    if (PeekMessageW(&msg, NULL, WM_QUIT, WM_QUIT, PM_REMOVE))
        return (int)msg.wParam;
    return 1;   // it could not be made
}
