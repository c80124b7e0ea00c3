// Entry point of vessar.exe: create the main window, then the message loop.
#include "ui/vessar.h"

int WINAPI WinMain(HINSTANCE hInstance, HINSTANCE hPrevInstance, LPSTR lpCmdLine, int nCmdShow)
{
    (void)hPrevInstance;
    (void)lpCmdLine;
    HWND hwnd = CreateMainWindow(hInstance, nCmdShow);
    return RunMessageLoop(hwnd);
}
