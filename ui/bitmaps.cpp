// Loading, drawing and scaling bitmaps, and centring a window over another.
// Nothing is cached: every drawing loads, scales and deletes its bitmaps.
#include "vessar.h"

void DrawBitmap(HDC hdc, int x, int y, HBITMAP hBitmap)
{
    HDC hdcMem = CreateCompatibleDC(hdc);
    HGDIOBJ hOld = SelectObject(hdcMem, hBitmap);
    BITMAP bm;
    GetObjectA(hBitmap, sizeof(bm), &bm);
    BitBlt(hdc, x, y, bm.bmWidth, bm.bmHeight, hdcMem, 0, 0, SRCCOPY);
    SelectObject(hdcMem, hOld);
    DeleteDC(hdcMem);
}

HBITMAP LoadBitmapResource(int id)
{
    HBITMAP hBitmap = LoadBitmapA(hInst, MAKEINTRESOURCEA(LOWORD(id)));
    // A single immediate retry: loading can fail once under memory pressure.
    if (hBitmap == NULL)
        hBitmap = LoadBitmapA(hInst, MAKEINTRESOURCEA(LOWORD(id)));
    return hBitmap;
}

void DrawBitmapResource(HDC hdc, int x, int y, int id)
{
    HBITMAP hBitmap = LoadBitmapResource(id);
    if (hBitmap == NULL)
        return;
    DrawBitmap(hdc, x, y, hBitmap);
    DeleteObject(hBitmap);
}

HBITMAP StretchBitmap(HBITMAP hBitmap, int width, int height)
{
    if (hBitmap == NULL)
        return NULL;
    if (width <= 0 || height <= 0) {
        DeleteObject(hBitmap);
        return NULL;
    }
    HDC hdcInfo = CreateICA("DISPLAY", NULL, NULL, NULL);
    HDC hdcSrc = CreateCompatibleDC(hdcInfo);
    HDC hdcDst = CreateCompatibleDC(hdcInfo);
    DeleteDC(hdcInfo);

    BITMAP bm;
    GetObjectA(hBitmap, sizeof(bm), &bm);
    HBITMAP hCopy = CreateBitmap(width, height, 1, nBitsPixel, NULL);

    HGDIOBJ hOldSrc = SelectObject(hdcSrc, hBitmap);
    HGDIOBJ hOldDst = SelectObject(hdcDst, hCopy);
    StretchBlt(hdcDst, 0, 0, width, height, hdcSrc, 0, 0, bm.bmWidth, bm.bmHeight, SRCCOPY);
    SelectObject(hdcSrc, hOldSrc);
    SelectObject(hdcDst, hOldDst);
    DeleteDC(hdcSrc);
    DeleteDC(hdcDst);
    DeleteObject(hBitmap);
    return hCopy;
}

void DrawBitmapCentered(HDC hdc, HBITMAP hBitmap, int cx, int cy)
{
    HBITMAP hCopy = StretchBitmap(hBitmap, cx - 10, cy - 10);
    if (hCopy == NULL)
        return;
    HDC hdcMem = CreateCompatibleDC(hdc);
    HGDIOBJ hOld = SelectObject(hdcMem, hCopy);
    BITMAP bm;
    GetObjectA(hCopy, sizeof(bm), &bm);
    BitBlt(hdc, (cx - bm.bmWidth) / 2, (cy - bm.bmHeight) / 2, bm.bmWidth, bm.bmHeight,
           hdcMem, 0, 0, SRCCOPY);
    SelectObject(hdcMem, hOld);
    DeleteDC(hdcMem);
    DeleteObject(hCopy);
}

void PaintBitmapInWindow(HWND hwnd, HBITMAP hBitmap)
{
    HDC hdc = GetDC(hwnd);
    RECT rc;
    GetClientRect(hwnd, &rc);
    DrawBitmapCentered(hdc, hBitmap, rc.right - rc.left, rc.bottom - rc.top);
    ReleaseDC(hwnd, hdc);
}

void RefreshBitmapInWindow(HWND hwnd, HBITMAP hBitmap)
{
    InvalidateRect(hwnd, NULL, TRUE);
    UpdateWindow(hwnd);
    PaintBitmapInWindow(hwnd, hBitmap);
}

// One axis of CenterWindow: centre over the reference, then keep the
// left/top edge on the screen first and the right/bottom edge second.
int CenterAxis(int size, int refStart, int refSize, int screen)
{
    int pos = (refSize - size) / 2 + refStart;
    if (pos < 0)
        pos = 0;
    else if (pos + size > screen)
        pos = screen - size;
    return pos;
}

void CenterWindow(HWND hwnd, HWND hwndOver)
{
    RECT rc, rcOver;
    GetWindowRect(hwnd, &rc);
    GetWindowRect(hwndOver, &rcOver);
    HDC hdc = GetDC(hwnd);
    int cxScreen = GetDeviceCaps(hdc, HORZRES);
    int cyScreen = GetDeviceCaps(hdc, VERTRES);
    ReleaseDC(hwnd, hdc);
    int x = CenterAxis(rc.right - rc.left, rcOver.left, rcOver.right - rcOver.left, cxScreen);
    int y = CenterAxis(rc.bottom - rc.top, rcOver.top, rcOver.bottom - rcOver.top, cyScreen);
    SetWindowPos(hwnd, NULL, x, y, 0, 0, SWP_NOSIZE | SWP_NOZORDER);
}
