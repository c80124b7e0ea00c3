// The play command's helper. It runs under the game's Wine prefix, finds
// the game's main window by its class and acts on it from outside:
//
//   playctl [-d DESKTOP] close                posts WM_CLOSE, as the close
//                                             box does: the game saves its
//                                             settings and ends
//   playctl [-d DESKTOP] button ID [WAIT_MS]  prints "x y enabled": the screen
//                                             centre of play button ID and 1
//                                             or 0, waiting up to WAIT_MS for
//                                             the window
//
// A game started inside a Wine virtual desktop (explorer /desktop=NAME)
// has its windows on that desktop, where FindWindowA from the default one
// does not look: -d NAME moves this program onto it first.
//
// Exit code 0 on success, 1 when there is no game window (or no such
// button), 2 on bad arguments.
#include <windows.h>
#include <stdio.h>
#include <stdlib.h>
#include <string.h>

static const char szGameClass[] = "Vessarine";

static HWND WaitForGame(int waitMs)
{
    for (int waited = 0;; waited += 50) {
        HWND hwnd = FindWindowA(szGameClass, NULL);
        if (hwnd != NULL && IsWindowVisible(hwnd))
            return hwnd;
        if (waited >= waitMs)
            return NULL;
        Sleep(50);
    }
}

static int CmdClose(void)
{
    HWND hwnd = FindWindowA(szGameClass, NULL);
    if (hwnd == NULL) {
        fprintf(stderr, "playctl: no game window\n");
        return 1;
    }
    // Posted, not sent: the game may be inside a message box or a dialog,
    // whose own loop then delivers it.
    if (!PostMessageA(hwnd, WM_CLOSE, 0, 0)) {
        fprintf(stderr, "playctl: cannot post to the game window (error %lu)\n", GetLastError());
        return 1;
    }
    return 0;
}

static int CmdButton(int id, int waitMs)
{
    HWND hwnd = WaitForGame(waitMs);
    if (hwnd == NULL) {
        fprintf(stderr, "playctl: no game window\n");
        return 1;
    }
    HWND hButton = GetDlgItem(hwnd, id);
    RECT rc;
    if (hButton == NULL || !GetWindowRect(hButton, &rc)) {
        fprintf(stderr, "playctl: the game window has no button %d\n", id);
        return 1;
    }
    printf("%ld %ld %d\n", (rc.left + rc.right) / 2, (rc.top + rc.bottom) / 2,
           IsWindowEnabled(hButton) ? 1 : 0);
    return 0;
}

// Before this thread has any window: a thread with one cannot change desktops.
// The desktop may still be coming up: it is waited for as the window is.
static BOOL UseDesktop(const char* szName, int waitMs)
{
    HDESK hDesk;
    for (int waited = 0;; waited += 50) {
        hDesk = OpenDesktopA(szName, 0, FALSE, DESKTOP_READOBJECTS | DESKTOP_WRITEOBJECTS);
        if (hDesk != NULL || waited >= waitMs)
            break;
        Sleep(50);
    }
    if (hDesk == NULL) {
        fprintf(stderr, "playctl: no desktop \"%s\" (error %lu)\n", szName, GetLastError());
        return FALSE;
    }
    // The handle stays open while the thread uses the desktop.
    if (!SetThreadDesktop(hDesk)) {
        fprintf(stderr, "playctl: cannot use the desktop \"%s\" (error %lu)\n", szName,
                GetLastError());
        CloseDesktop(hDesk);
        return FALSE;
    }
    return TRUE;
}

int main(int argc, char** argv)
{
    const char* szDesktop = NULL;
    if (argc >= 3 && strcmp(argv[1], "-d") == 0) {
        szDesktop = argv[2];
        argc -= 2;
        argv += 2;
    }
    int waitMs = 0;
    if (argc == 4 && strcmp(argv[1], "button") == 0)
        waitMs = atoi(argv[3]);
    if (szDesktop != NULL && !UseDesktop(szDesktop, waitMs))
        return 1;
    if (argc == 2 && strcmp(argv[1], "close") == 0)
        return CmdClose();
    if ((argc == 3 || argc == 4) && strcmp(argv[1], "button") == 0)
        return CmdButton(atoi(argv[2]), waitMs);
    fprintf(stderr,
            "usage: playctl [-d DESKTOP] close | playctl [-d DESKTOP] button ID [WAIT_MS]\n");
    return 2;
}
