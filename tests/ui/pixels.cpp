#include "tests/ui/pixels.h"
#include <gtest/gtest.h>
#include <stdio.h>
#include <string.h>

static HBITMAP CreateDib(HDC hdc, int w, int h, void **bits)
{
    BITMAPINFO bi;
    memset(&bi, 0, sizeof bi);
    bi.bmiHeader.biSize = sizeof bi.bmiHeader;
    bi.bmiHeader.biWidth = w;
    bi.bmiHeader.biHeight = -h;   // top-down
    bi.bmiHeader.biPlanes = 1;
    bi.bmiHeader.biBitCount = 32;
    bi.bmiHeader.biCompression = BI_RGB;
    return CreateDIBSection(hdc, &bi, DIB_RGB_COLORS, bits, NULL, 0);
}

// Copies w x h pixels from (x, y) of src into a new Pixels.
static Pixels Grab(HDC src, int x, int y, int w, int h)
{
    Pixels p;
    void *bits = NULL;
    HDC mem = CreateCompatibleDC(src);
    HBITMAP dib = CreateDib(src, w, h, &bits);
    HGDIOBJ old = SelectObject(mem, dib);
    BitBlt(mem, 0, 0, w, h, src, x, y, SRCCOPY);
    GdiFlush();
    p.w = w;
    p.h = h;
    p.px.assign((DWORD *)bits, (DWORD *)bits + (size_t)w * h);
    SelectObject(mem, old);
    DeleteObject(dib);
    DeleteDC(mem);
    return p;
}

Pixels CaptureClient(HWND hwnd)
{
    RECT rc;
    GetClientRect(hwnd, &rc);
    HDC hdc = GetDC(hwnd);
    Pixels p = Grab(hdc, 0, 0, rc.right, rc.bottom);
    ReleaseDC(hwnd, hdc);
    return p;
}

Pixels Crop(const Pixels &p, RECT r)
{
    Pixels out;
    if (r.left < 0 || r.top < 0 || r.right > p.w || r.bottom > p.h || r.left > r.right || r.top > r.bottom) {
        ADD_FAILURE() << "crop (" << r.left << ", " << r.top << ")-(" << r.right << ", " << r.bottom
                      << ") outside an image of " << p.w << "x" << p.h;
        return out;
    }
    out.w = r.right - r.left;
    out.h = r.bottom - r.top;
    for (int y = r.top; y < r.bottom; y++)
        for (int x = r.left; x < r.right; x++)
            out.px.push_back(p.At(x, y));
    return out;
}

Pixels RenderBitmap(HWND hwnd, HBITMAP hBitmap)
{
    BITMAP bm;
    GetObjectA(hBitmap, sizeof bm, &bm);
    HDC hdc = GetDC(hwnd);
    HDC src = CreateCompatibleDC(hdc);
    HGDIOBJ old = SelectObject(src, hBitmap);
    // The target's default colours, black text on white, as on the table.
    HDC mem = CreateCompatibleDC(hdc);
    void *bits = NULL;
    HBITMAP dib = CreateDib(hdc, bm.bmWidth, bm.bmHeight, &bits);
    HGDIOBJ oldDib = SelectObject(mem, dib);
    BitBlt(mem, 0, 0, bm.bmWidth, bm.bmHeight, src, 0, 0, SRCCOPY);
    GdiFlush();
    Pixels p;
    p.w = bm.bmWidth;
    p.h = bm.bmHeight;
    p.px.assign((DWORD *)bits, (DWORD *)bits + (size_t)p.w * p.h);
    for (DWORD &v : p.px)
        v &= 0xFFFFFF;
    SelectObject(mem, oldDib);
    DeleteObject(dib);
    DeleteDC(mem);
    SelectObject(src, old);
    DeleteDC(src);
    ReleaseDC(hwnd, hdc);
    return p;
}

SIZE MeasureInWindow(HWND hwnd, const std::string &text)
{
    SIZE size = { 0, 0 };
    HDC hdc = GetDC(hwnd);
    GetTextExtentPointA(hdc, text.c_str(), (int)text.size(), &size);
    ReleaseDC(hwnd, hdc);
    return size;
}

Pixels RenderTexts(HWND hwnd, RECT r, const std::vector<TextItem> &items)
{
    int w = r.right - r.left, h = r.bottom - r.top;
    HDC hdc = GetDC(hwnd);
    HDC mem = CreateCompatibleDC(hdc);
    void *bits = NULL;
    HBITMAP dib = CreateDib(hdc, w, h, &bits);
    HGDIOBJ oldDib = SelectObject(mem, dib);
    HGDIOBJ oldFont = SelectObject(mem, GetCurrentObject(hdc, OBJ_FONT));
    HBRUSH green = CreateSolidBrush(RGB(0, 128, 0));
    RECT all = { 0, 0, w, h };
    FillRect(mem, &all, green);
    DeleteObject(green);
    for (const TextItem &t : items) {
        SetBkMode(mem, t.bOpaque ? OPAQUE : TRANSPARENT);
        SetBkColor(mem, RGB(0, 128, 0));
        SetTextColor(mem, t.colour);
        TextOutA(mem, t.x - r.left, t.y - r.top, t.text.c_str(), (int)t.text.size());
    }
    GdiFlush();
    Pixels p;
    p.w = w;
    p.h = h;
    p.px.assign((DWORD *)bits, (DWORD *)bits + (size_t)w * h);
    for (DWORD &v : p.px)
        v &= 0xFFFFFF;
    SelectObject(mem, oldFont);
    SelectObject(mem, oldDib);
    DeleteObject(dib);
    DeleteDC(mem);
    ReleaseDC(hwnd, hdc);
    return p;
}

std::string FirstDifference(const Pixels &a, const Pixels &b)
{
    char buf[128];
    if (a.w != b.w || a.h != b.h) {
        snprintf(buf, sizeof buf, "sizes %dx%d and %dx%d", a.w, a.h, b.w, b.h);
        return buf;
    }
    for (int y = 0; y < a.h; y++)
        for (int x = 0; x < a.w; x++)
            if (a.At(x, y) != b.At(x, y)) {
                snprintf(buf, sizeof buf, "at (%d, %d): %06lx, expected %06lx", x, y,
                         (unsigned long)a.At(x, y), (unsigned long)b.At(x, y));
                return buf;
            }
    return "";
}
