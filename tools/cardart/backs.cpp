#include "tools/cardart/art.h"

#include <math.h>

// Every back: the card's edge, a white margin, a thin frame and a pattern
// filling the field inside it. Each pattern is a colour for every pixel of
// the field, given in card coordinates.
const int kFieldX0 = 4, kFieldX1 = kCardW - 5;
const int kFieldY0 = 4, kFieldY1 = kCardH - 5;

static int Mod(int a, int m)
{
    return ((a % m) + m) % m;
}
static int Abs(int a)
{
    return a < 0 ? -a : a;
}

// Distances from the card's middle, doubled so that both halves match.
static int Dx2(int x)
{
    return 2 * x - (kCardW - 1);
}
static int Dy2(int y)
{
    return 2 * y - (kCardH - 1);
}

// An eight-pointed star: a square and a diamond laid over each other;
// ax and ay are in half pixels.
static bool InStar(int ax, int ay, int square, int diamond)
{
    return (ax < 2 * square && ay < 2 * square) || ax + ay < 2 * diamond;
}

static int Lattice(int x, int y)   // 1: a black lattice round a star
{
    int dx = Dx2(x), dy = Dy2(y);
    int ax = Abs(dx), ay = Abs(dy);
    double u = dx / 34.0, v = dy / 46.0;   // the oval cartouche, 17 x 23 pixels
    double t = sqrt(u * u + v * v);
    if (t <= 1.0) {
        if (t > 0.82)
            return t > 0.94 || t <= 0.88 ? BLACK : WHITE;
        if (InStar(ax, ay, 3, 4))
            return WHITE;
        if (InStar(ax, ay, 5, 7))
            return BLACK;
        if (InStar(ax, ay, 7, 10))
            return WHITE;
        return InStar(ax, ay, 9, 13) ? BLACK : WHITE;
    }
    int a = Mod(x + y, 8), b = Mod(x - y, 8);
    if (a == 0 || b == 0)
        return BLACK;
    if (a == 4 && b == 4)
        return BLACK;
    return WHITE;
}

static int BlueLattice(int x, int y)   // 2
{
    int a = Mod(x + y, 10), b = Mod(x - y, 10);
    if ((a == 0 || a == 1) && (b == 0 || b == 1))
        return WHITE;
    if (a == 0 || b == 0)
        return SKY;
    if (a == 5 && b == 5)
        return SKY;
    return BLUE;
}

static int Harlequin(int x, int y)   // 3
{
    int dx = Dx2(x), dy = Dy2(y);
    int a = (dx + dy * 2 / 3 + 1000) / 20, b = (dx - dy * 2 / 3 + 1000) / 20;
    if (Mod(dx + dy * 2 / 3, 20) < 2 || Mod(dx - dy * 2 / 3, 20) < 2)
        return GOLD;
    return (a + b) % 2 ? RED : MAROON;
}

static int Weave(int x, int y)   // 4
{
    int cx = (x - kFieldX0) / 7, cy = (y - kFieldY0) / 7;
    int ix = Mod(x - kFieldX0, 7), iy = Mod(y - kFieldY0, 7);
    bool across = (cx + cy) % 2 == 0;
    int along = across ? iy : ix;
    if (along == 0 || along == 6)
        return TABLE;
    if (along == 3)
        return WHITE;
    return GREEN;
}

static int Stars(int x, int y)   // 5
{
    int row = Mod(y - 3, 10) < 10 ? (y - 3) / 10 : 0;
    int ix = Mod(x - 35 + (row % 2) * 7 + 7, 14) - 7;
    int iy = Mod(y - 3, 10) - 5;
    int ax = Abs(ix), ay = Abs(iy);
    if ((ax == 0 && ay <= 3) || (ay == 0 && ax <= 3) || (ax == 1 && ay == 1))
        return GOLD;
    return NAVY;
}

static int Frames(int x, int y)   // 6
{
    int d = kCardW;
    int cand[4] = { x - kFieldX0, kFieldX1 - x, y - kFieldY0, kFieldY1 - y };
    for (int i = 0; i < 4; i++)
        if (cand[i] < d)
            d = cand[i];
    int band = d % 6;
    if (band == 0)
        return GOLD;
    if (band == 3)
        return RED;
    return MAROON;
}

static int Chevrons(int x, int y)   // 7
{
    int dx = Abs(Dx2(x)) / 2;
    int v = Mod(y + dx, 10);
    if (v < 2)
        return WHITE;
    if (v < 4)
        return SILVER;
    return PURPLE;
}

static int Water(int x, int y)   // 8: the fish are drawn over it
{
    int wave = Abs(Mod(x, 12) - 6) / 2;
    return Mod(y + wave, 9) == 0 ? BLUE : SKY;
}

static int Medallion(int x, int y)   // 9: a gold star in a ring
{
    int dx = Dx2(x), dy = Dy2(y);
    int r2 = dx * dx + dy * dy;   // in half pixels
    int ax = Abs(dx), ay = Abs(dy);
    if (r2 <= 4 * 25 * 25) {
        if (r2 <= 4 * 4 * 4)
            return GOLD;
        if (r2 <= 4 * 7 * 7)
            return RED;
        bool star = ax + ay < 2 * 24 || (ax < 2 * 16 && ay < 2 * 16);
        bool inner = ax + ay < 2 * 20 || (ax < 2 * 13 && ay < 2 * 13);
        if (star && !inner)
            return GOLD;
        return star ? OCHRE : RED;
    }
    if (r2 <= 4 * 27 * 27)
        return OCHRE;
    if (r2 <= 4 * 29 * 29)
        return GOLD;
    if (Mod(x, 6) == 1 && Mod(y, 6) == 1)
        return GOLD;
    if (Mod(x + y, 6) == 0 || Mod(x - y, 6) == 0)
        return OCHRE;
    return BROWN;
}

static int Tartan(int x, int y)   // 10
{
    bool v = Mod(x - kFieldX0, 16) < 5;
    bool h = Mod(y - kFieldY0, 16) < 5;
    if (v && h)
        return NAVY;
    if (v || h)
        return GREEN;
    if (Mod(x - kFieldX0, 16) == 10 || Mod(y - kFieldY0, 16) == 10)
        return GOLD;
    return RED;
}

static int Silver(int, int)   // 11: the scales are drawn over it
{
    return SILVER;
}

static int Cream(int, int)   // 12: the suits are drawn over it
{
    return SKIN;
}

typedef int (*Pattern)(int x, int y);
static const Pattern kPatterns[13] = {
    0,        Lattice, BlueLattice, Harlequin, Weave,  Stars, Frames,
    Chevrons, Water,   Medallion,   Tartan,    Silver, Cream,
};
static const int kFrameColour[13] = {
    0, BLACK, NAVY, MAROON, TABLE, NAVY, MAROON, PURPLE, NAVY, BROWN, NAVY, GREY, BLUE,
};

static void DrawFish(Canvas* c, double x, double y, bool left)
{
    double s = left ? -1 : 1;
    const double tail[] = { x - 7 * s, y, x - 12 * s, y - 4, x - 12 * s, y + 4 };
    FillPolygon(c, tail, 3, OCHRE);
    FillEllipse(c, x, y, 7, 3.6, GOLD);
    Plot(c, (int)(x + 4 * s), (int)y - 1, BLACK);
    Line(c, (int)(x - 2 * s), (int)y - 2, (int)(x - 2 * s), (int)y + 2, OCHRE);
}

// Overlapping shells: drawn from the bottom row up, each row covers the
// upper half of the one below, so every shell shows its rounded lower edge.
static void DrawScalesOver(Canvas* c)
{
    for (int row = 16; row >= 0; row--)
        for (int col = -1; col < 7; col++) {
            double cx = kFieldX0 - 1.5 + col * 12 + (row % 2) * 6;
            double cy = kFieldY0 - 3 + row * 6;
            FillEllipse(c, cx, cy, 6.5, 6.5, GREY);
            FillEllipse(c, cx, cy, 5.4, 5.4, WHITE);
            FillEllipse(c, cx, cy - 1.2, 5.2, 5.2, SILVER);
        }
}

// Alternate rows of five and four signs; the lower half stands upside down.
static void DrawSuitsOver(Canvas* c)
{
    Mask m;
    for (int row = 0; row < 8; row++) {
        int count = row % 2 ? 4 : 5;
        for (int col = 0; col < count; col++) {
            int suit = (row + col) % 4 + 1;
            int x = kFieldX0 + 3 + col * 12 + (row % 2) * 6;
            int y = kFieldY0 + 1 + row * 11;
            IndexSuitMask(suit, &m);
            Stamp(c, &m, x, y, SuitInk(suit), row >= 4);
        }
    }
}

// Paints everything outside the field white again.
static void ClearMargin(Canvas* c)
{
    for (int y = 0; y < kCardH; y++)
        for (int x = 0; x < kCardW; x++)
            if (x < kFieldX0 || x > kFieldX1 || y < kFieldY0 || y > kFieldY1)
                c->px[y][x] = WHITE;
}

void DrawBack(Canvas* c, int number)
{
    Clear(c, kCardW, kCardH, WHITE);
    for (int y = kFieldY0; y <= kFieldY1; y++)
        for (int x = kFieldX0; x <= kFieldX1; x++)
            c->px[y][x] = (unsigned char)kPatterns[number](x, y);
    if (number == 8) {
        DrawFish(c, 24, 22, false);
        DrawFish(c, 46, 48, true);
        DrawFish(c, 26, 74, false);
    }
    if (number == 11)
        DrawScalesOver(c);
    if (number == 12)
        DrawSuitsOver(c);
    ClearMargin(c);
    FrameRect(c, kFieldX0 - 1, kFieldY0 - 1, kFieldX1 + 1, kFieldY1 + 1, kFrameColour[number]);
    DrawCardEdge(c, BLACK);
}
