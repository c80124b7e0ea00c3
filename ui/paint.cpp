// Painting the table: the hands, the names, the totals and the skin pictures,
// all drawn again from TableState and Settings at every paint.
#include <stdio.h>
#include <string.h>
#include "engine/game.h"
#include "engine/hand.h"
#include "storage/settings.h"
#include "ui/vessar.h"

// Where everything stands on the table, in client pixels. Cards are 71x96;
// each later card of a hand lies one step on and leaves a 30-pixel strip of
// the card before it in sight.
typedef struct tagSEATLAYOUT {
    int x, y;        // the first card's top-left corner
    int dx, dy;      // the step to each later card
    int bColumn;     // a side column: its texts are centred over the column;
                     // a row's texts are right-aligned left of its cards
    POINT ptName;    // column: left edge and bottom line; row: right edge and top
    POINT ptTotal;   // the same for a computer's total
} SEATLAYOUT;

// By seat; slot 0 unused.
static const SEATLAYOUT SeatLayout[5] = {
    { 0, 0, 0, 0, 0, { 0, 0 }, { 0, 0 } },
    { 30, 100, 0, 30, 1, { 30, 70 }, { 30, 90 } },      // left
    { 235, 20, 30, 0, 0, { 225, 20 }, { 225, 40 } },    // top
    { 530, 100, 0, 30, 1, { 530, 70 }, { 530, 90 } },   // right
    { 235, 330, 30, 0, 0, { 225, 330 }, { 0, 0 } },     // the human: no total here
};

#define COLUMN_CX 72   // a side column's width, over which its texts are centred
static const POINT ptHumanLine = { 430, 415 };   // "Количество ваших очков: N"
static const POINT ptFirstSkin = { 110, 120 };   // skin picture 1; 2 and 3 follow
#define SKIN_STEP 165
#define SKIN_CX   80
#define SKIN_CY   105

static const char *const szTotalPrefix[4] = { "", "У меня ", "Моих ", "Я набрал " };
static const char szPerfect[] = "Очко !!!";
static const char szHumanLine[] = "Количество ваших очков: ";
static const char szSkinMissing[] = "\tНе могу нарисовать скин\t";

static void PutText(HDC hdc, int x, int y, const char *text)
{
    TextOutA(hdc, x, y, text, (int)strlen(text));
}

static SIZE MeasureText(HDC hdc, const char *text)
{
    SIZE size = { 0, 0 };
    GetTextExtentPointA(hdc, text, (int)strlen(text), &size);
    return size;
}

void DrawColumnText(HDC hdc, const char *text, int left, int bottom)
{
    SIZE size = MeasureText(hdc, text);
    PutText(hdc, left + (COLUMN_CX - size.cx) / 2, bottom - size.cy, text);
}

static void DrawRightAligned(HDC hdc, const char *text, int right, int top)
{
    SIZE size = MeasureText(hdc, text);
    PutText(hdc, right - size.cx, top, text);
}

static void DrawSeat(HDC hdc, int seat, int bFaceUp)
{
    const SEATLAYOUT *l = &SeatLayout[seat];
    for (int i = 1; i <= TableState.nCards[seat] && i <= MAX_CARDS; i++) {
        int id = bFaceUp ? TableState.Hand[seat][i] : BackBitmapId(Settings.nCloak);
        DrawBitmapResource(hdc, l->x + l->dx * (i - 1), l->y + l->dy * (i - 1), id);
    }
}

void DrawHands(HDC hdc)
{
    int bOpen = TableState.bCardsOpen;
    DrawSeat(hdc, SEAT_LEFT, bOpen);
    DrawSeat(hdc, SEAT_RIGHT, bOpen);
    DrawSeat(hdc, SEAT_TOP, bOpen);
    DrawSeat(hdc, SEAT_HUMAN, 1);
}

// A name or total at its seat's anchor, placed as the seat places its texts.
static void DrawSeatText(HDC hdc, int seat, POINT pt, const char *text)
{
    if (SeatLayout[seat].bColumn)
        DrawColumnText(hdc, text, pt.x, pt.y);
    else
        DrawRightAligned(hdc, text, pt.x, pt.y);
}

static void DrawNames(HDC hdc)
{
    for (int seat = SEAT_LEFT; seat <= SEAT_HUMAN; seat++)
        DrawSeatText(hdc, seat, SeatLayout[seat].ptName, Settings.szNames[seat]);
}

// Leaves the text colour as it found it.
void DrawComputerTotals(HDC hdc)
{
    char szText[64];
    for (int seat = SEAT_LEFT; seat <= SEAT_RIGHT; seat++) {
        int total = TableState.szSummaOchkov[seat];
        if (IsPerfectTotal(total)) {
            COLORREF crOld = SetTextColor(hdc, RGB(255, 0, 0));
            DrawSeatText(hdc, seat, SeatLayout[seat].ptTotal, szPerfect);
            SetTextColor(hdc, crOld);
        } else {
            snprintf(szText, sizeof(szText), "%s%d", szTotalPrefix[seat], (int)total);
            DrawSeatText(hdc, seat, SeatLayout[seat].ptTotal, szText);
        }
    }
}

// Leaves the background mode and colour as it found them.
void DrawHumanTotal(HDC hdc)
{
    char szText[64];
    // The paint is where the human's total is kept current: Open decides the
    // result from the value stored here, so every command that changes the
    // hand repaints before Open can run.
    RefreshHumanTotal();
    int nOldMode = SetBkMode(hdc, OPAQUE);
    COLORREF crOldBk = SetBkColor(hdc, TABLE_GREEN);
    snprintf(szText, sizeof(szText), "%s%d", szHumanLine,
             (int)TableState.szSummaOchkov[SEAT_HUMAN]);
    PutText(hdc, ptHumanLine.x, ptHumanLine.y, szText);
    SetBkColor(hdc, crOldBk);
    SetBkMode(hdc, nOldMode);
}

// GDI turns the bytes of TextOutA and GetTextExtentPointA into letters with
// the code page of the selected font's charset, not the program's: the DC's
// default font on a Western system reads 1251 as accented Latin letters.
// That font is kept where it is Cyrillic already (a Russian system), so the
// table there stays as it always was; elsewhere the same height, width and
// weight with the Cyrillic charset, and the same face where it can be had.
// A raster face such as the default System font is one file per charset,
// and only the system's own is loaded: its Cyrillic form exists only on a
// Cyrillic system (Wine even hands out the Western one under the Cyrillic
// charset, which draws "Ãóðâîí"). For a raster face the painter asks for
// Tahoma, which every Windows since 2000 (and Wine) has with Cyrillic and
// which, at the System font's average width, keeps the texts about as wide
// as they are on a Russian system: the human's line still fits the table.
// Where it is missing the font mapper takes another face with Cyrillic.
// The play buttons get the same font (shell.cpp).
HFONT CreateCyrillicFont(HDC hdc)
{
    if (GetTextCharset(hdc) == RUSSIAN_CHARSET)
        return NULL;
    LOGFONTW lf;
    TEXTMETRICW tm;
    if (GetObjectW(GetCurrentObject(hdc, OBJ_FONT), sizeof lf, &lf) != (int)sizeof lf ||
        !GetTextMetricsW(hdc, &tm))
        return NULL;
    lf.lfCharSet = RUSSIAN_CHARSET;
    if ((tm.tmPitchAndFamily & (TMPF_VECTOR | TMPF_TRUETYPE)) == 0) {
        lstrcpyW(lf.lfFaceName, L"Tahoma");
        lf.lfWidth = tm.tmAveCharWidth;
    }
    return CreateFontIndirectW(&lf);
}

int DrawSkinPictures(HMODULE hSkinLib, HDC hdc)
{
    for (int n = 1; n <= 3; n++) {
        HBITMAP hBitmap = LoadSkinPicture(hSkinLib, n);
        if (hBitmap == NULL)
            return 0;
        HBITMAP hCopy = StretchBitmap(hBitmap, SKIN_CX, SKIN_CY);
        if (hCopy == NULL)
            return 0;
        DrawBitmap(hdc, ptFirstSkin.x + SKIN_STEP * (n - 1), ptFirstSkin.y, hCopy);
        DeleteObject(hCopy);
    }
    return 1;
}

LRESULT PaintTable(HWND hwnd)
{
    // A paint the program sends itself finds nothing invalid: make all of it so.
    InvalidateRect(hwnd, NULL, TRUE);
    PAINTSTRUCT ps;
    HDC hdc = BeginPaint(hwnd, &ps);
    SetBkMode(hdc, TRANSPARENT);
    int bSkinMissing = 0;
    if (!TableState.bNewDeck) {
        // Cards first, while the text colours are the defaults: monochrome
        // faces take them for their black and white. The text steps after
        // them put back every colour and mode they change.
        DrawHands(hdc);
        HFONT hFont = CreateCyrillicFont(hdc);
        HGDIOBJ hOldFont = hFont != NULL ? SelectObject(hdc, hFont) : NULL;
        DrawNames(hdc);
        if (TableState.bShowScores)
            DrawComputerTotals(hdc);
        DrawHumanTotal(hdc);
        if (hFont != NULL) {
            SelectObject(hdc, hOldFont);
            DeleteObject(hFont);
        }
        if (hSkin != NULL && !DrawSkinPictures(hSkin, hdc))
            bSkinMissing = 1;
    }
    EndPaint(hwnd, &ps);
    // Reported once per run, after the paint: a box shown at every paint
    // would uncover the table, which repaints and shows the box again.
    if (bSkinMissing && !bSkinReported) {
        bSkinReported = 1;
        TextMessageBox(hwnd, szSkinMissing, szCaption, MB_ICONERROR);
    }
    return 0;
}
