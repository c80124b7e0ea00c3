// A helper of the end-to-end run. It runs in the game's wineserver and
// reports what a player would see: where the main window's client area lies
// on the screen, which play buttons are enabled, the message box and its
// text, and which cards a screenshot shows at each seat's places.
//
//   probe window TIMEOUT_MS          -> "x y width height" of the client area
//   probe buttons                    -> "1 0 0": buttons 1..3 enabled or not
//   probe texts                      -> the window's title and the captions of
//                                       buttons 1..3, a line each (Windows-1251)
//   probe box TIMEOUT_MS             -> the message box's text (Windows-1251)
//   probe boxbutton ID               -> "x y": screen centre of the box's button
//   probe nobox                      -> exits 1 if a message box is up
//   probe edit ID                    -> "x y": screen centre of edit ID of the
//                                       names dialog
//   probe edittext ID                -> the text of that edit (Windows-1251)
//   probe focus                      -> the id of the play button that has the
//                                       game's focus, 0 for the main window;
//                                       exits 1 when another window has it
//   probe table SHOT.ppm GAME.exe    -> one line per seat (see PrintSeat)
//   probe names SHOT.ppm N1 N2 N3 N4 -> one line per seat (see CmdNames)
//   probe help TIMEOUT_MS            -> waits for the help viewer, prints its
//                                       title (UTF-8), closes it; exits 1 if
//                                       it did not come or reported an error
//   probe closebox CLASS TIMEOUT_MS  -> "x y": screen centre of the close box
//                                       of the window of class CLASS (the
//                                       help viewer's is MS_WINHELP)
//   probe acp                        -> this process's ANSI code page
//   probe post ID COUNT              -> posts WM_COMMAND ID to the main window
//                                       COUNT times, as another program can
//   probe quit                       -> posts WM_QUIT to the main window
//   probe dialogs                    -> the number of the game's dialogs and
//                                       message boxes that are up
//   probe answer ID                  -> posts WM_COMMAND ID to the game's one
//                                       dialog or box that is up
//   probe serve                      -> answers the commands above, one a
//                                       line on standard input, its words
//                                       apart by tabs; after each answer
//                                       the byte 0x1E and the exit code on
//                                       a line; ends at an empty line or
//                                       the end of input
//
// Every text is read from the windows as UTF-16 and converted with a code
// page named here, never the system's: what is compared is what the window
// holds, whatever the locale the probe runs in. So are the arguments, names
// and paths: taken as UTF-8, from the UTF-16 command line or the lines of
// "serve". Exit code 0 on success, 1 when what was asked for is not there,
// 2 on bad arguments or unreadable files.
#include <windows.h>
#include <stdio.h>
#include <stdlib.h>
#include <string.h>
#include <shellapi.h>
#include <string>
#include <vector>
#include "res/resource.h"
#include "res/texts.h"
#include "storage/code_page.h"
#include "tests/common/dib_pixels.h"
#include "tools/common/game_window.h"

static const WCHAR szGameCaption[] = L"" VS_CAPTION;
static const WCHAR szNamesCaption[] = L"" VS_NAMES_CAPTION;

#define CARD_CX  71
#define CARD_CY  96
#define STEP     30
#define NBACKS   12
#define NFACES   36
#define NBITMAPS (NBACKS + NFACES)

// The game's message box: one of the game's boxes, with the game's caption.
static HWND FindBox(void)
{
    HWND hBox = FindWindowW(L"#32770", szGameCaption);
    HWND hwnd = FindGame();
    DWORD dwGame = 0;
    if (hBox == NULL || hwnd == NULL || GetWindowThreadProcessId(hwnd, &dwGame) == 0)
        return NULL;
    return IsGameBox(hBox, dwGame) ? hBox : NULL;
}

// A UTF-16 text as Windows-1251 bytes; a character 1251 cannot hold comes
// out as '?'.
static void PrintWide(const WCHAR *szWide, const char *end)
{
    char szText[1024] = "";
    WideCharToMultiByte(TEXT_CODE_PAGE, WC_NO_BEST_FIT_CHARS, szWide, -1, szText, sizeof szText,
                        "?", NULL);
    fwrite(szText, 1, strlen(szText), stdout);
    fputs(end, stdout);
}

// A window's text, read as UTF-16, as PrintWide prints it.
static void PrintText(HWND hwnd, const char *end)
{
    WCHAR szWide[1024] = L"";
    GetWindowTextW(hwnd, szWide, 1024);
    PrintWide(szWide, end);
}

static int CmdTexts(void)
{
    HWND hwnd = FindGame();
    if (hwnd == NULL)
        return 1;
    PrintText(hwnd, "\n");
    for (int id = 1; id <= 3; id++) {
        HWND hButton = GetDlgItem(hwnd, id);
        if (hButton == NULL)
            return 1;
        PrintText(hButton, "\n");
    }
    return 0;
}

// "x y": the screen centre of a control that is up.
static int PrintCentre(HWND hControl)
{
    RECT rc;
    if (hControl == NULL || !IsWindowVisible(hControl) || !GetWindowRect(hControl, &rc))
        return 1;
    printf("%ld %ld\n", (rc.left + rc.right) / 2, (rc.top + rc.bottom) / 2);
    return 0;
}

static int CmdEdit(int id)
{
    HWND hDlg = FindWindowW(L"#32770", szNamesCaption);
    return PrintCentre(hDlg != NULL ? GetDlgItem(hDlg, id) : NULL);
}

static int CmdEditText(int id)
{
    HWND hDlg = FindWindowW(L"#32770", szNamesCaption);
    HWND hEdit = hDlg != NULL ? GetDlgItem(hDlg, id) : NULL;
    if (hEdit == NULL)
        return 1;
    // GetWindowText does not ask a control of another process for its text.
    WCHAR szWide[64] = L"";
    SendMessageW(hEdit, WM_GETTEXT, 64, (LPARAM)szWide);
    PrintWide(szWide, "\n");
    return 0;
}

static int CmdFocus(void)
{
    HWND hwnd = FindGame();
    GUITHREADINFO info;
    info.cbSize = sizeof info;
    if (hwnd == NULL || !GetGUIThreadInfo(GetWindowThreadProcessId(hwnd, NULL), &info))
        return 1;
    for (int id = 0; id <= 3; id++) {
        if (info.hwndFocus == (id == 0 ? hwnd : GetDlgItem(hwnd, id))) {
            printf("%d\n", id);
            return 0;
        }
    }
    printf("none\n");
    return 1;
}

static int CmdWindow(int timeoutMs)
{
    HWND hwnd = WaitForWindow(VS_CLASS_NAME, timeoutMs);
    if (hwnd == NULL)
        return 1;
    POINT pt = { 0, 0 };
    RECT rc;
    ClientToScreen(hwnd, &pt);
    GetClientRect(hwnd, &rc);
    printf("%ld %ld %ld %ld\n", pt.x, pt.y, rc.right, rc.bottom);
    return 0;
}

static int CmdButtons(void)
{
    HWND hwnd = FindGame();
    if (hwnd == NULL)
        return 1;
    for (int id = 1; id <= 3; id++) {
        HWND hButton = GetDlgItem(hwnd, id);
        if (hButton == NULL)
            return 1;
        printf(id < 3 ? "%d " : "%d\n", IsWindowEnabled(hButton) ? 1 : 0);
    }
    return 0;
}

static int CmdBox(int timeoutMs)
{
    for (int waited = 0;; waited += 50) {
        HWND hBox = FindBox();
        WCHAR szText[1024];
        if (hBox != NULL && IsWindowVisible(hBox) && BoxText(hBox, szText, 1024) > 0) {
            PrintWide(szText, "");
            return 0;
        }
        if (waited >= timeoutMs)
            return 1;
        Sleep(50);
    }
}

static int CmdBoxButton(int id)
{
    HWND hBox = FindBox();
    return PrintCentre(hBox != NULL ? GetDlgItem(hBox, id) : NULL);
}

static int CmdPost(int id, int count)
{
    HWND hwnd = FindGame();
    if (hwnd == NULL)
        return 1;
    for (int i = 0; i < count; i++)
        if (!PostMessageW(hwnd, WM_COMMAND, (WPARAM)id, 0))
            return 1;
    return 0;
}

static int CmdQuit(void)
{
    HWND hwnd = FindGame();
    return hwnd != NULL && PostMessageW(hwnd, WM_QUIT, 0, 0) ? 0 : 1;
}

// The visible dialogs and boxes of the game's thread; the last one found
// goes to *found.
static int CountGameDialogs(HWND *found)
{
    HWND hwnd = FindGame();
    if (hwnd == NULL)
        return -1;
    DWORD game = GetWindowThreadProcessId(hwnd, NULL);
    int n = 0;
    for (HWND w = GetTopWindow(NULL); w != NULL; w = GetWindow(w, GW_HWNDNEXT)) {
        WCHAR cls[16];
        GetClassNameW(w, cls, 16);
        if (GetWindowThreadProcessId(w, NULL) == game && lstrcmpW(cls, L"#32770") == 0 &&
            IsWindowVisible(w)) {
            *found = w;
            n++;
        }
    }
    return n;
}

static int CmdDialogs(void)
{
    HWND hDlg = NULL;
    int n = CountGameDialogs(&hDlg);
    if (n < 0)
        return 1;
    printf("%d\n", n);
    return 0;
}

static int CmdAnswer(int id)
{
    HWND hDlg = NULL;
    if (CountGameDialogs(&hDlg) != 1)
        return 1;
    return PostMessageW(hDlg, WM_COMMAND, (WPARAM)id, 0) ? 0 : 1;
}

// An argument, UTF-8, as UTF-16.
static std::wstring Wide(const char *utf8)
{
    int n = MultiByteToWideChar(CP_UTF8, 0, utf8, -1, NULL, 0);
    std::wstring wide(n > 0 ? n : 1, L'\0');
    if (n > 0)
        MultiByteToWideChar(CP_UTF8, 0, utf8, -1, &wide[0], n);
    wide.resize(lstrlenW(wide.c_str()));
    return wide;
}

// ---- the screenshot and the card bitmaps ----

typedef struct {
    int width, height;
    unsigned char *rgb;   // width * height * 3, top row first
} IMAGE;

// Reads a binary PPM; on success img->rgb is the caller's to free.
static int ReadPpm(const char *path, IMAGE *img)
{
    img->rgb = NULL;
    FILE *f = _wfopen(Wide(path).c_str(), L"rb");
    if (f == NULL)
        return 0;
    int maxval = 0;
    int ok = fscanf(f, "P6 %d %d %d", &img->width, &img->height, &maxval) == 3 && maxval == 255 &&
             fgetc(f) != EOF && img->width > 0 && img->height > 0;
    if (ok) {
        size_t size = (size_t)img->width * img->height * 3;
        img->rgb = (unsigned char *)malloc(size);
        ok = img->rgb != NULL && fread(img->rgb, 1, size, f) == size;
    }
    fclose(f);
    if (!ok) {
        free(img->rgb);
        img->rgb = NULL;
    }
    return ok;
}

// 0x00RRGGBB, as the bitmaps are read back; 0xFFFFFFFF off the image.
static DWORD ImagePixel(const IMAGE *img, int x, int y)
{
    if (x < 0 || y < 0 || x >= img->width || y >= img->height)
        return 0xFFFFFFFF;
    const unsigned char *p = img->rgb + ((size_t)y * img->width + x) * 3;
    return ((DWORD)p[0] << 16) | ((DWORD)p[1] << 8) | p[2];
}

typedef struct {
    int id;
    DWORD px[CARD_CY][CARD_CX];   // 0x00RRGGBB
} CARDART;

static CARDART art[NBITMAPS];

static int BitmapId(int index)
{
    if (index < NBACKS)
        return index + 1;
    index -= NBACKS;
    return (index / 9 + 1) * 1000 + index % 9 + 1;
}

// One bitmap of the game as the game draws it on the table: BitBlt from a
// memory DC into a target with the default text colours.
static int RenderBitmap(HMODULE hGame, int id, CARDART *card)
{
    HBITMAP hBitmap = LoadBitmapA(hGame, MAKEINTRESOURCEA(id));
    if (hBitmap == NULL)
        return 0;
    int w = 0, h = 0;
    std::vector<DWORD> px = BitmapPixels(NULL, hBitmap, &w, &h);
    DeleteObject(hBitmap);
    if (w != CARD_CX || h != CARD_CY || px.size() != (size_t)CARD_CX * CARD_CY)
        return 0;
    memcpy(card->px, px.data(), sizeof(card->px));
    card->id = id;
    return 1;
}

static int LoadArt(const char *gamePath)
{
    HMODULE hGame = LoadLibraryExW(Wide(gamePath).c_str(), NULL, LOAD_LIBRARY_AS_DATAFILE);
    if (hGame == NULL)
        return 0;
    int ok = 1;
    for (int i = 0; i < NBITMAPS && ok; i++)
        ok = RenderBitmap(hGame, BitmapId(i), &art[i]);
    FreeLibrary(hGame);
    return ok;
}

// Whether the w x h corner of a bitmap equals the screen at (x, y).
static int Matches(const IMAGE *img, int x, int y, const CARDART *card, int w, int h)
{
    for (int dy = 0; dy < h; dy++)
        for (int dx = 0; dx < w; dx++)
            if (ImagePixel(img, x + dx, y + dy) != card->px[dy][dx])
                return 0;
    return 1;
}

// The ids of every bitmap whose w x h corner stands at (x, y), "/"-joined;
// empty when none does.
static void Identify(const IMAGE *img, int x, int y, int w, int h, char *out, size_t size)
{
    out[0] = '\0';
    for (int i = 0; i < NBITMAPS; i++) {
        if (!Matches(img, x, y, &art[i], w, h))
            continue;
        size_t len = strlen(out);
        snprintf(out + len, size - len, "%s%d", len ? "/" : "", art[i].id);
    }
}

static const POINT ptFirst[5] = { { 0, 0 }, { 30, 100 }, { 235, 20 }, { 530, 100 }, { 235, 330 } };

static POINT CardPlace(int seat, int i)
{
    POINT pt = ptFirst[seat];
    if (seat == 1 || seat == 3)
        pt.y += STEP * (i - 1);
    else
        pt.x += STEP * (i - 1);
    return pt;
}

// One line per seat: "seat S N CARD1 ... CARDN", each card the ids that fit
// its visible part ("?" when none does). N is the last position at which a
// whole card is seen, 0 when there is none: a later card would cover it.
static void PrintSeat(const IMAGE *img, int ox, int oy, int seat)
{
    char szIds[400];
    int n = 0;
    for (int i = 5; i >= 1 && n == 0; i--) {
        POINT pt = CardPlace(seat, i);
        Identify(img, ox + pt.x, oy + pt.y, CARD_CX, CARD_CY, szIds, sizeof(szIds));
        if (szIds[0] != '\0')
            n = i;
    }
    printf("seat %d %d", seat, n);
    int bColumn = seat == 1 || seat == 3;
    for (int i = 1; i <= n; i++) {
        POINT pt = CardPlace(seat, i);
        int w = i == n || bColumn ? CARD_CX : STEP;
        int h = i == n || !bColumn ? CARD_CY : STEP;
        Identify(img, ox + pt.x, oy + pt.y, w, h, szIds, sizeof(szIds));
        printf(" %s", szIds[0] ? szIds : "?");
    }
    printf("\n");
}

// Prints "green X Y W H" for the rectangle given, with the number of pixels
// in it that are not the table green, client coordinates.
static void PrintGreen(const IMAGE *img, int ox, int oy, const char *spec)
{
    int x, y, w, h;
    if (sscanf(spec, "%d,%d,%d,%d", &x, &y, &w, &h) != 4)
        return;
    int bad = 0;
    for (int dy = 0; dy < h; dy++)
        for (int dx = 0; dx < w; dx++)
            if (ImagePixel(img, ox + x + dx, oy + y + dy) != 0x008000)   // the table green
                bad++;
    printf("green %d %d %d %d %d\n", x, y, w, h, bad);
}

static int CmdTable(int argc, char **argv)
{
    IMAGE img;
    if (!ReadPpm(argv[2], &img))
        return 2;
    if (!LoadArt(argv[3])) {
        free(img.rgb);
        return 2;
    }
    HWND hwnd = FindGame();
    if (hwnd == NULL) {
        free(img.rgb);
        return 1;
    }
    POINT pt = { 0, 0 };
    ClientToScreen(hwnd, &pt);
    for (int seat = 1; seat <= 4; seat++)
        PrintSeat(&img, pt.x, pt.y, seat);
    for (int i = 4; i < argc; i++)
        PrintGreen(&img, pt.x, pt.y, argv[i]);
    free(img.rgb);
    return 0;
}

// Draws each name as the table places it (the layout of the names), black
// on the table green, from its UTF-16 letters in a Cyrillic font, and
// compares that with the screenshot. One line per seat: "name S ok",
// or "name S differs N" with the number of pixels that differ. The names
// are UTF-8, as every argument: an 8-bit argv would hold them in the code
// page of whatever locale this runs in.
static int CmdNames(char **argv)
{
    IMAGE img;
    HWND hwnd = FindGame();
    if (!ReadPpm(argv[2], &img))
        return 2;
    if (hwnd == NULL) {
        free(img.rgb);
        return 1;
    }
    POINT pt = { 0, 0 };
    ClientToScreen(hwnd, &pt);

    HDC hdcScreen = GetDC(NULL);
    HDC hdcInfo = CreateCompatibleDC(hdcScreen);
    // The default font where it is Cyrillic; elsewhere its raster face has
    // no Cyrillic form here (Wine hands out the Western one under the
    // Cyrillic charset): Tahoma at the size of the System font of a Western
    // or Russian Windows, 16 pixels high, 7 wide on average, bold, whatever
    // the local one's.
    LOGFONTW lf;
    GetObjectW(GetCurrentObject(hdcInfo, OBJ_FONT), sizeof lf, &lf);
    if (GetTextCharset(hdcInfo) != RUSSIAN_CHARSET) {
        memset(&lf, 0, sizeof lf);
        lstrcpyW(lf.lfFaceName, L"Tahoma");
        lf.lfHeight = 16;
        lf.lfWidth = 7;
        lf.lfWeight = FW_BOLD;
    }
    lf.lfCharSet = RUSSIAN_CHARSET;
    HFONT hFont = CreateFontIndirectW(&lf);
    HGDIOBJ hOldFont = SelectObject(hdcInfo, hFont);
    for (int seat = 1; seat <= 4; seat++) {
        std::wstring wide = Wide(argv[2 + seat]);
        const WCHAR *name = wide.c_str();
        int len = lstrlenW(name);
        SIZE size = { 0, 0 };
        GetTextExtentPoint32W(hdcInfo, name, len, &size);
        int bColumn = seat == 1 || seat == 3;
        int x = bColumn ? (seat == 1 ? 30 : 530) + (72 - size.cx) / 2 : 225 - size.cx;
        int y = bColumn ? 70 - size.cy : (seat == 2 ? 20 : 330);
        DibCanvas canvas(hdcScreen, size.cx, size.cy);
        HBRUSH hGreen = CreateSolidBrush(RGB(0, 128, 0));
        RECT rc = { 0, 0, size.cx, size.cy };
        FillRect(canvas.Dc(), &rc, hGreen);
        DeleteObject(hGreen);
        HGDIOBJ hOld = SelectObject(canvas.Dc(), hFont);
        SetBkMode(canvas.Dc(), TRANSPARENT);
        TextOutW(canvas.Dc(), 0, 0, name, len);
        SelectObject(canvas.Dc(), hOld);
        std::vector<DWORD> px = canvas.Read();
        int differ = 0;
        for (int dy = 0; dy < size.cy; dy++)
            for (int dx = 0; dx < size.cx; dx++)
                if (ImagePixel(&img, pt.x + x + dx, pt.y + y + dy) != px[(size_t)dy * size.cx + dx])
                    differ++;
        if (differ == 0 && len > 0)
            printf("name %d ok\n", seat);
        else
            printf("name %d differs %d\n", seat, differ);
    }
    SelectObject(hdcInfo, hOldFont);
    DeleteObject(hFont);
    DeleteDC(hdcInfo);
    ReleaseDC(NULL, hdcScreen);
    free(img.rgb);
    return 0;
}

// A dialog of another process than the help viewer's main window: its
// "cannot find" box.
static HWND FindHelpErrorBox(DWORD pid)
{
    for (HWND w = GetTopWindow(NULL); w != NULL; w = GetWindow(w, GW_HWNDNEXT)) {
        DWORD owner = 0;
        WCHAR cls[16];
        GetWindowThreadProcessId(w, &owner);
        GetClassNameW(w, cls, 16);
        if (owner == pid && lstrcmpW(cls, L"#32770") == 0 && IsWindowVisible(w))
            return w;
    }
    return NULL;
}

static int CmdHelp(int timeoutMs)
{
    HWND hHelp = WaitForWindow("MS_WINHELP", timeoutMs);
    if (hHelp == NULL)
        return 1;
    DWORD pid = 0;
    GetWindowThreadProcessId(hHelp, &pid);
    HANDLE hProc = OpenProcess(PROCESS_QUERY_INFORMATION | SYNCHRONIZE, FALSE, pid);
    if (hProc != NULL)
        WaitForInputIdle(hProc, 10000);
    Sleep(500);
    HWND hBox = FindHelpErrorBox(pid);
    WCHAR szWide[256] = L"";
    char szTitle[1024] = "";
    GetWindowTextW(hHelp, szWide, 256);
    WideCharToMultiByte(CP_UTF8, 0, szWide, -1, szTitle, sizeof szTitle, NULL, NULL);
    printf("%s\n", szTitle);
    if (hBox != NULL)
        PostMessageW(hBox, WM_COMMAND, IDNO, 0);
    PostMessageW(hHelp, WM_CLOSE, 0, 0);
    if (hProc != NULL) {
        WaitForSingleObject(hProc, 30000);
        CloseHandle(hProc);
    }
    return hBox != NULL ? 1 : 0;
}

static int CmdCloseBox(const char *szClass, int timeoutMs)
{
    HWND hwnd = WaitForWindow(szClass, timeoutMs);
    TITLEBARINFO info;
    memset(&info, 0, sizeof info);
    info.cbSize = sizeof info;
    if (hwnd == NULL || !GetTitleBarInfo(hwnd, &info) ||
        (info.rgstate[5] & (STATE_SYSTEM_INVISIBLE | STATE_SYSTEM_UNAVAILABLE)) != 0)
        return 1;
    // The close box ends the title bar on the right, a caption button wide.
    printf("%ld %ld\n", info.rcTitleBar.right - GetSystemMetrics(SM_CXSIZE) / 2 - 1,
           (info.rcTitleBar.top + info.rcTitleBar.bottom) / 2);
    return 0;
}

// One command, its arguments UTF-8 from argv[1] on.
static int RunCommand(int argc, char **argv)
{
    if (argc >= 3 && strcmp(argv[1], "window") == 0)
        return CmdWindow(atoi(argv[2]));
    if (argc >= 2 && strcmp(argv[1], "buttons") == 0)
        return CmdButtons();
    if (argc >= 2 && strcmp(argv[1], "texts") == 0)
        return CmdTexts();
    if (argc >= 3 && strcmp(argv[1], "edit") == 0)
        return CmdEdit(atoi(argv[2]));
    if (argc >= 3 && strcmp(argv[1], "edittext") == 0)
        return CmdEditText(atoi(argv[2]));
    if (argc >= 2 && strcmp(argv[1], "focus") == 0)
        return CmdFocus();
    if (argc >= 7 && strcmp(argv[1], "names") == 0)
        return CmdNames(argv);
    if (argc >= 3 && strcmp(argv[1], "help") == 0)
        return CmdHelp(atoi(argv[2]));
    if (argc >= 4 && strcmp(argv[1], "closebox") == 0)
        return CmdCloseBox(argv[2], atoi(argv[3]));
    if (argc >= 4 && strcmp(argv[1], "post") == 0)
        return CmdPost(atoi(argv[2]), atoi(argv[3]));
    if (argc >= 2 && strcmp(argv[1], "quit") == 0)
        return CmdQuit();
    if (argc >= 2 && strcmp(argv[1], "dialogs") == 0)
        return CmdDialogs();
    if (argc >= 3 && strcmp(argv[1], "answer") == 0)
        return CmdAnswer(atoi(argv[2]));
    if (argc >= 2 && strcmp(argv[1], "acp") == 0) {
        printf("%u\n", GetACP());
        return 0;
    }
    if (argc >= 3 && strcmp(argv[1], "box") == 0)
        return CmdBox(atoi(argv[2]));
    if (argc >= 3 && strcmp(argv[1], "boxbutton") == 0)
        return CmdBoxButton(atoi(argv[2]));
    if (argc >= 2 && strcmp(argv[1], "nobox") == 0)
        return FindBox() != NULL ? 1 : 0;
    if (argc >= 4 && strcmp(argv[1], "table") == 0)
        return CmdTable(argc, argv);
    fprintf(stderr,
            "usage: probe window|buttons|texts|box|boxbutton|nobox|edit|edittext|focus|table|names|"
            "help|closebox|acp|post|quit|dialogs|answer|serve ...\n");
    return 2;
}

// The commands of standard input, one a line, each answered as it comes: a
// test asks its many questions of one process instead of starting one for
// each.
static int Serve(void)
{
    static char line[8192];
    while (fgets(line, sizeof line, stdin) != NULL) {
        line[strcspn(line, "\r\n")] = '\0';
        if (line[0] == '\0')
            break;
        std::vector<char *> args(1, (char *)"probe");
        for (char *word = line; word != NULL;) {
            char *tab = strchr(word, '\t');
            if (tab != NULL)
                *tab++ = '\0';
            args.push_back(word);
            word = tab;
        }
        args.push_back(NULL);
        int status = RunCommand((int)args.size() - 1, args.data());
        printf("\x1e%d\n", status);
        fflush(stdout);
    }
    return 0;
}

int main(void)
{
    // The arguments as UTF-8, from the UTF-16 command line.
    int argc = 0;
    LPWSTR *wargv = CommandLineToArgvW(GetCommandLineW(), &argc);
    if (wargv == NULL)
        return 2;
    std::vector<std::string> words;
    for (int i = 0; i < argc; i++) {
        int n = WideCharToMultiByte(CP_UTF8, 0, wargv[i], -1, NULL, 0, NULL, NULL);
        std::string word(n > 0 ? n : 1, '\0');
        if (n > 0)
            WideCharToMultiByte(CP_UTF8, 0, wargv[i], -1, &word[0], n, NULL, NULL);
        word.resize(strlen(word.c_str()));
        words.push_back(word);
    }
    LocalFree(wargv);
    std::vector<char *> args;
    for (std::string &word : words)
        args.push_back(&word[0]);
    args.push_back(NULL);
    if (argc == 2 && strcmp(args[1], "serve") == 0)
        return Serve();
    return RunCommand(argc, args.data());
}
