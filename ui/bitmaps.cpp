// Loading, drawing and scaling bitmaps, and centring a window over another.
// Nothing is cached: every drawing loads, scales and deletes its bitmaps.
#include "ui/vessar.h"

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

// A back number from a hand-edited settings file may name a face (1001 is
// the six of spades): outside 1..12 it names no bitmap at all.
int BackBitmapId(int nCloak)
{
    return nCloak >= CLOAK_FIRST && nCloak <= CLOAK_LAST ? nCloak : 0;
}

// Skin pictures are shown at 80x105, but loading one makes a screen bitmap
// of its full size at every paint: a replaced player.dll with a picture of
// 30,000 x 30,000 would hold the window for seconds. A picture over 1,024 x
// 1,024 pixels (4 MB at 32 bits), or with a side over 4,096, counts as one
// that cannot be loaded.
#define SKIN_MAX_SIDE   4096
#define SKIN_MAX_PIXELS (1024LL * 1024)

// Whether a bitmap resource's header (BITMAPCOREHEADER, or BITMAPINFOHEADER
// and its later forms) describes a picture within those bounds.
int BitmapHeaderFits(const void *data, DWORD size)
{
    if (data == NULL || size < sizeof(BITMAPCOREHEADER))
        return 0;
    DWORD headerSize = *(const DWORD *)data;
    long long w, h;
    if (headerSize == sizeof(BITMAPCOREHEADER)) {
        const BITMAPCOREHEADER *core = (const BITMAPCOREHEADER *)data;
        w = core->bcWidth;
        h = core->bcHeight;
    } else if (headerSize >= 16 && headerSize <= size) {
        const BITMAPINFOHEADER *info = (const BITMAPINFOHEADER *)data;
        w = info->biWidth;
        h = info->biHeight;
    } else {
        return 0;
    }
    if (h < 0)
        h = -h;   // a top-down picture
    return w > 0 && h > 0 && w <= SKIN_MAX_SIDE && h <= SKIN_MAX_SIDE && w * h <= SKIN_MAX_PIXELS;
}

// Skin picture n, read from the library's resource data (it is mapped as
// data) and loaded only when its size is within bounds; otherwise none.
HBITMAP LoadSkinPicture(HMODULE hModule, int n)
{
    HRSRC hRes = FindResourceA(hModule, MAKEINTRESOURCEA(n), (LPCSTR)RT_BITMAP);
    if (hRes == NULL)
        return NULL;
    HGLOBAL hData = LoadResource(hModule, hRes);
    const void *data = hData != NULL ? LockResource(hData) : NULL;
    if (!BitmapHeaderFits(data, SizeofResource(hModule, hRes)))
        return NULL;
    return LoadBitmapA(hModule, MAKEINTRESOURCEA(n));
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
    BitBlt(hdc, (cx - bm.bmWidth) / 2, (cy - bm.bmHeight) / 2, bm.bmWidth, bm.bmHeight, hdcMem, 0,
           0, SRCCOPY);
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
