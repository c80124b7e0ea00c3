// Reading back what the window shows, and drawing what it should show, as
// 32-bit pixels (0x00RRGGBB) for comparison.
#ifndef VESSAR_TEST_PIXELS_H
#define VESSAR_TEST_PIXELS_H

#include <windows.h>
#include <string>
#include <vector>

struct Pixels {
    int w = 0, h = 0;
    std::vector<DWORD> px;
    DWORD At(int x, int y) const
    {
        return px[(size_t)y * w + x] & 0xFFFFFF;
    }
};

const DWORD kGreen = 0x008000;
const DWORD kRed = 0xFF0000;

Pixels CaptureClient(HWND hwnd);
Pixels Crop(const Pixels &p, RECT r);
Pixels RenderBitmap(HWND hwnd, HBITMAP hBitmap);   // as drawn on that window

struct TextItem {
    std::string text;
    int x, y;   // client coordinates of the text cell
    COLORREF colour;
    bool bOpaque;
};
// The region r of a green table with only these texts on it, in the window's
// own default font.
Pixels RenderTexts(HWND hwnd, RECT r, const std::vector<TextItem> &items);
SIZE MeasureInWindow(HWND hwnd, const std::string &text);

// Where two images first differ, or "" when they are equal.
std::string FirstDifference(const Pixels &a, const Pixels &b);

#endif
