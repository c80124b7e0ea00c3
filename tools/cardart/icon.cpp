/*
 * Draws the program icon at two sizes, as a colour canvas plus a mask in which 1 means
 * transparent. DrawIcon first makes every pixel transparent, and each mini card then clears the
 * mask over its own rectangle, so only the cards show. The back card and its pip must be drawn
 * before the front card, whose white fill covers part of them.
 */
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

void DrawIcon(Canvas* c, Mask* transparent, int size)
{
    Clear(c, size, size, BLACK);
    ClearMask(transparent, size, size);
    for (int y = 0; y < size; y++)
        for (int x = 0; x < size; x++)
            transparent->on[y][x] = 1;
    // Any size other than 32 gets the small drawing, whose coordinates are fixed for 16 x 16.
    if (size == 32)
        DrawIcon32(c, transparent);
    else
        DrawIcon16(c, transparent);
}
