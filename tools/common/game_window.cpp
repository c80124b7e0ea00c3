// Finding the game's windows from another program (see game_window.h).
#include <string.h>
#include "res/resource.h"
#include "tools/common/game_window.h"

// A message box's text control, as MessageBox makes it.
#define BOX_TEXT_ID 0xFFFF

HWND FindGame(void)
{
    return FindWindowA(VS_CLASS_NAME, NULL);
}

HWND WaitForWindow(const char* szClass, int waitMs)
{
    // The window is looked for before the time limit is tested, so even waitMs = 0 gets one try;
    // waitMs = 100 gets three, after 0, 50 and 100 ms of sleep.
    for (int waited = 0;; waited += 50) {
        HWND hwnd = FindWindowA(szClass, NULL);
        if (hwnd != NULL && IsWindowVisible(hwnd))
            return hwnd;
        if (waited >= waitMs)
            return NULL;
        Sleep(50);
    }
}

BOOL IsGameBox(HWND hwnd, DWORD dwGame)
{
    char szClass[16];
    DWORD dwProcess = 0;
    GetWindowThreadProcessId(hwnd, &dwProcess);
    // "#32770" is the system class of dialogs in general, so the text control is needed to tell a
    // message box apart.
    return dwProcess == dwGame && IsWindowVisible(hwnd) &&
           GetClassNameA(hwnd, szClass, sizeof(szClass)) != 0 && strcmp(szClass, "#32770") == 0 &&
           GetDlgItem(hwnd, BOX_TEXT_ID) != NULL;
}

typedef struct {
    DWORD dwGame;
    WNDENUMPROC pfn;
    LPARAM lParam;
} BOXVISIT;

static BOOL CALLBACK VisitBox(HWND hwnd, LPARAM lParam)
{
    BOXVISIT* pVisit = (BOXVISIT*)lParam;
    // TRUE carries the enumeration on past other windows; below, a FALSE from pfn ends it.
    if (!IsGameBox(hwnd, pVisit->dwGame))
        return TRUE;
    return pVisit->pfn(hwnd, pVisit->lParam);
}

void ForEachGameBox(DWORD dwGame, WNDENUMPROC pfn, LPARAM lParam)
{
    // This can live on the stack because EnumWindows makes all its callbacks before it returns.
    BOXVISIT visit;
    visit.dwGame = dwGame;
    visit.pfn = pfn;
    visit.lParam = lParam;
    EnumWindows(VisitBox, (LPARAM)&visit);
}

int BoxText(HWND hBox, WCHAR* szText, int size)
{
    HWND hText = GetDlgItem(hBox, BOX_TEXT_ID);
    int n = hText != NULL ? GetWindowTextW(hText, szText, size) : 0;
    // A missing control and an empty text both end here with a terminated string, so size must be
    // at least 1.
    if (n == 0)
        szText[0] = L'\0';
    return n;
}
