// Soak run of the game's window in this process (made for Wine on a virtual
// display): thousands of whole games, with the dialogs and boxes among them,
// printing the live GDI objects and the working set at the start, along the
// way and at the end. Not a test: it reports, and nothing here fails on a
// figure. Run it in a scratch folder holding player.dll; the game writes its
// vessar.ini there.
//
//   soak_bench [--reader CLIENT_EXE] [GAMES]        (default 3000)
//
// With --reader a screen reader reads the table all the while (reader.h):
// after each game the window's thread answers its calls until none comes
// for 20 ms, so that the objects it is given, and those it drops as each
// deal goes, are made and freed thousands of times.
#include <windows.h>
#include <psapi.h>
#include <stdio.h>
#include <stdlib.h>
#include <string.h>
#include "engine/game.h"
#include "storage/settings.h"
#include "ui/vessar.h"
#include "bench/ui/reader.h"

static WPARAM wAnswer;   // the button the next box or dialog gets
static READER reader;    // running while hProcess is set

// Wine's GetGuiResources is a stub; a handle with a zero high word matches
// the live object of any generation in that slot.
static int CountGdiObjects(void)
{
    int n = 0;
    for (UINT_PTR i = 1; i <= 0xFFFF; i++)
        if (GetObjectType((HGDIOBJ)i) != 0)
            n++;
    return n;
}

static void Report(const char *when, int nGames)
{
    PROCESS_MEMORY_COUNTERS pmc;
    pmc.cb = sizeof(pmc);
    GetProcessMemoryInfo(GetCurrentProcess(), &pmc, sizeof(pmc));
    printf("%-6s %5d games   GDI objects %4d   working set %6lu KB   private %6lu KB"
           "   table objects %3ld\n",
           when, nGames, CountGdiObjects(), (unsigned long)(pmc.WorkingSetSize / 1024),
           (unsigned long)(pmc.PagefileUsage / 1024), (long)nTableObjects);
    fflush(stdout);
}

// Without a window manager Wine waits two seconds for every destroyed
// top-level window (each box and dialog) to be withdrawn; windows it does
// not hand to a manager go at once. This program's setting only, and in
// place before the display driver starts.
static void UnmanagedWindowsUnderWine(void)
{
    if (GetProcAddress(GetModuleHandleA("ntdll.dll"), "wine_get_version") == NULL)
        return;
    HKEY key;
    if (RegCreateKeyExA(HKEY_CURRENT_USER,
                        "Software\\Wine\\AppDefaults\\soak_bench.exe\\X11 Driver", 0, NULL, 0,
                        KEY_SET_VALUE, NULL, &key, NULL) != ERROR_SUCCESS)
        return;
    RegSetValueExA(key, "Managed", 0, REG_SZ, (const BYTE *)"N", 2);
    RegCloseKey(key);
}

static BOOL CALLBACK AnswerDialog(HWND hwnd, LPARAM lParam)
{
    char cls[16];
    GetClassNameA(hwnd, cls, sizeof(cls));
    if (lstrcmpA(cls, "#32770") == 0 && IsWindowVisible(hwnd)) {
        *(int *)lParam = 1;
        PostMessageA(hwnd, WM_COMMAND, wAnswer, 0);
        return FALSE;
    }
    return TRUE;
}

// Fires inside the modal loop of the box or dialog the command opened.
static void CALLBACK AnswerTimer(HWND, UINT, UINT_PTR id, DWORD)
{
    int bFound = 0;
    EnumThreadWindows(GetCurrentThreadId(), AnswerDialog, (LPARAM)&bFound);
    if (bFound)
        KillTimer(NULL, id);
}

// A command that opens a box or dialog, answered with the button id.
static void CommandAnswered(HWND hwnd, int command, WPARAM answer)
{
    wAnswer = answer;
    SetTimer(NULL, 0, 1, AnswerTimer);
    SendMessageA(hwnd, WM_COMMAND, command, 0);
}

static void PlayOneGame(HWND hwnd, int game)
{
    SendMessageA(hwnd, WM_COMMAND, VS_NEWGAME, 0);
    for (int i = 0; i < game % 4; i++)
        SendMessageA(hwnd, WM_COMMAND, VS_TAKE, 0);
    SendMessageA(hwnd, WM_COMMAND, VS_PASS, 0);
    CommandAnswered(hwnd, VS_OPEN, IDNO);
    if (game % 10 == 0) {
        CommandAnswered(hwnd, VS_STAT, IDOK);
        CommandAnswered(hwnd, VS_PAR, IDOK);
        CommandAnswered(hwnd, VS_CLOAK, IDOK);
        CommandAnswered(hwnd, VS_ABOUT, IDOK);
        Settings.nCloak = 1 + game / 10 % 12;
    }
    PumpPending();
    while (reader.hProcess != NULL &&
           MsgWaitForMultipleObjects(0, NULL, FALSE, 20, QS_ALLINPUT) != WAIT_TIMEOUT)
        PumpPending();
}

int main(int argc, char **argv)
{
    if (argc > 2 && strcmp(argv[1], "--reader") == 0) {
        if (!StartReader(&reader, argv[2])) {
            printf("the reader %s could not be started\n", argv[2]);
            return 1;
        }
        printf("with a screen reader: %s\n", argv[2]);
        argv += 2;
        argc -= 2;
    }
    int nGames = argc > 1 ? atoi(argv[1]) : 3000;
    if (nGames < 1)
        nGames = 3000;
    UnmanagedWindowsUnderWine();
    HWND hwnd = CreateMainWindow(GetModuleHandleA(NULL), SW_SHOWNORMAL);
    if (hwnd == NULL) {
        printf("the main window could not be created\n");
        return 1;
    }
    printf("colour depth %d bits, skin %s\n", nBitsPixel, hSkin != NULL ? "loaded" : "MISSING");
    // Warm-up: the first use of the display and of each dialog leaves a few
    // objects for good.
    PlayOneGame(hwnd, 0);
    Report("start", 1);
    DWORD t0 = GetTickCount();
    for (int game = 1; game <= nGames; game++) {
        PlayOneGame(hwnd, game);
        if (game % 500 == 0 && game != nGames)
            Report("", game + 1);
    }
    Report("end", nGames + 1);
    printf("%d games in %lu s; statistics %d games, %d wins, %d losses\n", nGames,
           (unsigned long)((GetTickCount() - t0) / 1000), (int)Statistics.nGames,
           (int)Statistics.nWins, (int)Statistics.nLosses);
    SendMessageA(hwnd, WM_COMMAND, VS_EXIT, 0);
    StopReader(&reader);
    return 0;
}
