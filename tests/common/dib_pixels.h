// Pixels read back through a 32-bit top-down DIB as 0x00RRGGBB, for tests
// and test helpers that compare what the game draws with what it should.
#ifndef VESSAR_TEST_DIB_PIXELS_H
#define VESSAR_TEST_DIB_PIXELS_H

#include <windows.h>
#include <string.h>
#include <vector>

// A w x h 32-bit DIB selected into a memory context compatible with hdcRef.
// What is drawn into Dc() keeps that context's default colours and mode
// (black text on white, opaque): a monochrome bitmap copied in shows black
// and white, as it does on the table.
class DibCanvas {
  public:
    DibCanvas(HDC hdcRef, int w, int h) : cx(w), cy(h)
    {
        BITMAPINFO bi;
        memset(&bi, 0, sizeof bi);
        bi.bmiHeader.biSize = sizeof bi.bmiHeader;
        bi.bmiHeader.biWidth = w;
        bi.bmiHeader.biHeight = -h;   // top-down
        bi.bmiHeader.biPlanes = 1;
        bi.bmiHeader.biBitCount = 32;
        bi.bmiHeader.biCompression = BI_RGB;
        hdc = CreateCompatibleDC(hdcRef);
        hDib = CreateDIBSection(hdcRef, &bi, DIB_RGB_COLORS, &bits, NULL, 0);
        hOld = SelectObject(hdc, hDib);
    }
    ~DibCanvas()
    {
        SelectObject(hdc, hOld);
        DeleteObject(hDib);
        DeleteDC(hdc);
    }
    DibCanvas(const DibCanvas &) = delete;
    DibCanvas &operator=(const DibCanvas &) = delete;

    HDC Dc() const
    {
        return hdc;
    }

    // Row by row from the top; empty when the DIB could not be made.
    std::vector<DWORD> Read() const
    {
        std::vector<DWORD> px;
        if (bits == NULL)
            return px;
        GdiFlush();
        const DWORD *p = (const DWORD *)bits;
        px.assign(p, p + (size_t)cx * cy);
        for (DWORD &v : px)
            v &= 0xFFFFFF;
        return px;
    }

  private:
    int cx, cy;
    HDC hdc;
    HBITMAP hDib;
    HGDIOBJ hOld;
    void *bits = NULL;
};

// The w x h pixels at (x, y) of hdcSrc as a plain BitBlt copies them.
inline std::vector<DWORD> BlitToPixels(HDC hdcSrc, int x, int y, int w, int h)
{
    DibCanvas canvas(hdcSrc, w, h);
    BitBlt(canvas.Dc(), 0, 0, w, h, hdcSrc, x, y, SRCCOPY);
    return canvas.Read();
}

// The whole bitmap as it is drawn from a memory context compatible with hdcRef.
inline std::vector<DWORD> BitmapPixels(HDC hdcRef, HBITMAP hBitmap, int *w, int *h)
{
    BITMAP bm;
    memset(&bm, 0, sizeof bm);
    GetObjectA(hBitmap, sizeof bm, &bm);
    *w = bm.bmWidth;
    *h = bm.bmHeight;
    HDC hdcSrc = CreateCompatibleDC(hdcRef);
    HGDIOBJ hOld = SelectObject(hdcSrc, hBitmap);
    std::vector<DWORD> px = BlitToPixels(hdcSrc, 0, 0, bm.bmWidth, bm.bmHeight);
    SelectObject(hdcSrc, hOld);
    DeleteDC(hdcSrc);
    return px;
}

#endif
