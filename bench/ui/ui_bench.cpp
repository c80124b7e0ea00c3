// Timings of the game's window under the running system (made for Wine on a
// virtual display): a full repaint of the table, New game with its repaint,
// the parts of a repaint, and start-up until the first painted table.
// Run it in a scratch folder holding player.dll; the game writes its
// vessar.ini there.
//
//   ui_bench [--reader CLIENT_EXE] [VESSAR_EXE [REPEATS]]
//   ui_bench [--reader CLIENT_EXE] --starts ROUNDS VESSAR_EXE OTHER_EXE...
//
// With VESSAR_EXE (a Windows path) the start-up of that program is timed
// too: CreateProcessA until its window is visible and shows the table green.
// With --starts only start-ups are timed, of two or more builds of the game
// in turn, ROUNDS times each, so that a machine whose speed drifts slows
// them alike: each one's times, and its time over the first one's in the
// same round.
// With --reader a screen reader runs beside it all the while (reader.h,
// CLIENT_EXE the end-to-end tests' access_client.exe): it hooks every event
// and reads each object an event of the game's window names, and the
// window's thread answers its calls between the timed steps. Then New game
// is timed also with the reader served: until its last call is answered,
// and the window thread's processor time for it all.
#include <windows.h>
#include <stdio.h>
#include <stdlib.h>
#include <string.h>
#include "engine/game.h"
#include "storage/settings.h"
#include "ui/vessar.h"
#include "bench/ui/reader.h"

#define MAX_RUNS 5000

static double samples[MAX_RUNS];
static LARGE_INTEGER freq;
static READER reader;   // running while hProcess is set

static double Now(void)
{
    LARGE_INTEGER t;
    QueryPerformanceCounter(&t);
    return (double)t.QuadPart * 1000.0 / (double)freq.QuadPart;   // ms
}

static int CompareDouble(const void *a, const void *b)
{
    double x = *(const double *)a, y = *(const double *)b;
    return x < y ? -1 : x > y ? 1 : 0;
}

static void Report(const char *what, int n)
{
    qsort(samples, n, sizeof(samples[0]), CompareDouble);
    printf("%-44s median %8.3f ms   min %8.3f   p90 %8.3f   (n=%d)\n", what, samples[n / 2],
           samples[0], samples[n * 9 / 10], n);
}

static void TimeMessage(const char *what, HWND hwnd, UINT msg, WPARAM wParam, int n)
{
    for (int i = 0; i < n; i++) {
        double t0 = Now();
        SendMessageA(hwnd, msg, wParam, 0);
        GdiFlush();
        samples[i] = Now() - t0;
        if (reader.hProcess != NULL)
            PumpPending();   // its calls, untimed
    }
    Report(what, n);
}

static double ThreadCpuMs(void)
{
    FILETIME created, ended, kernel, user;
    GetThreadTimes(GetCurrentThread(), &created, &ended, &kernel, &user);
    ULARGE_INTEGER k = { { kernel.dwLowDateTime, kernel.dwHighDateTime } };
    ULARGE_INTEGER u = { { user.dwLowDateTime, user.dwHighDateTime } };
    return (double)(k.QuadPart + u.QuadPart) / 10000.0;
}

// New game, then every call of the reader answered: until the last one
// (none for 50 ms after it), and the processor time of this thread over
// all n, whose clock ticks are too coarse for one.
static void TimeServed(HWND hwnd, int n)
{
    // What the reader still has to read of the timings before: read first.
    while (MsgWaitForMultipleObjects(0, NULL, FALSE, 500, QS_ALLINPUT) != WAIT_TIMEOUT)
        PumpPending();
    double cpu0 = ThreadCpuMs();
    for (int i = 0; i < n; i++) {
        double t0 = Now(), tLast = 0;
        SendMessageA(hwnd, WM_COMMAND, VS_NEWGAME, 0);
        tLast = Now();
        while (MsgWaitForMultipleObjects(0, NULL, FALSE, 50, QS_ALLINPUT) != WAIT_TIMEOUT) {
            PumpPending();
            tLast = Now();
        }
        samples[i] = tLast - t0;
    }
    double cpu = ThreadCpuMs() - cpu0;
    Report(reader.hProcess != NULL ? "New game, the reader's reads answered"
                                   : "New game, nothing else to answer",
           n);
    printf("  the window thread's processor time, per New game: %.3f ms\n", cpu / n);
}

// The pieces PaintTable is made of, each drawn alone into the window's DC.
static void TimeParts(HWND hwnd, int n)
{
    HDC hdc = GetDC(hwnd);
    SetBkMode(hdc, TRANSPARENT);
    RECT rcClient;
    GetClientRect(hwnd, &rcClient);
    int nCards = 0;
    for (int seat = 1; seat <= 4; seat++)
        nCards += TableState.nCards[seat];
    for (int i = 0; i < n; i++) {
        double t0 = Now();
        DrawHands(hdc);
        GdiFlush();
        samples[i] = Now() - t0;
    }
    char what[64];
    snprintf(what, sizeof(what), "  part: DrawHands (%d cards)", nCards);
    Report(what, n);
    for (int i = 0; i < n && hSkin != NULL; i++) {
        double t0 = Now();
        DrawSkinPictures(hSkin, hdc);
        GdiFlush();
        samples[i] = Now() - t0;
    }
    if (hSkin != NULL)
        Report("  part: DrawSkinPictures (3 stretched)", n);
    for (int i = 0; i < n; i++) {
        double t0 = Now();
        for (int seat = 1; seat <= 4; seat++)
            DrawColumnText(hdc, Settings.szNames[seat], 30, 70, rcClient.right);
        GdiFlush();
        samples[i] = Now() - t0;
    }
    Report("  part: four names measured and drawn", n);
    ReleaseDC(hwnd, hdc);
}

// The single GDI calls a repaint is made of, one at a time, each in ms
// per call: where the time of a repaint goes.
static void TimeCalls(HWND hwnd, int n)
{
    HDC hdc = GetDC(hwnd);
    int id = TableState.Hand[SEAT_HUMAN][1];
    double t0 = Now();
    for (int i = 0; i < n; i++)
        DeleteObject(LoadBitmapResource(id));
    printf("  call: LoadBitmapA + DeleteObject, card       %8.3f ms\n", (Now() - t0) / n);
    HBITMAP hCard = LoadBitmapResource(id);
    t0 = Now();
    for (int i = 0; i < n; i++)
        DrawBitmap(hdc, 235, 330, hCard);
    GdiFlush();
    printf("  call: DrawBitmap (memory DC + BitBlt), card  %8.3f ms\n", (Now() - t0) / n);
    DeleteObject(hCard);
    t0 = Now();
    for (int i = 0; i < n; i++)
        DeleteDC(CreateICA("DISPLAY", NULL, NULL, NULL));
    printf("  call: CreateICA(DISPLAY) + DeleteDC          %8.3f ms\n", (Now() - t0) / n);
    t0 = Now();
    for (int i = 0; i < n && hSkin != NULL; i++)
        DeleteObject(LoadBitmapA(hSkin, MAKEINTRESOURCEA(1)));
    printf("  call: LoadBitmapA + DeleteObject, skin       %8.3f ms\n", (Now() - t0) / n);
    t0 = Now();
    for (int i = 0; i < n && hSkin != NULL; i++)
        DeleteObject(StretchBitmap(LoadBitmapA(hSkin, MAKEINTRESOURCEA(1)), 80, 105));
    printf("  call: the same + StretchBitmap to 80x105     %8.3f ms\n", (Now() - t0) / n);
    int bNewDeck = TableState.bNewDeck;
    TableState.bNewDeck = 1;   // a paint of the bare table: invalidate, erase, end
    t0 = Now();
    for (int i = 0; i < n; i++)
        SendMessageA(hwnd, WM_PAINT, 0, 0);
    GdiFlush();
    printf("  call: WM_PAINT of the bare green table       %8.3f ms\n", (Now() - t0) / n);
    TableState.bNewDeck = bNewDeck;
    ReleaseDC(hwnd, hdc);
}

// The green of the table at a client pixel of the game's window, read
// from the screen.
static int ShowsTable(HWND hwnd)
{
    POINT pt = { 5, 5 };
    if (!IsWindowVisible(hwnd) || !ClientToScreen(hwnd, &pt))
        return 0;
    HDC hdc = GetDC(NULL);
    COLORREF c = GetPixel(hdc, pt.x, pt.y);
    ReleaseDC(NULL, hdc);
    return c == TABLE_GREEN;
}

// One start of the program: CreateProcessA until the table shows; then the
// game is left with its Exit command. Returns ms, or -1.
static double TimeOneStart(char *cmdLine)
{
    STARTUPINFOA si;
    PROCESS_INFORMATION pi;
    ZeroMemory(&si, sizeof(si));
    si.cb = sizeof(si);
    double t0 = Now();
    if (!CreateProcessA(NULL, cmdLine, NULL, NULL, FALSE, 0, NULL, NULL, &si, &pi))
        return -1;
    double elapsed = -1;
    HWND hwnd = NULL;
    while (Now() - t0 < 30000) {
        hwnd = FindWindowA(szClassName, szCaption);
        if (hwnd != NULL && ShowsTable(hwnd)) {
            elapsed = Now() - t0;
            break;
        }
        Sleep(1);
    }
    // Exit (F10) rather than WM_CLOSE: under Wine with no window manager,
    // destroying a top-level window waits 2 s for the window manager.
    if (hwnd != NULL)
        PostMessageA(hwnd, WM_COMMAND, VS_EXIT, 0);
    if (WaitForSingleObject(pi.hProcess, 10000) != WAIT_OBJECT_0)
        TerminateProcess(pi.hProcess, 1);
    CloseHandle(pi.hThread);
    CloseHandle(pi.hProcess);
    return elapsed;
}

static void TimeStarts(const char *exe, int n)
{
    char cmdLine[MAX_PATH + 2];
    int got = 0;
    for (int i = 0; i < n; i++) {
        snprintf(cmdLine, sizeof(cmdLine), "\"%s\"", exe);
        double ms = TimeOneStart(cmdLine);
        if (ms >= 0)
            samples[got++] = ms;
    }
    if (got == 0) {
        printf("start-up: %s did not show its table\n", exe);
        return;
    }
    Report("start-up to the first painted table", got);
}

#define MAX_EXES 8

// The start-ups of several programs in turn, one round after another; the
// first of each round is another program each time.
static int TimeStartsInTurn(char **exes, int nExes, int nRounds)
{
    static double ms[MAX_EXES][MAX_RUNS];
    char cmdLine[MAX_PATH + 2];
    for (int round = 0; round < nRounds; round++) {
        for (int k = 0; k < nExes; k++) {
            int i = (round + k) % nExes;
            snprintf(cmdLine, sizeof(cmdLine), "\"%s\"", exes[i]);
            ms[i][round] = TimeOneStart(cmdLine);
            if (ms[i][round] < 0) {
                printf("start-up: %s did not show its table\n", exes[i]);
                return 1;
            }
        }
    }
    for (int i = 0; i < nExes; i++) {
        char what[64];
        memcpy(samples, ms[i], nRounds * sizeof(samples[0]));
        snprintf(what, sizeof(what), "start-up, program %d", i + 1);
        Report(what, nRounds);
        if (i == 0)
            continue;
        for (int round = 0; round < nRounds; round++)
            samples[round] = ms[i][round] / ms[0][round];
        qsort(samples, nRounds, sizeof(samples[0]), CompareDouble);
        printf("  over program 1, round by round: median %.3f   min %.3f   max %.3f\n",
               samples[nRounds / 2], samples[0], samples[nRounds - 1]);
    }
    return 0;
}

// In-process: from before CreateMainWindow until it returns, its first
// paint (UpdateWindow) included; then the window is destroyed again.
static void TimeCreate(HINSTANCE hInstance, int n)
{
    for (int i = 0; i < n; i++) {
        double t0 = Now();
        HWND hwnd = CreateMainWindow(hInstance, SW_SHOWNORMAL);
        GdiFlush();
        samples[i] = Now() - t0;
        DestroyWindow(hwnd);
    }
    Report("CreateMainWindow incl. first paint (in-process)", n);
}

static int Run(int argc, char **argv);

int main(int argc, char **argv)
{
    QueryPerformanceFrequency(&freq);
    if (argc > 2 && strcmp(argv[1], "--reader") == 0) {
        if (!StartReader(&reader, argv[2])) {
            printf("the reader %s could not be started\n", argv[2]);
            return 1;
        }
        printf("with a screen reader: %s\n", argv[2]);
        argv[2] = argv[0];
        int status = Run(argc - 2, argv + 2);
        StopReader(&reader);
        return status;
    }
    return Run(argc, argv);
}

static int Run(int argc, char **argv)
{
    if (argc > 1 && strcmp(argv[1], "--starts") == 0) {
        int nRounds = argc > 2 ? atoi(argv[2]) : 0;
        if (nRounds < 1 || nRounds > MAX_RUNS || argc < 5 || argc - 3 > MAX_EXES) {
            printf("usage: ui_bench --starts ROUNDS VESSAR_EXE OTHER_EXE... (at most %d)\n",
                   MAX_EXES);
            return 2;
        }
        for (int i = 3; i < argc; i++)
            printf("program %d: %s\n", i - 2, argv[i]);
        return TimeStartsInTurn(argv + 3, argc - 3, nRounds);
    }
    int n = argc > 2 ? atoi(argv[2]) : 1000;
    if (n < 10 || n > MAX_RUNS)
        n = 1000;
    HINSTANCE hInstance = GetModuleHandleA(NULL);

    HWND hwnd = CreateMainWindow(hInstance, SW_SHOWNORMAL);
    if (hwnd == NULL) {
        printf("the main window could not be created\n");
        return 1;
    }
    printf("colour depth %d bits, skin %s\n", nBitsPixel, hSkin != NULL ? "loaded" : "MISSING");
    SendMessageA(hwnd, WM_COMMAND, VS_NEWGAME, 0);
    TimeMessage("repaint, dealt table (SendMessage WM_PAINT)", hwnd, WM_PAINT, 0, n);
    TimeParts(hwnd, n);
    TimeCalls(hwnd, n);
    SendMessageA(hwnd, WM_COMMAND, VS_PASS, 0);
    TimeMessage("repaint after Pass, totals shown", hwnd, WM_PAINT, 0, n);
    TimeMessage("New game incl. its repaint (WM_COMMAND 101)", hwnd, WM_COMMAND, VS_NEWGAME, n);
    TimeServed(hwnd, n / 10 > 10 ? n / 10 : 10);
    DestroyWindow(hwnd);

    // Each destroyed window costs 2 s under Wine (see TimeOneStart): few runs.
    TimeCreate(hInstance, 10);
    if (argc > 1)
        TimeStarts(argv[1], 20);
    return 0;
}
