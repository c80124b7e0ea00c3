// Painting the table: the hands, the names, the totals and the skin pictures,
// all drawn again from TableState and Settings at every paint.
#include <stdio.h>
#include <string.h>
#include "engine/game.h"
#include "engine/hand.h"
#include "storage/settings.h"
#include "ui/vessar.h"

#define CARD_STEP  30
#define COLUMN_CX  72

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

// One seat's cards; a column steps down, a row steps right.
static void DrawSeat(HDC hdc, int seat, int x, int y, int bColumn, int bFaceUp)
{
    for (int i = 1; i <= TableState.nCards[seat] && i <= MAX_CARDS; i++) {
        int id = bFaceUp ? TableState.Hand[seat][i] : BackBitmapId(Settings.nCloak);
        int step = CARD_STEP * (i - 1);
        DrawBitmapResource(hdc, bColumn ? x : x + step, bColumn ? y + step : y, id);
    }
}

void DrawHands(HDC hdc)
{
    int bOpen = TableState.bCardsOpen;
    DrawSeat(hdc, SEAT_LEFT, 30, 100, 1, bOpen);
    DrawSeat(hdc, SEAT_RIGHT, 530, 100, 1, bOpen);
    DrawSeat(hdc, SEAT_TOP, 235, 20, 0, bOpen);
    DrawSeat(hdc, SEAT_HUMAN, 235, 330, 0, 1);
}

static void DrawNames(HDC hdc)
{
    DrawColumnText(hdc, Settings.szNames[SEAT_LEFT], 30, 70);
    DrawRightAligned(hdc, Settings.szNames[SEAT_TOP], 225, 20);
    DrawColumnText(hdc, Settings.szNames[SEAT_RIGHT], 530, 70);
    DrawRightAligned(hdc, Settings.szNames[SEAT_HUMAN], 225, 330);
}

static void DrawComputerTotal(HDC hdc, int seat, const char *text)
{
    if (seat == SEAT_TOP)
        DrawRightAligned(hdc, text, 225, 40);
    else
        DrawColumnText(hdc, text, seat == SEAT_LEFT ? 30 : 530, 90);
}

static void DrawComputerTotals(HDC hdc)
{
    char szText[64];
    for (int seat = SEAT_LEFT; seat <= SEAT_RIGHT; seat++) {
        int total = TableState.szSummaOchkov[seat];
        if (IsPerfectTotal(total)) {
            SetTextColor(hdc, RGB(255, 0, 0));
            DrawComputerTotal(hdc, seat, szPerfect);
            SetTextColor(hdc, RGB(0, 0, 0));
        } else {
            snprintf(szText, sizeof(szText), "%s%d", szTotalPrefix[seat], (int)total);
            DrawComputerTotal(hdc, seat, szText);
        }
    }
}

static void DrawHumanTotal(HDC hdc)
{
    char szText[64];
    RefreshHumanTotal();
    SetBkMode(hdc, OPAQUE);
    SetBkColor(hdc, TABLE_GREEN);
    snprintf(szText, sizeof(szText), "%s%d", szHumanLine, (int)TableState.szSummaOchkov[SEAT_HUMAN]);
    PutText(hdc, 430, 415, szText);
}

int DrawSkinPictures(HMODULE hSkinLib, HDC hdc)
{
    for (int n = 1; n <= 3; n++) {
        HBITMAP hBitmap = LoadSkinPicture(hSkinLib, n);
        if (hBitmap == NULL)
            return 0;
        HBITMAP hCopy = StretchBitmap(hBitmap, 80, 105);
        if (hCopy == NULL)
            return 0;
        DrawBitmap(hdc, 110 + 165 * (n - 1), 120, hCopy);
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
        // faces take them for their black and white.
        DrawHands(hdc);
        DrawNames(hdc);
        if (TableState.bShowScores)
            DrawComputerTotals(hdc);
        DrawHumanTotal(hdc);
        if (hSkin != NULL && !DrawSkinPictures(hSkin, hdc))
            bSkinMissing = 1;
    }
    EndPaint(hwnd, &ps);
    // Reported once per run, after the paint: a box shown at every paint
    // would uncover the table, which repaints and shows the box again.
    if (bSkinMissing && !bSkinReported) {
        bSkinReported = 1;
        MessageBoxA(hwnd, szSkinMissing, szCaption, MB_ICONERROR);
    }
    return 0;
}
