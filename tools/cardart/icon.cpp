#include "tools/cardart/art.h"

// Two cards fanned: a red one behind, the ace of spades in front.

static void DrawMiniCard(Canvas* c, Mask* transparent, int x0, int y0, int x1, int y1)
{
    FillRect(c, x0, y0, x1, y1, WHITE);
    FrameRect(c, x0, y0, x1, y1, BLACK);
    for (int y = y0; y <= y1; y++)
        for (int x = x0; x <= x1; x++)
            transparent->on[y][x] = 0;
    // rounded corners: the corner pixels stay transparent
    int cx[2] = { x0, x1 }, cy[2] = { y0, y1 };
    for (int i = 0; i < 2; i++)
        for (int j = 0; j < 2; j++) {
            // With i = 0 and j = 0 the corner (x0, y0) turns transparent and the pixel one step
            // in, (x0 + 1, y0 + 1), turns black, which rounds the outline on the inside.
            transparent->on[cy[j]][cx[i]] = 1;
            Plot(c, cx[i] + (i ? -1 : 1), cy[j] + (j ? -1 : 1), BLACK);
        }
}

// clang-format off
static const char* const kSmallHeart[] = {
    "##.##",
    "#####",
    "#####",
    ".###.",
    "..#..",
    0,
};
static const char* const kSmallSpade[] = {
    "...#...",
    "..###..",
    ".#####.",
    "#######",
    "...#...",
    "..###..",
    0,
};
// clang-format on

static void DrawIcon32(Canvas* c, Mask* transparent)
{
    Mask pip;
    DrawMiniCard(c, transparent, 1, 0, 19, 25);
    IndexSuitMask(HEARTS, &pip);
    Stamp(c, &pip, 3, 3, RED, false);
    DrawMiniCard(c, transparent, 11, 5, 30, 31);
    PipMask(SPADES, &pip);
    Stamp(c, &pip, 14, 10, BLACK, false);
}

static void DrawIcon16(Canvas* c, Mask* transparent)
{
    Mask pip;
    DrawMiniCard(c, transparent, 0, 0, 9, 12);
    MaskFromRows(kSmallHeart, &pip);
    Stamp(c, &pip, 2, 2, RED, false);
    DrawMiniCard(c, transparent, 6, 3, 15, 15);
    MaskFromRows(kSmallSpade, &pip);
    Stamp(c, &pip, 7, 5, BLACK, false);
}

// Whether the centre of pixel (x, y) lies inside the rectangle x0..x1,
// y0..y1 (pixels, inclusive) with corners rounded to radius r.
static bool InRoundedRect(int x, int y, int x0, int y0, int x1, int y1, int r)
{
    if (x < x0 || x > x1 || y < y0 || y > y1)
        return false;
    double px = x + 0.5, py = y + 0.5;
    double cx = px < x0 + r ? x0 + r : px > x1 + 1 - r ? x1 + 1 - r : px;
    double cy = py < y0 + r ? y0 + r : py > y1 + 1 - r ? y1 + 1 - r : py;
    return (px - cx) * (px - cx) + (py - cy) * (py - cy) <= (double)r * r;
}

// A card of the larger icons: white inside a black rim `rim` pixels wide,
// its corners rounded to `radius`; transparent outside.
static void DrawLargeCard(Canvas* c, Mask* transparent, int x0, int y0, int x1, int y1, int rim,
                          int radius)
{
    int inner = radius > rim ? radius - rim : 0;
    for (int y = y0; y <= y1; y++)
        for (int x = x0; x <= x1; x++) {
            if (!InRoundedRect(x, y, x0, y0, x1, y1, radius))
                continue;
            transparent->on[y][x] = 0;
            bool white = InRoundedRect(x, y, x0 + rim, y0 + rim, x1 - rim, y1 - rim, inner);
            Plot(c, x, y, white ? WHITE : BLACK);
        }
}

// A length of the 32-pixel design at `size` pixels.
static int Scaled(double at32, int size)
{
    return (int)(at32 * size / 32.0 + 0.5);
}

// The 32-pixel design drawn anew at 48 pixels and more: the same two
// cards, the heart in the corner of the one behind and the spade in the
// middle of the one in front, with rims and corners of their size.
static void DrawIconLarge(Canvas* c, Mask* transparent, int size)
{
    int rim = size / 40 > 1 ? size / 40 : 1;
    int radius = size / 16;
    Mask pip;
    DrawLargeCard(c, transparent, Scaled(1, size), 0, Scaled(20, size) - 1, Scaled(26, size) - 1,
                  rim, radius);
    SuitMask(HEARTS, Scaled(6.5, size), Scaled(6, size), &pip);
    Stamp(c, &pip, Scaled(3, size), Scaled(3, size), RED, false);
    DrawLargeCard(c, transparent, Scaled(11, size), Scaled(5, size), Scaled(31, size) - 1, size - 1,
                  rim, radius);
    SuitMask(SPADES, Scaled(15, size), Scaled(16, size), &pip);
    Stamp(c, &pip, Scaled(13.5, size), Scaled(10.5, size), BLACK, false);
}

void DrawIcon(Canvas* c, Mask* transparent, int size)
{
    Clear(c, size, size, BLACK);
    ClearMask(transparent, size, size);
    for (int y = 0; y < size; y++)
        for (int x = 0; x < size; x++)
            transparent->on[y][x] = 1;
    if (size == 16)
        DrawIcon16(c, transparent);
    else if (size == 32)
        DrawIcon32(c, transparent);
    else
        DrawIconLarge(c, transparent, size);
}
