/*
 * Paints a court card in layers on the upper half and lets MirrorHalf produce the lower one.
 * DrawCourtCard fills the panel with a key colour, has one of three figure routines paint over it,
 * then outlines the figure and turns the remaining key colour white. Each figure routine works
 * from back to front, hair before shoulders before face before headgear, so the order of its calls
 * decides what stays visible. Coordinates are card pixels, with the figures centred on x = 35.5.
 */
#include "tools/cardart/art.h"

// Jacks, queens and kings: a framed double-ended figure. The upper half of
// the card is drawn and then repeated turned round. Inside the frame the
// background is first painted TABLE green, which no figure uses, so that
// every figure can get a black outline against it before it turns white.
const int kPanelX0 = 12, kPanelX1 = 58;
const int kPanelY0 = 10;
const int kMiddle = kCardH / 2 - 1;   // the last row of the upper half

struct Dress {
    int robe, dark, hair, beard;
};

// Both tables are indexed by the suit number itself, so their order must follow the suit
// constants.
static const int kMain[5] = { 0, BLUE, GREEN, PURPLE, RED };
static const int kDark[5] = { 0, NAVY, BROWN, NAVY, MAROON };

// A jack wears the suit's two colours swapped, which sets him apart from the king and queen. The
// beard colour is filled in for each rank, but only DrawKing asks for a beard.
static Dress DressFor(int suit, int rank)
{
    Dress d;
    d.robe = rank == JACK ? kDark[suit] : kMain[suit];
    d.dark = rank == JACK ? kMain[suit] : kDark[suit];
    d.hair = rank == QUEEN ? (IsRedSuit(suit) ? GOLD : BLACK) : BROWN;
    d.beard = IsRedSuit(suit) ? BROWN : SILVER;
    return d;
}

static void Poly(Canvas* c, int colour, int n, const double* xy)
{
    FillPolygon(c, xy, n, colour);
}

static void DrawFaceAt(Canvas* c, const Dress* d, bool beard)
{
    FillEllipse(c, 35.5, 25, 5.2, 6.2, SKIN);
    Plot(c, 33, 24, BLACK);
    Plot(c, 37, 24, BLACK);
    Plot(c, 32, 23, d->hair == BLACK ? BROWN : d->hair);
    Plot(c, 38, 23, d->hair == BLACK ? BROWN : d->hair);
    Plot(c, 35, 26, OCHRE);
    if (beard) {
        const double b[] = { 30, 26, 41, 26, 40, 31, 35.5, 34, 31, 31 };
        Poly(c, d->beard, 5, b);
        // The beard polygon has just covered the lower face, so the skin around the mouth and the
        // nose pixel are painted again on top of it.
        FillRect(c, 33, 26, 37, 27, SKIN);
        Plot(c, 35, 26, OCHRE);
    }
    FillRect(c, 34, 28, 36, 28, beard ? MAROON : RED);
}

static void DrawShoulders(Canvas* c, const Dress* d)
{
    // Polygons fill by pixel centre, so a lower edge at kMiddle + 1 is what makes the robe cover
    // row kMiddle, whose centres lie at kMiddle + 0.5.
    const double robe[] = { 28, 31, 43, 31, 55, 38, 55, kMiddle + 1, 16, kMiddle + 1, 16, 38 };
    Poly(c, d->robe, 6, robe);
    const double left[] = { 16, 38, 24, 34, 26, kMiddle + 1, 16, kMiddle + 1 };
    const double right[] = { 55, 38, 47, 34, 45, kMiddle + 1, 55, kMiddle + 1 };
    Poly(c, d->dark, 4, left);
    Poly(c, d->dark, 4, right);
    FillRect(c, 34, 33, 36, kMiddle, GOLD);
    for (int y = 36; y < kMiddle; y += 4)
        Plot(c, 35, y, RED);
}

static void DrawKing(Canvas* c, const Dress* d)
{
    FillRect(c, 29, 19, 42, 27, d->hair);
    DrawShoulders(c, d);
    // an ermine collar: white with black tails
    const double collar[] = { 26, 30, 45, 30, 49, 35, 35.5, 37, 22, 35 };
    Poly(c, WHITE, 5, collar);
    for (int x = 25; x <= 46; x += 4)
        Plot(c, x, 33, BLACK);
    // The face goes on after the collar, because its ellipse reaches down to about y = 31 while
    // the collar starts at 30. The crown follows and hides the top of the head.
    DrawFaceAt(c, d, true);
    const double crown[] = { 29, 20, 29, 12, 32.5, 16, 35.5, 11, 38.5, 16, 42, 12, 42, 20 };
    Poly(c, GOLD, 7, crown);
    FillRect(c, 29, 18, 41, 19, OCHRE);
    Plot(c, 35, 15, RED);
    Plot(c, 32, 18, BLUE);
    Plot(c, 38, 18, BLUE);
    // the sceptre, held in the right hand
    FillRect(c, 49, 16, 50, kMiddle, OCHRE);
    FillEllipse(c, 50, 15, 2.6, 2.6, GOLD);
    Plot(c, 49, 14, RED);
    // The hand is painted after the staff so that it appears to close around it.
    FillEllipse(c, 50, 40, 2.5, 2.2, SKIN);
}

static void DrawQueen(Canvas* c, const Dress* d)
{
    FillEllipse(c, 35.5, 26, 8, 9.5, d->hair);
    FillRect(c, 27, 26, 44, 36, d->hair);
    DrawShoulders(c, d);
    const double neck[] = { 30, 31, 41, 31, 35.5, 38 };
    Poly(c, SKIN, 3, neck);
    const double lace[] = { 26, 31, 30, 31, 35.5, 38, 41, 31, 45, 31, 35.5, 41 };
    Poly(c, WHITE, 6, lace);
    Poly(c, SKIN, 3, neck);
    DrawFaceAt(c, d, false);
    const double tiara[] = { 30, 19, 31, 15, 33.5, 17, 35.5, 13, 37.5, 17, 40, 15, 41, 19 };
    Poly(c, GOLD, 7, tiara);
    Plot(c, 35, 16, RED);
    // a rose in the right hand
    Line(c, 46, 33, 48, 44, GREEN);
    Plot(c, 49, 38, GREEN);
    FillEllipse(c, 46, 31, 2.8, 2.6, RED);
    Plot(c, 45, 30, MAROON);
    Plot(c, 46, 31, MAROON);
    FillEllipse(c, 48, 42, 2.4, 2.1, SKIN);
}

static void DrawJack(Canvas* c, const Dress* d)
{
    FillRect(c, 30, 20, 41, 25, d->hair);
    DrawShoulders(c, d);
    const double ruff[] = { 28, 30, 43, 30, 45, 33, 35.5, 35, 26, 33 };
    Poly(c, WHITE, 5, ruff);
    for (int x = 28; x <= 43; x += 3)
        Plot(c, x, 32, SILVER);
    DrawFaceAt(c, d, false);
    // This must follow DrawFaceAt, which would otherwise paint skin over row 27. The skin pixel at
    // x = 35 then parts the moustache in two.
    FillRect(c, 33, 27, 38, 27, BROWN);   // a moustache
    Plot(c, 35, 27, SKIN);
    FillEllipse(c, 35.5, 19, 7.5, 3.4, d->dark);
    FillRect(c, 28, 19, 43, 20, d->robe);
    const double feather[] = { 38, 17, 45, 11, 47, 12, 41, 18 };
    Poly(c, WHITE, 4, feather);
    Line(c, 39, 17, 46, 11, RED);
    // a halberd on the right
    FillRect(c, 50, 12, 50, kMiddle, BROWN);
    const double blade[] = { 51, 14, 55, 15, 55, 21, 51, 20 };
    Poly(c, SILVER, 4, blade);
    const double spike[] = { 49, 14, 50.5, 10.5, 52, 14 };
    Poly(c, SILVER, 3, spike);
    FillEllipse(c, 50.5, 38, 2.4, 2.2, SKIN);
}

// Every background pixel next to a figure pixel becomes black.
static void OutlineFigure(Canvas* c)
{
    Canvas before = *c;
    // The panel's border columns and top row are left out because the frame is drawn over them
    // later. Row kMiddle still has the blank card's white below it, so its background turns black
    // here, as the dividing line will make it anyway.
    for (int y = kPanelY0 + 1; y <= kMiddle; y++)
        for (int x = kPanelX0 + 1; x < kPanelX1; x++) {
            if (before.px[y][x] != TABLE)
                continue;
            int around[4] = { Pixel(&before, x - 1, y), Pixel(&before, x + 1, y),
                              Pixel(&before, x, y - 1), Pixel(&before, x, y + 1) };
            // The rim takes background pixels, so the figure loses none of its own. Black
            // neighbours do not count, and black parts such as the hair of a black suit's queen
            // get no extra rim.
            for (int i = 0; i < 4; i++)
                if (around[i] >= 0 && around[i] != TABLE && around[i] != BLACK)
                    c->px[y][x] = BLACK;
        }
}

// The order is fixed: outlining needs the TABLE background, and Recolour must run before the
// frame, suit sign and index are added, so that these get no outline. MirrorHalf sends column x to
// kCardW - 1 - x, so the halves of the frame meet only while kPanelX0 + kPanelX1 equals kCardW -
// 1.
void DrawCourtCard(Canvas* c, int suit, int rank)
{
    DrawCardBlank(c, SuitInk(suit));
    FillRect(c, kPanelX0, kPanelY0, kPanelX1, kMiddle, TABLE);
    Dress d = DressFor(suit, rank);
    if (rank == KING)
        DrawKing(c, &d);
    else if (rank == QUEEN)
        DrawQueen(c, &d);
    else
        DrawJack(c, &d);
    OutlineFigure(c);
    Recolour(c, kPanelX0, kPanelY0, kPanelX1, kMiddle, TABLE, WHITE);
    FrameRect(c, kPanelX0, kPanelY0, kPanelX1, kMiddle + 1, BLACK);
    FillRect(c, kPanelX0, kMiddle, kPanelX1, kMiddle, BLACK);
    Mask s;
    IndexSuitMask(suit, &s);
    Stamp(c, &s, kPanelX0 + 3, kPanelY0 + 3, SuitInk(suit), false);
    DrawIndex(c, suit, rank);
    // This replaces the lower half, including the lower index DrawIndex has just stamped, with a
    // turned copy that puts the same index in the same place.
    MirrorHalf(c);
}
