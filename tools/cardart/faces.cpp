#include "tools/cardart/art.h"

// A card is a white field inside a one-pixel edge; the corner pixels inside
// the edge are inked as well, which softens the corner without leaving
// anything transparent (the program copies the bitmap as it is).
void DrawCardEdge(Canvas* c, int edge)
{
    FrameRect(c, 0, 0, kCardW - 1, kCardH - 1, edge);
    Plot(c, 1, 1, edge);
    Plot(c, kCardW - 2, 1, edge);
    Plot(c, 1, kCardH - 2, edge);
    Plot(c, kCardW - 2, kCardH - 2, edge);
}

void DrawCardBlank(Canvas* c, int edge)
{
    Clear(c, kCardW, kCardH, WHITE);
    DrawCardEdge(c, edge);
}

// Draws the mask turned by 180 degrees with its top-left corner at (x, y).
static void StampTurned(Canvas* c, const Mask* m, int x, int y, int colour)
{
    for (int j = 0; j < m->h; j++)
        for (int i = 0; i < m->w; i++)
            if (m->on[m->h - 1 - j][m->w - 1 - i])
                Plot(c, x + i, y + j, colour);
}

// Draws the mask at (x, y) and, turned, at the matching place of the
// opposite corner.
static void StampBothEnds(Canvas* c, const Mask* m, int x, int y, int colour)
{
    Stamp(c, m, x, y, colour, false);
    StampTurned(c, m, kCardW - x - m->w, kCardH - y - m->h, colour);
}

// Rank over suit, top-left and bottom-right; all of it lies within the
// 30 x 30 pixels an overlapped card still shows.
void DrawIndex(Canvas* c, int suit, int rank)
{
    Mask r, s;
    RankMask(rank, &r);
    IndexSuitMask(suit, &s);
    const int x = 2, y = 4;
    StampBothEnds(c, &r, x, y, SuitInk(suit));
    StampBothEnds(c, &s, x + (r.w - s.w) / 2, y + r.h + 3, SuitInk(suit));
}

// Places a pip by its centre; cx is given in half pixels so the pips of
// both columns sit exactly symmetric about the card's middle.
static void DrawPip(Canvas* c, const Mask* m, int suit, int cx2, int cy, bool turned)
{
    int x = (cx2 - m->w) / 2;
    int y = cy - m->h / 2;
    Stamp(c, m, x, y, SuitInk(suit), turned);
}

struct PipPlace {
    int column;
    int dy;
};   // column -1, 0, 1; dy from the middle

// Upper-half places of each rank; the lower half is the same turned round.
// dy 0 means a pip on the middle line, which stands upright and is not repeated.
static const PipPlace kPips[6][6] = {
    { { 0, 0 } },
    { { -1, -30 }, { 1, -30 }, { -1, 0 }, { 1, 0 } },                   // six
    { { -1, -30 }, { 1, -30 }, { -1, 0 }, { 1, 0 }, { 0, -15 } },       // seven
    { { -1, -30 }, { 1, -30 }, { -1, 0 }, { 1, 0 }, { 0, -15 } },       // eight
    { { -1, -30 }, { 1, -30 }, { -1, -10 }, { 1, -10 }, { 0, 0 } },     // nine
    { { -1, -30 }, { 1, -30 }, { -1, -10 }, { 1, -10 }, { 0, -20 } },   // ten
};
static const int kPipCount[6] = { 0, 4, 5, 5, 5, 5 };

void DrawPipCard(Canvas* c, int suit, int rank)
{
    DrawCardBlank(c, SuitInk(suit));
    DrawIndex(c, suit, rank);
    Mask m;
    PipMask(suit, &m);
    for (int i = 0; i < kPipCount[rank]; i++) {
        const PipPlace* p = &kPips[rank][i];
        int cx2 = kCardW + 26 * p->column;
        DrawPip(c, &m, suit, cx2, kCardH / 2 + p->dy, false);
        bool repeat = p->dy != 0 && !(rank == SEVEN && p->column == 0);
        if (repeat)
            DrawPip(c, &m, suit, 2 * kCardW - cx2, kCardH / 2 - p->dy, true);
    }
}

// A thin oval round the ace's pip, with a small diamond at each end of
// its axes; it stays clear of both indices.
static void DrawAceRing(Canvas* c, int ink)
{
    FillEllipse(c, kCardW / 2.0, kCardH / 2.0, 27, 35, ink);
    FillEllipse(c, kCardW / 2.0, kCardH / 2.0, 26, 34, WHITE);
    Mask d;
    SuitMask(DIAMONDS, 5, 8, &d);
    const int top = 9, side = 6;   // the other two are these turned round
    Stamp(c, &d, (kCardW - d.w) / 2, top, ink, false);
    Stamp(c, &d, (kCardW - d.w) / 2, kCardH - d.h - top, ink, false);
    Stamp(c, &d, side, (kCardH - d.h) / 2, ink, false);
    Stamp(c, &d, kCardW - d.w - side, (kCardH - d.h) / 2, ink, false);
}

// One large pip with a white line traced inside its edge.
void DrawAce(Canvas* c, int suit)
{
    DrawCardBlank(c, SuitInk(suit));
    DrawAceRing(c, SuitInk(suit));
    DrawIndex(c, suit, ACE);
    int h = suit == HEARTS ? 36 : 40;
    int w = suit == DIAMONDS ? 31 : 39;
    Mask big, inner;
    SuitMask(suit, w, h, &big);
    SuitMask(suit, w - 8, h - 8, &inner);
    int x = (kCardW - w) / 2, y = kCardH / 2 - h / 2;
    Stamp(c, &big, x, y, SuitInk(suit), false);
    StampOutline(c, &inner, x + 4, y + 4, WHITE, false);
}
