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
    int nTextKind;   // a side column's texts are centred over the column
                     // (PLACE_COLUMN); a row's are right-aligned left of its
                     // cards (PLACE_TOPRIGHT)
    POINT ptName;    // column: left edge and bottom line; row: right edge and top
    POINT ptTotal;   // the same for a computer's total
} SEATLAYOUT;

// By seat; slot 0 unused.
static const SEATLAYOUT SeatLayout[5] = {
    { 0, 0, 0, 0, 0, { 0, 0 }, { 0, 0 } },
    { 30, 100, 0, 30, PLACE_COLUMN, { 30, 70 }, { 30, 90 } },       // left
    { 235, 20, 30, 0, PLACE_TOPRIGHT, { 225, 20 }, { 225, 40 } },   // top
    { 530, 100, 0, 30, PLACE_COLUMN, { 530, 70 }, { 530, 90 } },    // right
    { 235, 330, 30, 0, PLACE_TOPRIGHT, { 225, 330 }, { 0, 0 } },    // the human: no total here
};

#define CARD_CX 71
#define CARD_CY 96
static const POINT ptHumanLine = { 430, 415 };   // "Количество ваших очков: N"
static const POINT ptFirstSkin = { 110, 120 };   // skin picture 1; 2 and 3 follow
#define SKIN_STEP 165
#define SKIN_CX   80
#define SKIN_CY   105

static const char *const szTotalPrefix[4] = { "", "У меня ", "Моих ", "Я набрал " };
static const char szPerfect[] = "Очко !!!";
static const char szHumanLine[] = "Количество ваших очков: ";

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

// The text's cell at its place.
static RECT TextCell(const TEXTPLACE *place, SIZE size)
{
    int x = place->x, y = place->y;
    if (place->nKind == PLACE_TOPRIGHT)
        x -= size.cx;
    if (place->nKind == PLACE_COLUMN) {
        x += (COLUMN_CX - size.cx) / 2;   // truncated toward zero, as C divides
        y -= size.cy;
    }
    RECT rc = { x, y, x + size.cx, y + size.cy };
    return rc;
}

// TEXT_MARGIN inside the left and right edges, and clear of every obstacle.
static int CellFits(const RECT *rc, int clientCx, const RECT *obstacles, int nObstacles)
{
    if (rc->left < TEXT_MARGIN || rc->right > clientCx - TEXT_MARGIN)
        return 0;
    for (int i = 0; i < nObstacles; i++) {
        RECT overlap;
        if (IntersectRect(&overlap, rc, &obstacles[i]))
            return 0;
    }
    return 1;
}

// A text that fits at its place stays there. One that reaches past an
// edge moves sideways, in its row, just far enough to keep the margin,
// if it is clear of everything there; otherwise it stays at its place in
// the first narrower form that fits.
int PlaceText(const TEXTPLACE *place, const SIZE *sizes, int nSizes, int clientCx,
              const RECT *obstacles, int nObstacles, POINT *pt)
{
    RECT rc = TextCell(place, sizes[0]);
    pt->x = rc.left;
    pt->y = rc.top;
    if (CellFits(&rc, clientCx, obstacles, nObstacles))
        return 0;
    int dx = 0;
    if (rc.left < TEXT_MARGIN)
        dx = TEXT_MARGIN - rc.left;
    else if (rc.right > clientCx - TEXT_MARGIN)
        dx = clientCx - TEXT_MARGIN - rc.right;
    OffsetRect(&rc, dx, 0);
    if (dx != 0 && CellFits(&rc, clientCx, obstacles, nObstacles)) {
        pt->x = rc.left;
        return 0;
    }
    for (int form = 1; form < nSizes; form++) {
        rc = TextCell(place, sizes[form]);
        pt->x = rc.left;
        pt->y = rc.top;
        if (CellFits(&rc, clientCx, obstacles, nObstacles))
            return form;
    }
    return -1;
}

// What no text may cover: the places of each hand's five cards and of the
// three skin pictures, drawn or not, so that a text does not jump about as
// cards come into play.
#define TABLE_OBSTACLES 7
static void TableObstacles(RECT *out)
{
    for (int seat = SEAT_LEFT; seat <= SEAT_HUMAN; seat++) {
        const SEATLAYOUT *l = &SeatLayout[seat];
        SetRect(&out[seat - 1], l->x, l->y, l->x + l->dx * (MAX_CARDS - 1) + CARD_CX,
                l->y + l->dy * (MAX_CARDS - 1) + CARD_CY);
    }
    for (int n = 1; n <= 3; n++) {
        int x = ptFirstSkin.x + SKIN_STEP * (n - 1);
        SetRect(&out[3 + n], x, ptFirstSkin.y, x + SKIN_CX, ptFirstSkin.y + SKIN_CY);
    }
}

static SIZE MeasureInForm(HDC hdc, int form, const char *text)
{
    HGDIOBJ hOldFont = SelectObject(hdc, hTableFont[form]);
    SIZE size = MeasureText(hdc, text);
    SelectObject(hdc, hOldFont);
    return size;
}

// The text is measured in the DC's font, and in the narrower forms only
// when it does not fit in that.
static void DrawTableText(HDC hdc, const TEXTPLACE *place, const char *text, int clientCx)
{
    RECT obstacles[TABLE_OBSTACLES];
    TableObstacles(obstacles);
    SIZE sizes[TABLE_FONTS];
    sizes[0] = MeasureText(hdc, text);
    POINT pt;
    int form = PlaceText(place, sizes, 1, clientCx, obstacles, TABLE_OBSTACLES, &pt);
    if (form < 0) {
        int n = 1;
        for (; n < TABLE_FONTS && hTableFont[n] != NULL; n++)
            sizes[n] = MeasureInForm(hdc, n, text);
        form = PlaceText(place, sizes, n, clientCx, obstacles, TABLE_OBSTACLES, &pt);
        if (form < 0)
            form = n - 1;   // the narrowest there is, at its place
    }
    if (form == 0) {
        PutText(hdc, pt.x, pt.y, text);
        return;
    }
    HGDIOBJ hOldFont = SelectObject(hdc, hTableFont[form]);
    PutText(hdc, pt.x, pt.y, text);
    SelectObject(hdc, hOldFont);
}

void DrawColumnText(HDC hdc, const char *text, int left, int bottom, int clientCx)
{
    TEXTPLACE place = { PLACE_COLUMN, left, bottom };
    DrawTableText(hdc, &place, text, clientCx);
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
static void DrawSeatText(HDC hdc, int seat, POINT pt, const char *text, int clientCx)
{
    TEXTPLACE place = { SeatLayout[seat].nTextKind, pt.x, pt.y };
    DrawTableText(hdc, &place, text, clientCx);
}

static void DrawNames(HDC hdc, int clientCx)
{
    for (int seat = SEAT_LEFT; seat <= SEAT_HUMAN; seat++)
        DrawSeatText(hdc, seat, SeatLayout[seat].ptName, Settings.szNames[seat], clientCx);
}

// Leaves the text colour as it found it.
void DrawComputerTotals(HDC hdc, int clientCx)
{
    char szText[64];
    for (int seat = SEAT_LEFT; seat <= SEAT_RIGHT; seat++) {
        int total = TableState.szSummaOchkov[seat];
        if (IsPerfectTotal(total)) {
            COLORREF crOld = SetTextColor(hdc, RGB(255, 0, 0));
            DrawSeatText(hdc, seat, SeatLayout[seat].ptTotal, szPerfect, clientCx);
            SetTextColor(hdc, crOld);
        } else {
            snprintf(szText, sizeof(szText), "%s%d", szTotalPrefix[seat], (int)total);
            DrawSeatText(hdc, seat, SeatLayout[seat].ptTotal, szText, clientCx);
        }
    }
}

// Leaves the background mode and colour as it found them.
void DrawHumanTotal(HDC hdc, int clientCx)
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
    TEXTPLACE place = { PLACE_TOPLEFT, ptHumanLine.x, ptHumanLine.y };
    DrawTableText(hdc, &place, szText, clientCx);
    SetBkColor(hdc, crOldBk);
    SetBkMode(hdc, nOldMode);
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

int PaintTable(HWND hwnd)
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
        RECT rcClient;
        GetClientRect(hwnd, &rcClient);
        // The table's font lives as long as the window (shell.cpp).
        HGDIOBJ hOldFont = hTableFont[0] != NULL ? SelectObject(hdc, hTableFont[0]) : NULL;
        DrawNames(hdc, rcClient.right);
        if (TableState.bShowScores)
            DrawComputerTotals(hdc, rcClient.right);
        DrawHumanTotal(hdc, rcClient.right);
        if (hOldFont != NULL)
            SelectObject(hdc, hOldFont);
        if (hSkin != NULL && !DrawSkinPictures(hSkin, hdc))
            bSkinMissing = 1;
    }
    EndPaint(hwnd, &ps);
    // The painter opens no window: the shell reports it, once the paint has
    // let go of its DC.
    return bSkinMissing;
}
