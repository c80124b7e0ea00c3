// Code of the test skins. A real skin is only bitmaps; this one leaves a
// mark in the current directory whenever the loader runs its entry point,
// so a test can tell whether loading the skin ran any of its code.
#include <windows.h>

extern "C" BOOL WINAPI DllMain(HINSTANCE, DWORD reason, LPVOID)
{
    if (reason == DLL_PROCESS_ATTACH) {
        HANDLE h = CreateFileA("skin-code-ran", GENERIC_WRITE, 0, NULL, CREATE_ALWAYS,
                               FILE_ATTRIBUTE_NORMAL, NULL);
        if (h != INVALID_HANDLE_VALUE)
            CloseHandle(h);
    }
    return TRUE;
}
