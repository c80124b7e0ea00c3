// The main window: its class, creation and placement, the window procedure,
// start-up and exit work, the session end, the dispatch of the ten commands
// and the play buttons' states (their keyboard: keyboard.cpp).
#include <string.h>
#include "engine/game.h"
#include "engine/outcome.h"
#include "storage/settings.h"
#include "ui/vessar.h"
#include "res/texts.h"

HINSTANCE hInst;
HMODULE hSkin;
int nBitsPixel;
const char szCaption[] = VS_CAPTION;
const char szClassName[] = VS_CLASS_NAME;
HWND hButton[4];
HACCEL hAccel;
int bSkinReported;

// The play buttons by command id (slot 0 unused): caption, place, and the
// engine's rule for when that command may run, which also enables the button.
typedef struct tagPLAYBUTTON {
    char szText[32];
    int x, y;
    int (*pfnAllowed)(void);
} PLAYBUTTON;

static const PLAYBUTTON PlayButton[4] = {
    { "", 0, 0, NULL },
    { "Взять еще", 185, 240, CanTake },
    { "Передать ход", 305, 240, CanPass },
    { "Открыть карты", 245, 270, CanOpen },
};
static const char szSkinFailed[] = "Не могу загрузить скин";
static const char szLoadFailed[] =
    "Не могу прочитать файл vessar.ini.\n"
    "Игра пойдет с начальными именами, рубашкой и статистикой, а файл останется как был: "
    "эта игра в него не запишется.";

// The settings file was there but could not be read: it still holds the
// player's names and statistics, so this run never writes over it.
static int bKeepSettingsFile;

// How many of the window's own modal windows are up: the dialogs, the
// message boxes and WinHelp's wait. Their message loops dispatch what other
// programs post to the main window, whose disabled state stops no posted
// command; so while one is up, the commands that would open another or deal
// a game are dropped, and posts cannot pile one modal loop on another.
static int nModalDepth;
// The exit sequence has run (the settings saved, the skin freed): the window
// takes no more commands, and a second WM_DESTROY or the loop's end does
// nothing more.
static int bExitDone;
// The back chooser is open: Settings.nCloak is the back it previews, and
// nCloakSaved the one the player had when it opened.
static int bChoosingCloak;

// Created once; the class keeps using it for as long as the program runs.
static HBRUSH hTableBrush;
// szClassName as the window manager takes it.
static WCHAR szClassWide[TEXT_LINE_SIZE];
// A start-up that cannot make the main window ends with one of these.
static const char szNoClass[] = "Не могу зарегистрировать класс окна игры.\nИгра не запустится.";
static const char szNoWindow[] = "Не могу создать окно игры.\nИгра не запустится.";

// The class this process registered before, with this window procedure,
// will do (the tests make one main window after another); one of that
// name with another procedure, or any other failure, will not.
static int RegisterMainClass(void)
{
    if (hTableBrush == NULL)
        hTableBrush = CreateSolidBrush(TABLE_GREEN);
    TextToWide(szClassName, szClassWide, TEXT_LINE_SIZE);
    WNDCLASSEXW wc;
    memset(&wc, 0, sizeof(wc));
    wc.cbSize = sizeof(wc);
    wc.style = CS_HREDRAW | CS_VREDRAW;
    wc.lpfnWndProc = WndProc;
    wc.hInstance = hInst;
    wc.hIcon = LoadIconA(hInst, MAKEINTRESOURCEA(IDI_VESSAR));
    wc.hIconSm = LoadIconA(hInst, MAKEINTRESOURCEA(IDI_VESSAR));
    wc.hCursor = LoadCursorA(NULL, (LPCSTR)IDC_ARROW);
    wc.hbrBackground = hTableBrush;
    // The menu and the accelerators are the resources VESSARINE: found by
    // the class name (resource names ignore case), so renaming the class
    // means renaming both in vessar.rc.
    wc.lpszMenuName = szClassWide;
    wc.lpszClassName = szClassWide;
    if (RegisterClassExW(&wc) != 0)
        return 1;
    WNDCLASSEXW have;
    memset(&have, 0, sizeof(have));
    have.cbSize = sizeof(have);
    return GetLastError() == ERROR_CLASS_ALREADY_EXISTS &&
           GetClassInfoExW(hInst, szClassWide, &have) && have.lpfnWndProc == WndProc;
}

// Registers the class, loads the accelerators and creates, shows, centres
// and updates the main window: everything WinMain does before its loop.
// NULL when there is no window to run: it could not be made, and a box has
// said so; or the player closed it from a box of its start-up, and the exit
// sequence has run.
HWND CreateMainWindow(HINSTANCE hInstance, int nCmdShow)
{
    hInst = hInstance;
    bExitDone = 0;   // a window refused before its WM_CREATE finds no exit either
    if (!RegisterMainClass()) {
        ShowBox(NULL, szNoClass, MB_ICONERROR);
        return NULL;
    }
    hAccel = LoadAcceleratorsA(hInst, szClassName);   // the class name, as for the menu
    WCHAR szTitle[TEXT_LINE_SIZE];
    TextToWide(szCaption, szTitle, TEXT_LINE_SIZE);
    HWND hwnd = CreateWindowExW(0, szClassWide, szTitle, WS_CAPTION | WS_SYSMENU | WS_MINIMIZEBOX,
                                CW_USEDEFAULT, CW_USEDEFAULT, WINDOW_CX, WINDOW_CY, NULL, NULL,
                                hInst, NULL);
    if (hwnd == NULL) {
        if (!bExitDone)
            ShowBox(NULL, szNoWindow, MB_ICONERROR);
        return NULL;
    }
    ShowWindow(hwnd, nCmdShow);
    int cx = GetSystemMetrics(SM_CXFULLSCREEN);
    int cy = GetSystemMetrics(SM_CYFULLSCREEN);
    // Not clamped: on a screen smaller than the window its corner goes off-screen.
    SetWindowPos(hwnd, NULL, (cx - WINDOW_CX) / 2, (cy - WINDOW_CY) / 2, 0, 0,
                 SWP_NOSIZE | SWP_NOZORDER);
    UpdateWindow(hwnd);
    return hwnd;
}

// Every play button takes its state from the rule of its command. Without
// bEnable only buttons that are no longer allowed change: Pass brings the
// open button up only once the computers' totals are on the table. The
// keyboard's focus leaves a button that is disabled.
static void UpdatePlayButtons(int bEnable)
{
    for (int id = VS_TAKE; id <= VS_OPEN; id++) {
        int bAllowed = PlayButton[id].pfnAllowed();
        if (!bAllowed || bEnable)
            EnableWindow(hButton[id], bAllowed);
    }
    FollowPlayFocus(GetParent(hButton[VS_TAKE]));
}

#define BUTTON_CX 120
#define BUTTON_CY 30
// Room for a caption inside a button: clear of its 3D edge and of the focus
// frame drawn inside that.
#define BUTTON_TEXT_CX (BUTTON_CX - 8)

static int CaptionsFit(HDC hdc, HFONT hFont)
{
    HGDIOBJ hOldFont = hFont != NULL ? SelectObject(hdc, hFont) : NULL;
    int bFit = 1;
    for (int id = VS_TAKE; id <= VS_OPEN; id++) {
        WCHAR szText[TEXT_LINE_SIZE];
        TextToWide(PlayButton[id].szText, szText, TEXT_LINE_SIZE);
        SIZE size = { 0, 0 };
        GetTextExtentPoint32W(hdc, szText, lstrlenW(szText), &size);
        bFit = bFit && size.cx <= BUTTON_TEXT_CX;
    }
    if (hOldFont != NULL)
        SelectObject(hdc, hOldFont);
    return bFit;
}

// The buttons' own font is the DC's default one, which on a system that is
// not Cyrillic has no Cyrillic letters: they take the table's font, or the
// first narrower form of it in which all three captions fit. NULL: the
// default font will do.
static HFONT PlayButtonFont(HWND hwnd)
{
    HDC hdc = GetDC(hwnd);
    HFONT hFont = hTableFont[0];
    for (int form = 1; form < TABLE_FONTS && hTableFont[form] != NULL; form++) {
        if (CaptionsFit(hdc, hFont))
            break;
        hFont = hTableFont[form];
    }
    ReleaseDC(hwnd, hdc);
    return hFont;
}

static void CreatePlayButtons(HWND hwnd)
{
    HFONT hFont = PlayButtonFont(hwnd);
    for (int id = VS_TAKE; id <= VS_OPEN; id++) {
        WCHAR szText[TEXT_LINE_SIZE];
        TextToWide(PlayButton[id].szText, szText, TEXT_LINE_SIZE);
        hButton[id] = CreateWindowExW(0, L"button", szText, WS_CHILD | WS_VISIBLE, PlayButton[id].x,
                                      PlayButton[id].y, BUTTON_CX, BUTTON_CY, hwnd,
                                      (HMENU)(INT_PTR)id, hInst, NULL);
        if (hFont != NULL)
            SendMessageW(hButton[id], WM_SETFONT, (WPARAM)hFont, FALSE);
    }
    AttachPlayButtonKeys();
    UpdatePlayButtons(TRUE);
}

// At the window's destruction: the buttons let go of the fonts first.
static void DeleteWindowFonts(void)
{
    for (int id = VS_TAKE; id <= VS_OPEN; id++)
        if (hButton[id] != NULL)
            SendMessageW(hButton[id], WM_SETFONT, 0, FALSE);
    DeleteTableFonts();
}

int ShowBox(HWND hwnd, const char *text, UINT type)
{
    nModalDepth++;
    int answer = TextMessageBox(hwnd, text, szCaption, type);
    nModalDepth--;
    return answer;
}

void RunDialog(HWND hwnd, int id, DLGPROC proc)
{
    nModalDepth++;
    DialogBoxParamW(hInst, MAKEINTRESOURCEW(id), hwnd, proc, 0);
    nModalDepth--;
}

void RunHelp(HWND hwnd, const WCHAR *path)
{
    nModalDepth++;   // WinHelp waits for the viewer
    WinHelpW(hwnd, path, HELP_CONTENTS, 0);
    nModalDepth--;
}

static void OnCreate(HWND hwnd)
{
    nModalDepth = 0;
    bExitDone = 0;
    bChoosingCloak = 0;
    HDC hdc = GetDC(hwnd);
    nBitsPixel = GetDeviceCaps(hdc, BITSPIXEL);
    CreateTableFonts(hdc);   // made once, for the table and the play buttons
    ReleaseDC(hwnd, hdc);

    FindHelpFile();
    CreatePlayButtons(hwnd);
    NoteSettingsFolder();   // the game's folder: saves go there or nowhere
    bKeepSettingsFile = LoadSettings(Settings, Statistics) == SETTINGS_UNREADABLE;
    if (bKeepSettingsFile)
        ShowBox(hwnd, szLoadFailed, MB_ICONERROR);

    bSkinReported = 0;
    hSkin = LoadSkinFromFolder();
    if (hSkin == NULL)
        ShowBox(hwnd, szSkinFailed, MB_ICONERROR);
}

// bTell: a failed save may be reported; not while the session ends, where
// a box would hold up the shutdown. The back saved is the one the player
// confirmed: while the chooser is open, the one it shows is not chosen yet.
static void SaveAtExit(HWND hwnd, int bTell)
{
    if (bKeepSettingsFile)
        return;
    SETTINGS saved = Settings;
    if (bChoosingCloak)
        saved.nCloak = nCloakSaved;
    if (!SaveSettings(saved, Statistics) && bTell)
        ShowBox(hwnd, VS_SAVE_FAILED_TEXT, MB_ICONERROR);
}

// The exit sequence but the quit, once per run.
static void EndRun(HWND hwnd)
{
    bExitDone = 1;
    SaveAtExit(hwnd, TRUE);
    if (hSkin != NULL) {
        FreeSkinLibrary(hSkin);
        // A paint may still arrive before the loop ends; it must not draw
        // from the unmapped module.
        hSkin = NULL;
    }
}

// A second WM_DESTROY (Exit posted again, or the window closed after Exit)
// finds the exit done. The fonts go after the exit sequence, whose box
// (a failed save) still shows the table; a paint after that draws in the
// default font.
static void OnDestroy(HWND hwnd)
{
    if (!bExitDone) {
        EndRun(hwnd);
        PostQuitMessage(0);
    }
    DeleteWindowFonts();
    ReleaseTableObjects();
}

// The accelerators see every key first, whichever window has the focus: a
// play button's too.
void DispatchLoopMessage(HWND hwnd, MSG *msg)
{
    if (!TranslateAcceleratorW(hwnd, hAccel, msg)) {
        TranslateMessage(msg);
        DispatchMessageW(msg);
    }
}

// The only message loop. A WM_QUIT that another program posts ends it with
// no WM_DESTROY: the exit sequence then runs here, so the session is saved
// all the same.
int RunMessageLoop(HWND hwnd)
{
    MSG msg;
    // The W loop: a character typed into a dialog's edit reaches it as
    // UTF-16, not squeezed through the system's ANSI code page.
    while (GetMessageW(&msg, NULL, 0, 0))
        DispatchLoopMessage(hwnd, &msg);
    if (!bExitDone)
        EndRun(hwnd);
    return (int)msg.wParam;
}

// Sent, not InvalidateRect: the paint runs before this returns, and the paint
// is what stores the human's total that Open then decides the result from.
// A queued repaint would let Open read the total from before the last Take.
static void Repaint(HWND hwnd)
{
    SendMessageA(hwnd, WM_PAINT, 0, 0);
}

// The three play commands check their own rule: another program can post
// them to the window whatever the buttons show.
static void OnTake(HWND hwnd)
{
    if (!CanTake())
        return;
    TakeAnotherCard();
    UpdatePlayButtons(TRUE);
    Repaint(hwnd);
    TellTableChanged(hwnd, VS_TAKE);
}

static void OnPass(HWND hwnd)
{
    if (!CanPass())
        return;
    PassTurn();
    UpdatePlayButtons(FALSE);
    Repaint(hwnd);
    UpdatePlayButtons(TRUE);
    TellTableChanged(hwnd, VS_PASS);
}

static void OnOpen(HWND hwnd)
{
    if (!CanOpen())
        return;
    OpenCards();
    // The human's total here is the one the last paint stored (DrawHumanTotal).
    int bWin = DecideOutcome(TableState.szSummaOchkov);
    RecordOutcome(Statistics, bWin);
    UpdatePlayButtons(TRUE);
    Repaint(hwnd);
    TellTableChanged(hwnd, VS_OPEN);   // before the box, which the system announces
    ComposeResultText(bWin, Settings.szNames, TableState.szSummaOchkov);
    // After the box has closed, so New game is no command from inside it.
    if (ShowBox(hwnd, szStatistics, MB_YESNO) == IDYES)
        SendMessageA(hwnd, WM_COMMAND, VS_NEWGAME, 0);
}

static void OnNewGame(HWND hwnd)
{
    CountNewGame(Statistics);
    StartGame();
    UpdatePlayButtons(TRUE);
    FocusPlayButton(hwnd, VS_TAKE);
    Repaint(hwnd);
    TellTableChanged(hwnd, VS_NEWGAME);
}

// A WM_QUIT ends the chooser's loop without OK or Cancel: the back it
// shows was never confirmed.
static void ChooseCloak(HWND hwnd)
{
    bChoosingCloak = 1;
    RunDialog(hwnd, VS_CHANGECLOAK, ChangeCloak);
    bChoosingCloak = 0;
    MSG msg;
    if (PeekMessageW(&msg, NULL, WM_QUIT, WM_QUIT, PM_NOREMOVE))
        Settings.nCloak = nCloakSaved;
    Repaint(hwnd);
}

// The commands that open a modal window or deal a game: none of them runs
// while one of the window's modal windows is up.
static int OpensAWindowOrDeals(WORD id)
{
    switch (id) {
    case VS_OPEN:
    case VS_NEWGAME:
    case VS_STAT:
    case VS_PAR:
    case VS_CLOAK:
    case VS_ABOUT:
    case VS_HELP:
        return 1;
    }
    return 0;
}

static void OnCommand(HWND hwnd, WORD id)
{
    if (bExitDone || (nModalDepth > 0 && OpensAWindowOrDeals(id)))
        return;
    switch (id) {
    case VS_TAKE:
        OnTake(hwnd);
        break;
    case VS_PASS:
        OnPass(hwnd);
        break;
    case VS_OPEN:
        OnOpen(hwnd);
        break;
    case VS_NEWGAME:
        OnNewGame(hwnd);
        break;
    case VS_STAT:
        ComposeStatisticsText(Statistics);
        ShowBox(hwnd, szStatistics, MB_OK);
        break;
    case VS_PAR:
        RunDialog(hwnd, VS_PARAMETR, Parametres);
        Repaint(hwnd);
        TellTableChanged(hwnd, VS_PAR);   // the names
        break;
    case VS_CLOAK:
        ChooseCloak(hwnd);
        break;
    case VS_EXIT:
        // WM_DESTROY sent straight, not DestroyWindow or WM_CLOSE: the exit
        // sequence (save, free the skin, quit) runs nested here at once, and
        // the window goes with the process. Closing the window reaches the
        // same handler through DefWindowProc. Exit also works while a modal
        // window is up: the quit posted ends that window's loop, which
        // posts it again for the loops outside it.
        SendMessageA(hwnd, WM_DESTROY, 0, 0);
        break;
    case VS_ABOUT:
        RunDialog(hwnd, VS_ABOUTBOX, AboutProgram);
        break;
    case VS_HELP:
        ShowHelp(hwnd);
        break;
    }
}

// Reported once per run: a box shown at every paint would uncover the
// table, which repaints and shows the box again. The flag is set first, so
// the paints that come while the box is up show no second one.
static void ReportSkinMissing(HWND hwnd)
{
    static const char szSkinMissing[] = "\tНе могу нарисовать скин\t";
    if (bSkinReported)
        return;
    bSkinReported = 1;
    ShowBox(hwnd, szSkinMissing, MB_ICONERROR);
}

LRESULT CALLBACK WndProc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam)
{
    switch (message) {
    case WM_CREATE:
        OnCreate(hwnd);
        return 0;
    case WM_DESTROY:
        OnDestroy(hwnd);
        return 0;
    case WM_ENDSESSION:
        // The session really ends (a log-off or shutdown): the process goes
        // without a WM_DESTROY, so save now. An unfinished game is already
        // counted in the games, as at a normal exit.
        if (wParam && !bExitDone)
            SaveAtExit(hwnd, FALSE);
        return 0;
    case WM_PAINT:
        if (PaintTable(hwnd))
            ReportSkinMissing(hwnd);
        return 0;
    case WM_SETFOCUS:   // activation: the focus goes on to the keyboard's button
        OnTableFocus(hwnd);
        TellTableFocus(hwnd);
        return 0;
    case WM_ACTIVATE:   // and on to DefWindowProcW, which gives the window the focus
        OnTableActivate(hwnd, wParam, lParam);
        break;
    case WM_VS_TAKEFOCUS:
        TakeFocusAgain(hwnd);
        return 0;
    case WM_GETOBJECT:
        // A screen reader asks for the table; every other object, and any
        // question once the exit has run, is the system's to answer.
        if ((DWORD)lParam == (DWORD)OBJID_CLIENT && !bExitDone)
            return AnswerGetObject(hwnd, wParam);
        break;
    case WM_COMMAND:
        OnCommand(hwnd, LOWORD(wParam));
        return 0;
    }
    return DefWindowProcW(hwnd, message, wParam, lParam);
}
