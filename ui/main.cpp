// Entry point of vessar.exe: create the main window, then the message loop.
#include "ui/vessar.h"

int WINAPI WinMain(HINSTANCE hInstance, HINSTANCE hPrevInstance, LPSTR lpCmdLine, int nCmdShow)
{
    (void)hPrevInstance;
    (void)lpCmdLine;
    HWND hwnd = CreateMainWindow(hInstance, nCmdShow);
    MSG msg;
    // The W loop: a character typed into a dialog's edit reaches it as
    // UTF-16, not squeezed through the system's ANSI code page.
    while (GetMessageW(&msg, NULL, 0, 0)) {
        if (!TranslateAcceleratorW(hwnd, hAccel, &msg)) {
            TranslateMessage(&msg);
            DispatchMessageW(&msg);
        }
    }
    return (int)msg.wParam;
}
