// A helper of the end-to-end run. It runs in the game's wineserver and
// reports what a player would see: where the main window's client area lies
// on the screen, which play buttons are enabled, the message box and its
// text, and which cards a screenshot shows at each seat's places.
//
//   probe window TIMEOUT_MS          -> "x y width height" of the client area
//   probe buttons                    -> "1 0 0": buttons 1..3 enabled or not
//   probe box TIMEOUT_MS             -> the message box's text (Windows-1251)
//   probe boxbutton ID               -> "x y": screen centre of the box's button
//   probe nobox                      -> exits 1 if a message box is up
//   probe table SHOT.ppm GAME.exe    -> one line per seat (see PrintSeat)
//
// Exit code 0 on success, 1 when what was asked for is not there, 2 on
// bad arguments or unreadable files.
#include <windows.h>
#include <stdio.h>
#include <stdlib.h>
#include <string.h>
#include "tests/common/dib_pixels.h"

static const char szGameClass[] = "Vessarine";
static const char szGameCaption[] = "Вессарина";

#define CARD_CX  71
#define CARD_CY  96
#define STEP     30
#define NBACKS   12
#define NFACES   36
#define NBITMAPS (NBACKS + NFACES)

static HWND FindGame(void)
{
    return FindWindowA(szGameClass, szGameCaption);
}

// The game's message box: a dialog of class #32770 with the game's caption.
static HWND FindBox(void)
{
    return FindWindowA("#32770", szGameCaption);
}

static int CmdWindow(int timeoutMs)
{
    for (int waited = 0;; waited += 50) {
        HWND hwnd = FindGame();
        if (hwnd != NULL && IsWindowVisible(hwnd)) {
            POINT pt = { 0, 0 };
            RECT rc;
            ClientToScreen(hwnd, &pt);
            GetClientRect(hwnd, &rc);
            printf("%ld %ld %ld %ld\n", pt.x, pt.y, rc.right, rc.bottom);
            return 0;
        }
        if (waited >= timeoutMs)
            return 1;
        Sleep(50);
    }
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
        char szText[1024];
        if (hBox != NULL && IsWindowVisible(hBox) &&
            GetDlgItemTextA(hBox, 0xFFFF, szText, sizeof(szText)) > 0) {
            fwrite(szText, 1, strlen(szText), stdout);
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
    HWND hButton = hBox != NULL ? GetDlgItem(hBox, id) : NULL;
    RECT rc;
    if (hButton == NULL || !IsWindowVisible(hButton) || !GetWindowRect(hButton, &rc))
        return 1;
    printf("%ld %ld\n", (rc.left + rc.right) / 2, (rc.top + rc.bottom) / 2);
    return 0;
}

// ---- the screenshot and the card bitmaps ----

typedef struct {
    int width, height;
    unsigned char *rgb;   // width * height * 3, top row first
} IMAGE;

static int ReadPpm(const char *path, IMAGE *img)
{
    FILE *f = fopen(path, "rb");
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
    HMODULE hGame = LoadLibraryExA(gamePath, NULL, LOAD_LIBRARY_AS_DATAFILE);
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
    if (!ReadPpm(argv[2], &img) || !LoadArt(argv[3]))
        return 2;
    HWND hwnd = FindGame();
    if (hwnd == NULL)
        return 1;
    POINT pt = { 0, 0 };
    ClientToScreen(hwnd, &pt);
    for (int seat = 1; seat <= 4; seat++)
        PrintSeat(&img, pt.x, pt.y, seat);
    for (int i = 4; i < argc; i++)
        PrintGreen(&img, pt.x, pt.y, argv[i]);
    free(img.rgb);
    return 0;
}

int main(int argc, char **argv)
{
    if (argc >= 3 && strcmp(argv[1], "window") == 0)
        return CmdWindow(atoi(argv[2]));
    if (argc >= 2 && strcmp(argv[1], "buttons") == 0)
        return CmdButtons();
    if (argc >= 3 && strcmp(argv[1], "box") == 0)
        return CmdBox(atoi(argv[2]));
    if (argc >= 3 && strcmp(argv[1], "boxbutton") == 0)
        return CmdBoxButton(atoi(argv[2]));
    if (argc >= 2 && strcmp(argv[1], "nobox") == 0)
        return FindBox() != NULL ? 1 : 0;
    if (argc >= 4 && strcmp(argv[1], "table") == 0)
        return CmdTable(argc, argv);
    fprintf(stderr, "usage: probe window|buttons|box|boxbutton|nobox|table ...\n");
    return 2;
}
