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
//   playctl [-d DESKTOP] captions CLASS [WAIT_MS]
//                                             prints the buttons of the title
//                                             bar of the window of class
//                                             CLASS, from the left, each as
//                                             "NAME LEFT TOP RIGHT BOTTOM" on
//                                             the screen (the edges inside
//                                             it), NAME min, max or close,
//                                             waiting up to WAIT_MS for it
//   playctl [-d DESKTOP] wait [WAIT_MS]       waits up to WAIT_MS (default:
//                                             for ever) for the game's window,
//                                             prints "started", then waits
//                                             for the game to end and prints
//                                             "ended CODE"; meanwhile prints
//                                             the box saying that vessar.ini
//                                             cannot be written, if the game
//                                             shows it (the player answers it)
//   playctl [-d DESKTOP] end UNTIL            closes the game as its close box
//                                             does and waits for it to end
//                                             until UNTIL, a time of the real
//                                             clock in milliseconds since
//                                             1970 (UTC); prints each new
//                                             message box of the game's and
//                                             presses OK on the one saying
//                                             that vessar.ini cannot be
//                                             written; "ended CODE" at the end
//
// wait and end print a box as "box HWND KIND", KIND "savefail" for the box
// that says vessar.ini cannot be written and "other" for the rest, then its
// text, each line as "| LINE", in UTF-8.
//
// A game started inside a Wine virtual desktop (explorer /desktop=NAME)
// has its windows on that desktop, where FindWindowA from the default one
// does not look: -d NAME moves this program onto it first.
//
// Exit code 0 on success (wait, end: the game has ended), 1 when there is
// no game window (or no such button), 2 on bad arguments, 3 when end's
// time ran out with the game still running.
#include <windows.h>
#include <stdio.h>
#include <stdlib.h>
#include <string.h>
#include "res/resource.h"
#include "res/texts.h"
#include "storage/code_page.h"
#include "tools/common/game_window.h"

static int CmdClose(void)
{
    HWND hwnd = FindGame();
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
    HWND hwnd = FindGame();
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
    BoxText(hBox, szWide, 2048);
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
    (void)lParam;
    int nButtons = 0;
    printf("box %lu ", (unsigned long)(UINT_PTR)hwnd);
    EnumChildWindows(hwnd, PrintButtonId, (LPARAM)&nButtons);
    printf("\n");
    PrintBoxText(hwnd);
    return TRUE;
}

static int CmdBoxes(void)
{
    HWND hwnd = FindGame();
    if (hwnd == NULL) {
        fprintf(stderr, "playctl: no game window\n");
        return 1;
    }
    DWORD dwGame = 0;
    GetWindowThreadProcessId(hwnd, &dwGame);
    ForEachGameBox(dwGame, PrintBox, 0);
    fflush(stdout);
    return 0;
}

// The game's message boxes that wait and end have printed, each once.
#define SEEN_MAX 64
typedef struct {
    DWORD dwProcess;
    BOOL bAnswer;     // end: OK is pressed on the save-failure box
    BOOL bAllBoxes;   // end: every box is printed; wait: only the save-failure one
    HWND hSeen[SEEN_MAX];
    int nSeen;
} BOXWATCH;

// The game's save-failure text as its box holds it: converted from
// Windows-1251 by the game itself.
static BOOL IsSaveFailedBox(HWND hBox)
{
    WCHAR szWant[512], szText[512];
    if (MultiByteToWideChar(TEXT_CODE_PAGE, 0, VS_SAVE_FAILED_TEXT, -1, szWant, 512) == 0)
        return FALSE;
    if (BoxText(hBox, szText, 512) == 0)
        return FALSE;
    return wcscmp(szText, szWant) == 0;
}

static BOOL CALLBACK WatchBox(HWND hwnd, LPARAM lParam)
{
    BOXWATCH* pWatch = (BOXWATCH*)lParam;
    for (int i = 0; i < pWatch->nSeen; i++)
        if (pWatch->hSeen[i] == hwnd)
            return TRUE;
    BOOL bSaveFailed = IsSaveFailedBox(hwnd);
    if (!bSaveFailed && !pWatch->bAllBoxes)
        return TRUE;
    if (pWatch->nSeen < SEEN_MAX)
        pWatch->hSeen[pWatch->nSeen++] = hwnd;
    printf("box %lu %s\n", (unsigned long)(UINT_PTR)hwnd, bSaveFailed ? "savefail" : "other");
    PrintBoxText(hwnd);
    fflush(stdout);
    // Its only button is OK: pressed as a click on it would be.
    HWND hOk = GetDlgItem(hwnd, IDOK);
    if (bSaveFailed && pWatch->bAnswer && hOk != NULL)
        PostMessageA(hwnd, WM_COMMAND, MAKEWPARAM(IDOK, BN_CLICKED), (LPARAM)hOk);
    return TRUE;
}

static int ReportEnd(HANDLE hProcess)
{
    DWORD dwCode = 0;
    if (GetExitCodeProcess(hProcess, &dwCode))
        printf("ended %lu\n", (unsigned long)dwCode);
    else
        printf("ended\n");
    fflush(stdout);
    CloseHandle(hProcess);
    return 0;
}

// The game's process, from its window; NULL when it has none (yet, or any more).
static HANDLE OpenGame(HWND* phwnd, DWORD* pdwProcess)
{
    *phwnd = FindGame();
    if (*phwnd == NULL || GetWindowThreadProcessId(*phwnd, pdwProcess) == 0)
        return NULL;
    return OpenProcess(SYNCHRONIZE | PROCESS_QUERY_INFORMATION, FALSE, *pdwProcess);
}

// The game's window exists from the start of its creation, before a box
// that the creation may show: the game is there from then on.
static int CmdWait(int waitMs)
{
    HWND hwnd;
    BOXWATCH watch;
    memset(&watch, 0, sizeof(watch));
    HANDLE hProcess;
    for (int waited = 0; (hProcess = OpenGame(&hwnd, &watch.dwProcess)) == NULL; waited += 100) {
        if (waitMs >= 0 && waited >= waitMs) {
            fprintf(stderr, "playctl: no game window\n");
            return 1;
        }
        Sleep(100);
    }
    printf("started\n");
    fflush(stdout);
    // Often enough to see a box that the player answers at once.
    while (WaitForSingleObject(hProcess, 50) == WAIT_TIMEOUT)
        ForEachGameBox(watch.dwProcess, WatchBox, (LPARAM)&watch);
    return ReportEnd(hProcess);
}

// Milliseconds since 1970 by the real clock, which Wine takes from the host.
static ULONGLONG UnixTimeMs(void)
{
    FILETIME ft;
    GetSystemTimeAsFileTime(&ft);
    ULARGE_INTEGER t;
    t.LowPart = ft.dwLowDateTime;
    t.HighPart = ft.dwHighDateTime;
    return (t.QuadPart - 116444736000000000ULL) / 10000;
}

// WM_CLOSE is posted once the window is shown: a game whose window is still
// being created is waited for. Posted, not sent: the game may be inside a
// message box or a dialog, whose own loop then delivers it.
static int CmdEnd(ULONGLONG untilMs)
{
    HWND hwnd = NULL;
    HANDLE hProcess = NULL;
    BOOL bPosted = FALSE;
    BOXWATCH watch;
    memset(&watch, 0, sizeof(watch));
    watch.bAnswer = TRUE;
    watch.bAllBoxes = TRUE;
    for (;;) {
        if (hProcess == NULL)
            hProcess = OpenGame(&hwnd, &watch.dwProcess);
        if (hProcess != NULL && !bPosted && IsWindowVisible(hwnd))
            bPosted = PostMessageA(hwnd, WM_CLOSE, 0, 0);
        if (hProcess != NULL) {
            ForEachGameBox(watch.dwProcess, WatchBox, (LPARAM)&watch);
            if (WaitForSingleObject(hProcess, 100) != WAIT_TIMEOUT)
                return ReportEnd(hProcess);
        } else {
            Sleep(100);
        }
        if (UnixTimeMs() >= untilMs) {
            if (hProcess != NULL)
                CloseHandle(hProcess);
            return 3;
        }
    }
}

static int CmdPress(HWND hBox, int id)
{
    HWND hwnd = FindGame();
    DWORD dwGame = 0;
    if (hwnd == NULL || GetWindowThreadProcessId(hwnd, &dwGame) == 0 || !IsGameBox(hBox, dwGame)) {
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
    HWND hwnd = WaitForWindow(szClass, waitMs);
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

// The title bar's buttons as the window itself tells them apart: its
// WM_NCHITTEST along the middle of the title bar, then down the middle of
// each button found. Where Wine draws them may differ from Windows by a
// pixel; what the window answers to a click there is what counts.
typedef struct {
    LRESULT hit;
    const char* szName;
    int left, top, right, bottom;
} CAPTIONBUTTON;

static LRESULT HitTest(HWND hwnd, int x, int y)
{
    return SendMessageA(hwnd, WM_NCHITTEST, 0, MAKELPARAM((WORD)x, (WORD)y));
}

static int CmdCaptions(const char* szClass, int waitMs)
{
    HWND hwnd = WaitForWindow(szClass, waitMs);
    TITLEBARINFO info;
    memset(&info, 0, sizeof(info));
    info.cbSize = sizeof(info);
    if (hwnd == NULL || !GetTitleBarInfo(hwnd, &info)) {
        fprintf(stderr, "playctl: no window of class %s with a title bar\n", szClass);
        return 1;
    }
    CAPTIONBUTTON buttons[3] = { { HTMINBUTTON, "min", -1, -1, -1, -1 },
                                 { HTMAXBUTTON, "max", -1, -1, -1, -1 },
                                 { HTCLOSE, "close", -1, -1, -1, -1 } };
    const RECT* pBar = &info.rcTitleBar;
    int y = (pBar->top + pBar->bottom) / 2;
    for (int x = pBar->left; x < pBar->right; x++) {
        LRESULT hit = HitTest(hwnd, x, y);
        for (int i = 0; i < 3; i++) {
            if (hit != buttons[i].hit)
                continue;
            if (buttons[i].left < 0)
                buttons[i].left = x;
            buttons[i].right = x;
        }
    }
    int nFound = 0;
    for (int i = 0; i < 3; i++) {
        CAPTIONBUTTON* pButton = &buttons[i];
        if (pButton->left < 0)
            continue;
        int x = (pButton->left + pButton->right) / 2;
        for (int yy = pBar->top; yy < pBar->bottom; yy++) {
            if (HitTest(hwnd, x, yy) != pButton->hit)
                continue;
            if (pButton->top < 0)
                pButton->top = yy;
            pButton->bottom = yy;
        }
        printf("%s %d %d %d %d\n", pButton->szName, pButton->left, pButton->top, pButton->right,
               pButton->bottom);
        nFound++;
    }
    if (nFound == 0) {
        fprintf(stderr, "playctl: the window of class %s has no title bar buttons\n", szClass);
        return 1;
    }
    return 0;
}

static int CmdButton(int id, int waitMs)
{
    HWND hwnd = WaitForWindow(VS_CLASS_NAME, waitMs);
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
    if (argc == 4 && (strcmp(argv[1], "button") == 0 || strcmp(argv[1], "closebox") == 0 ||
                      strcmp(argv[1], "captions") == 0))
        waitMs = atoi(argv[3]);
    if (argc == 3 && strcmp(argv[1], "wait") == 0)
        waitMs = atoi(argv[2]);
    if (szDesktop != NULL && !UseDesktop(szDesktop, waitMs))
        return 1;
    if (argc == 2 && strcmp(argv[1], "close") == 0)
        return CmdClose();
    if ((argc == 3 || argc == 4) && strcmp(argv[1], "button") == 0)
        return CmdButton(atoi(argv[2]), waitMs);
    if ((argc == 3 || argc == 4) && strcmp(argv[1], "closebox") == 0)
        return CmdCloseBox(argv[2], waitMs);
    if ((argc == 3 || argc == 4) && strcmp(argv[1], "captions") == 0)
        return CmdCaptions(argv[2], waitMs);
    if (argc == 3 && strcmp(argv[1], "key") == 0)
        return CmdKey(argv[2]);
    if (argc == 2 && strcmp(argv[1], "boxes") == 0)
        return CmdBoxes();
    if (argc == 4 && strcmp(argv[1], "press") == 0)
        return CmdPress((HWND)(UINT_PTR)strtoul(argv[2], NULL, 10), atoi(argv[3]));
    if ((argc == 2 || argc == 3) && strcmp(argv[1], "wait") == 0)
        return CmdWait(argc == 3 ? waitMs : -1);
    if (argc == 3 && strcmp(argv[1], "end") == 0)
        return CmdEnd(strtoull(argv[2], NULL, 10));
    fprintf(stderr, "usage: playctl [-d DESKTOP] close | button ID [WAIT_MS] | key KEY | boxes |"
                    " press HWND ID | closebox CLASS [WAIT_MS] | captions CLASS [WAIT_MS] |"
                    " wait [WAIT_MS] | end UNTIL\n");
    return 2;
}
