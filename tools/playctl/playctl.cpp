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
//   playctl [-d DESKTOP] key KEY              brings the game's window to the
//                                             front and presses KEY there
//                                             (F1 to F12), whichever window
//                                             had the focus before
//   playctl [-d DESKTOP] boxes                prints the game's open message
//                                             boxes: for each a line "box
//                                             HWND IDS" (its window and the
//                                             ids of its buttons, comma-
//                                             separated), then its text, each
//                                             line as "| LINE", in UTF-8
//   playctl [-d DESKTOP] press HWND ID        presses button ID of the game's
//                                             message box HWND
//   playctl [-d DESKTOP] closebox CLASS [WAIT_MS]
//                                             prints "x y": the screen centre
//                                             of the close box of the window
//                                             of class CLASS (the help
//                                             viewer's is MS_WINHELP), waiting
//                                             up to WAIT_MS for it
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

// The keyboard goes to the active window: after another window (help, a
// dialog) was closed that may be none of the game's. The game's window is
// made the foreground one first, and the key follows once it is.
static int CmdKey(const char* szKey)
{
    int n = 0;
    if ((szKey[0] == 'F' || szKey[0] == 'f') && szKey[1] != '\0')
        n = atoi(szKey + 1);
    if (n < 1 || n > 12) {
        fprintf(stderr, "playctl: the key is F1 to F12, not \"%s\"\n", szKey);
        return 2;
    }
    HWND hwnd = FindWindowA(szGameClass, NULL);
    if (hwnd == NULL) {
        fprintf(stderr, "playctl: no game window\n");
        return 1;
    }
    // A window of the game's that is open above it (a message box, the
    // names dialog) keeps the front: the key is its, as a player's would be.
    HWND hTop = GetLastActivePopup(hwnd);
    if (hTop == NULL || !IsWindowVisible(hTop))
        hTop = hwnd;
    SetForegroundWindow(hTop);
    for (int waited = 0; GetForegroundWindow() != hTop && waited < 2000; waited += 20)
        Sleep(20);
    if (GetForegroundWindow() != hTop) {
        fprintf(stderr, "playctl: cannot bring the game's window to the front\n");
        return 1;
    }
    INPUT input[2];
    memset(input, 0, sizeof(input));
    input[0].type = INPUT_KEYBOARD;
    input[0].ki.wVk = (WORD)(VK_F1 + n - 1);
    input[1] = input[0];
    input[1].ki.dwFlags = KEYEVENTF_KEYUP;
    if (SendInput(2, input, sizeof(INPUT)) != 2) {
        fprintf(stderr, "playctl: cannot press the key (error %lu)\n", GetLastError());
        return 1;
    }
    return 0;
}

typedef struct {
    DWORD dwProcess;
    int nBoxes;
} BOXSEARCH;

static BOOL CALLBACK PrintButtonId(HWND hChild, LPARAM lParam)
{
    int* pnButtons = (int*)lParam;
    char szClass[16];
    if (GetClassNameA(hChild, szClass, sizeof(szClass)) == 0 || lstrcmpiA(szClass, "Button") != 0 ||
        !IsWindowVisible(hChild))
        return TRUE;
    printf("%s%d", *pnButtons == 0 ? "" : ",", GetDlgCtrlID(hChild));
    (*pnButtons)++;
    return TRUE;
}

// The text is read as UTF-16, whatever this program's code page, and
// printed in UTF-8, one "| " line for each of its lines.
static void PrintBoxText(HWND hBox)
{
    WCHAR szWide[2048];
    HWND hText = GetDlgItem(hBox, 0xFFFF);
    if (hText == NULL || GetWindowTextW(hText, szWide, 2048) == 0)
        szWide[0] = L'\0';
    char szText[3 * 2048];
    int n = WideCharToMultiByte(CP_UTF8, 0, szWide, -1, szText, sizeof(szText), NULL, NULL);
    if (n == 0)
        szText[0] = '\0';
    char* pLine = szText;
    for (;;) {
        char* pEnd = strchr(pLine, '\n');
        if (pEnd != NULL)
            *pEnd = '\0';
        size_t length = strlen(pLine);
        if (length > 0 && pLine[length - 1] == '\r')
            pLine[length - 1] = '\0';
        printf("| %s\n", pLine);
        if (pEnd == NULL)
            break;
        pLine = pEnd + 1;
    }
}

static BOOL CALLBACK PrintBox(HWND hwnd, LPARAM lParam)
{
    BOXSEARCH* pSearch = (BOXSEARCH*)lParam;
    char szClass[16];
    DWORD dwProcess = 0;
    GetWindowThreadProcessId(hwnd, &dwProcess);
    if (dwProcess != pSearch->dwProcess || !IsWindowVisible(hwnd) ||
        GetClassNameA(hwnd, szClass, sizeof(szClass)) == 0 || strcmp(szClass, "#32770") != 0 ||
        GetDlgItem(hwnd, 0xFFFF) == NULL)
        return TRUE;
    int nButtons = 0;
    printf("box %lu ", (unsigned long)(UINT_PTR)hwnd);
    EnumChildWindows(hwnd, PrintButtonId, (LPARAM)&nButtons);
    printf("\n");
    PrintBoxText(hwnd);
    pSearch->nBoxes++;
    return TRUE;
}

static int CmdBoxes(void)
{
    HWND hwnd = FindWindowA(szGameClass, NULL);
    if (hwnd == NULL) {
        fprintf(stderr, "playctl: no game window\n");
        return 1;
    }
    BOXSEARCH search;
    search.nBoxes = 0;
    search.dwProcess = 0;
    GetWindowThreadProcessId(hwnd, &search.dwProcess);
    EnumWindows(PrintBox, (LPARAM)&search);
    fflush(stdout);
    return 0;
}

static int CmdPress(HWND hBox, int id)
{
    char szClass[16];
    HWND hwnd = FindWindowA(szGameClass, NULL);
    DWORD dwGame = 0, dwBox = 0;
    if (hwnd != NULL)
        GetWindowThreadProcessId(hwnd, &dwGame);
    if (!IsWindow(hBox) || GetClassNameA(hBox, szClass, sizeof(szClass)) == 0 ||
        strcmp(szClass, "#32770") != 0 || GetWindowThreadProcessId(hBox, &dwBox) == 0 ||
        dwBox != dwGame) {
        fprintf(stderr, "playctl: %lu is not a message box of the game\n",
                (unsigned long)(UINT_PTR)hBox);
        return 1;
    }
    HWND hButton = GetDlgItem(hBox, id);
    if (hButton == NULL) {
        fprintf(stderr, "playctl: the message box has no button %d\n", id);
        return 1;
    }
    // As a click on it: the box's own loop takes the command and ends.
    PostMessageA(hBox, WM_COMMAND, MAKEWPARAM(id, BN_CLICKED), (LPARAM)hButton);
    return 0;
}

static int CmdCloseBox(const char* szClass, int waitMs)
{
    HWND hwnd;
    for (int waited = 0;; waited += 50) {
        hwnd = FindWindowA(szClass, NULL);
        if ((hwnd != NULL && IsWindowVisible(hwnd)) || waited >= waitMs)
            break;
        Sleep(50);
    }
    TITLEBARINFO info;
    memset(&info, 0, sizeof(info));
    info.cbSize = sizeof(info);
    if (hwnd == NULL || !GetTitleBarInfo(hwnd, &info) ||
        (info.rgstate[5] & (STATE_SYSTEM_INVISIBLE | STATE_SYSTEM_UNAVAILABLE)) != 0) {
        fprintf(stderr, "playctl: no window of class %s with a close box\n", szClass);
        return 1;
    }
    // The close box ends the title bar on the right, a caption button wide.
    const RECT* pBar = &info.rcTitleBar;
    printf("%ld %ld\n", pBar->right - GetSystemMetrics(SM_CXSIZE) / 2 - 1,
           (pBar->top + pBar->bottom) / 2);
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
    if (argc == 4 && (strcmp(argv[1], "button") == 0 || strcmp(argv[1], "closebox") == 0))
        waitMs = atoi(argv[3]);
    if (szDesktop != NULL && !UseDesktop(szDesktop, waitMs))
        return 1;
    if (argc == 2 && strcmp(argv[1], "close") == 0)
        return CmdClose();
    if ((argc == 3 || argc == 4) && strcmp(argv[1], "button") == 0)
        return CmdButton(atoi(argv[2]), waitMs);
    if ((argc == 3 || argc == 4) && strcmp(argv[1], "closebox") == 0)
        return CmdCloseBox(argv[2], waitMs);
    if (argc == 3 && strcmp(argv[1], "key") == 0)
        return CmdKey(argv[2]);
    if (argc == 2 && strcmp(argv[1], "boxes") == 0)
        return CmdBoxes();
    if (argc == 4 && strcmp(argv[1], "press") == 0)
        return CmdPress((HWND)(UINT_PTR)strtoul(argv[2], NULL, 10), atoi(argv[3]));
    fprintf(stderr, "usage: playctl [-d DESKTOP] close | button ID [WAIT_MS] | key KEY | boxes |"
                    " press HWND ID | closebox CLASS [WAIT_MS]\n");
    return 2;
}
