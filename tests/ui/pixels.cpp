/*
 * Turns window contents, bitmaps and text drawn off screen into Pixels values that a test can
 * compare. Captured and rendered pixels go through FromPixels, which ties a buffer to its width
 * and height. A test usually crops a capture to one region, renders the expected region and hands
 * both to FirstDifference, whose empty result means equality. Each window DC is taken and released
 * within the same call, so the images hold no GDI objects.
 */
#include "tests/common/dib_pixels.h"
#include "tests/ui/pixels.h"
#include <gtest/gtest.h>
#include <stdio.h>
#include <string.h>

// A buffer whose length is not w * h yields the empty 0x0 image, so At cannot index past a short
// read. px is taken by value, which lets the swap move the buffer into the result.
static Pixels FromPixels(int w, int h, std::vector<DWORD> px)
{
    Pixels p;
    if (px.size() == (size_t)w * h) {
        p.w = w;
        p.h = h;
        p.px.swap(px);
    }
    return p;
}

Pixels CaptureClient(HWND hwnd)
{
    RECT rc;
    GetClientRect(hwnd, &rc);
    HDC hdc = GetDC(hwnd);
    Pixels p = FromPixels(rc.right, rc.bottom, BlitToPixels(hdc, 0, 0, rc.right, rc.bottom));
    ReleaseDC(hwnd, hdc);
    return p;
}

Pixels Crop(const Pixels &p, RECT r)
{
    Pixels out;
    // Zero width or height passes this check and gives an empty image; right and bottom are
    // exclusive, so they may equal p.w and p.h.
    if (r.left < 0 || r.top < 0 || r.right > p.w || r.bottom > p.h || r.left > r.right ||
        r.top > r.bottom) {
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
    HDC hdc = GetDC(hwnd);
    int w = 0, h = 0;
    std::vector<DWORD> px = BitmapPixels(hdc, hBitmap, &w, &h);
    ReleaseDC(hwnd, hdc);
    return FromPixels(w, h, px);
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
    std::vector<DWORD> px;
    {
        // The inner block ends the canvas before hdc, which it was made from, is released.
        DibCanvas canvas(hdc, w, h);
        HDC mem = canvas.Dc();
        HGDIOBJ oldFont = SelectObject(mem, GetCurrentObject(hdc, OBJ_FONT));
        HBRUSH green = CreateSolidBrush(RGB(0, 128, 0));
        RECT all = { 0, 0, w, h };
        FillRect(mem, &all, green);
        DeleteObject(green);
        for (const TextItem &t : items) {
            SetBkMode(mem, t.bOpaque ? OPAQUE : TRANSPARENT);
            SetBkColor(mem, RGB(0, 128, 0));
            SetTextColor(mem, t.colour);
            // Items are in client coordinates and the canvas starts at r's corner: with r.left =
            // 100, text at x = 130 is drawn at 30.
            TextOutA(mem, t.x - r.left, t.y - r.top, t.text.c_str(), (int)t.text.size());
        }
        px = canvas.Read();
        SelectObject(mem, oldFont);
    }
    ReleaseDC(hwnd, hdc);
    return FromPixels(w, h, px);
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
