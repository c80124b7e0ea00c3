/*
 * Draws into a fixed array of palette indices and copies coverage masks onto it. Clear has to run
 * first, since it sets the w and h by which the other drawing functions clip or loop. Rectangles,
 * lines and stamps go through Plot, so they may run off the canvas; the ellipse and polygon fills
 * visit the whole canvas and test each pixel's centre.
 */
#include "tools/cardart/canvas.h"

const Rgb kPalette[NCOLOURS] = {
    { 0, 0, 0 },     { 255, 255, 255 }, { 255, 0, 0 },     { 150, 0, 0 },
    { 0, 0, 128 },   { 0, 72, 200 },    { 110, 170, 255 }, { 255, 204, 0 },
    { 184, 124, 0 }, { 255, 212, 164 }, { 0, 128, 0 },     { 0, 176, 64 },
    { 120, 64, 16 }, { 128, 128, 128 }, { 200, 200, 200 }, { 112, 32, 144 },
};

// w and h must not exceed kMaxSide, because Plot and Pixel test coordinates against w and h alone.
void Clear(Canvas* c, int w, int h, int colour)
{
    c->w = w;
    c->h = h;
    for (int y = 0; y < kMaxSide; y++)
        for (int x = 0; x < kMaxSide; x++)
            c->px[y][x] = (unsigned char)colour;
}

void Plot(Canvas* c, int x, int y, int colour)
{
    if (x >= 0 && y >= 0 && x < c->w && y < c->h)
        c->px[y][x] = (unsigned char)colour;
}

// Outside the canvas the answer is -1, which equals no palette index, so callers can look at
// neighbours without checking the edge first.
int Pixel(const Canvas* c, int x, int y)
{
    if (x < 0 || y < 0 || x >= c->w || y >= c->h)
        return -1;
    return c->px[y][x];
}

void FillRect(Canvas* c, int x0, int y0, int x1, int y1, int colour)
{
    for (int y = y0; y <= y1; y++)
        for (int x = x0; x <= x1; x++)
            Plot(c, x, y, colour);
}

void FrameRect(Canvas* c, int x0, int y0, int x1, int y1, int colour)
{
    for (int x = x0; x <= x1; x++) {
        Plot(c, x, y0, colour);
        Plot(c, x, y1, colour);
    }
    for (int y = y0; y <= y1; y++) {
        Plot(c, x0, y, colour);
        Plot(c, x1, y, colour);
    }
}

void Line(Canvas* c, int x0, int y0, int x1, int y1, int colour)
{
    int dx = x1 > x0 ? x1 - x0 : x0 - x1;
    int dy = y1 > y0 ? y0 - y1 : y1 - y0;
    int sx = x0 < x1 ? 1 : -1;
    int sy = y0 < y1 ? 1 : -1;
    // dy is kept negative, so one error term serves both axes. From (39,17) to (46,11), dx is 7,
    // dy is -6 and err starts at 1; e2 = 2 passes both tests, so the first step is diagonal, to
    // (40,16).
    int err = dx + dy;
    for (;;) {
        Plot(c, x0, y0, colour);
        if (x0 == x1 && y0 == y1)
            break;
        int e2 = 2 * err;
        if (e2 >= dy) {
            err += dy;
            x0 += sx;
        }
        if (e2 <= dx) {
            err += dx;
            y0 += sy;
        }
    }
}

void FillEllipse(Canvas* c, double cx, double cy, double rx, double ry, int colour)
{
    for (int y = 0; y < c->h; y++)
        for (int x = 0; x < c->w; x++) {
            double u = (x + 0.5 - cx) / rx;
            double v = (y + 0.5 - cy) / ry;
            if (u * u + v * v <= 1.0)
                c->px[y][x] = (unsigned char)colour;
        }
}

// Even-odd rule: a ray to the right flips `in` at each edge it crosses. The first test rejects
// horizontal edges, so yj - yi is not zero when the division runs.
static bool InsidePolygon(const double* xy, int n, double px, double py)
{
    bool in = false;
    for (int i = 0, j = n - 1; i < n; j = i++) {
        double xi = xy[2 * i], yi = xy[2 * i + 1];
        double xj = xy[2 * j], yj = xy[2 * j + 1];
        if ((yi > py) != (yj > py) && px < (xj - xi) * (py - yi) / (yj - yi) + xi)
            in = !in;
    }
    return in;
}

void FillPolygon(Canvas* c, const double* xy, int n, int colour)
{
    for (int y = 0; y < c->h; y++)
        for (int x = 0; x < c->w; x++)
            if (InsidePolygon(xy, n, x + 0.5, y + 0.5))
                c->px[y][x] = (unsigned char)colour;
}

void MirrorHalf(Canvas* c)
{
    // Starting at (h + 1) / 2 leaves the middle row of an odd height alone: with h = 5, rows 3 and
    // 4 are copied from rows 1 and 0.
    for (int y = (c->h + 1) / 2; y < c->h; y++)
        for (int x = 0; x < c->w; x++)
            c->px[y][x] = c->px[c->h - 1 - y][c->w - 1 - x];
}

void Recolour(Canvas* c, int x0, int y0, int x1, int y1, int from, int to)
{
    for (int y = y0; y <= y1; y++)
        for (int x = x0; x <= x1; x++)
            if (Pixel(c, x, y) == from)
                c->px[y][x] = (unsigned char)to;
}

void ClearMask(Mask* m, int w, int h)
{
    m->w = w;
    m->h = h;
    for (int y = 0; y < kMaxSide; y++)
        for (int x = 0; x < kMaxSide; x++)
            m->on[y][x] = 0;
}

static bool MaskAt(const Mask* m, int x, int y, bool flip)
{
    if (x < 0 || y < 0 || x >= m->w || y >= m->h)
        return false;
    return m->on[flip ? m->h - 1 - y : y][x] != 0;
}

void Stamp(Canvas* c, const Mask* m, int x, int y, int colour, bool flip)
{
    for (int j = 0; j < m->h; j++)
        for (int i = 0; i < m->w; i++)
            if (MaskAt(m, i, j, flip))
                Plot(c, x + i, y + j, colour);
}

void StampOutline(Canvas* c, const Mask* m, int x, int y, int colour, bool flip)
{
    // The loops reach one pixel beyond the mask on each side, because the rim of a shape that
    // touches the mask's border lies there. Only the four direct neighbours count, so diagonal
    // corners stay open.
    for (int j = -1; j <= m->h; j++)
        for (int i = -1; i <= m->w; i++) {
            if (MaskAt(m, i, j, flip))
                continue;
            if (MaskAt(m, i - 1, j, flip) || MaskAt(m, i + 1, j, flip) ||
                MaskAt(m, i, j - 1, flip) || MaskAt(m, i, j + 1, flip))
                Plot(c, x + i, y + j, colour);
        }
}

// The width comes from the first row, so there must be at least one row and none may be shorter
// than the first.
void MaskFromRows(const char* const* rows, Mask* m)
{
    int h = 0;
    while (rows[h])
        h++;
    int w = 0;
    while (rows[0][w])
        w++;
    ClearMask(m, w, h);
    for (int y = 0; y < h; y++)
        for (int x = 0; x < w; x++)
            m->on[y][x] = rows[y][x] == '#';
}
