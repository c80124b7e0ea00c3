/*
 * Paints three portraits from ellipses, rectangles, polygons and lines at fixed coordinates.
 * DrawPortrait picks a painter by seat; each one clears the canvas to a background colour, layers
 * robe, head and headgear, and ends with DrawFrame. Later shapes cover earlier ones, so the order
 * of the calls is part of the picture. DrawFrame has to come last because it overwrites whatever
 * the shapes left outside the inner oval.
 */
#include "tools/cardart/art.h"

// The three opponents as oval cameos in gold frames. Outside the frame the
// picture is the table's own green, so on the table only the cameo shows.
const double kCx = kPortraitW / 2.0, kCy = kPortraitH / 2.0;

static bool InOval(int x, int y, double rx, double ry)
{
    // Adding 0.5 tests the pixel's centre, which keeps the oval symmetric about the middle of the
    // canvas.
    double u = (x + 0.5 - kCx) / rx, v = (y + 0.5 - kCy) / ry;
    return u * u + v * v <= 1.0;
}

static void DrawFrame(Canvas* c)
{
    for (int y = 0; y < c->h; y++)
        for (int x = 0; x < c->w; x++) {
            // The ovals are tested from the inside out, so each colour fills just the ring beyond
            // the previous oval. On the middle row, a pixel centre 35 from the centre fails 33.5
            // and 34.5, passes 36 and becomes OCHRE.
            if (InOval(x, y, 33.5, 46.5))
                continue;
            int colour = TABLE;
            if (InOval(x, y, 34.5, 47.5))
                colour = BLACK;
            else if (InOval(x, y, 36, 49))
                colour = OCHRE;
            else if (InOval(x, y, 38.5, 51.5))
                colour = GOLD;
            else if (InOval(x, y, 39.5, 52.5))
                colour = BLACK;
            c->px[y][x] = (unsigned char)colour;
        }
}

static void DrawEyes(Canvas* c, int y, int brow)
{
    for (int side = -1; side <= 1; side += 2) {
        // x is the left column of a two-pixel pupil, so the right eye moves back by one to mirror
        // the left about column 40: the whites span 34 to 37 and 43 to 46.
        int x = 40 + 5 * side - (side > 0);
        FillRect(c, x - 1, y, x + 2, y + 1, WHITE);
        FillRect(c, x, y, x + 1, y + 1, BLACK);
        FillRect(c, x - 1, y - 2, x + 2, y - 2, brow);
    }
}

// Head, neck and the features every portrait shares.
static void DrawHead(Canvas* c, int brow)
{
    FillRect(c, 35, 55, 44, 66, SKIN);
    FillEllipse(c, 40, 45, 11.5, 14.5, SKIN);
    FillEllipse(c, 28.5, 46, 2, 3.5, SKIN);
    FillEllipse(c, 51.5, 46, 2, 3.5, SKIN);
    DrawEyes(c, 43, brow);
    Line(c, 40, 45, 39, 50, OCHRE);
    Plot(c, 40, 50, OCHRE);
    FillRect(c, 37, 54, 42, 54, RED);
    FillRect(c, 38, 55, 41, 55, MAROON);
}

static void DrawRobe(Canvas* c, int robe, int trim)
{
    // The numbers are x, y pairs, while the count passed to FillPolygon is of points: 12 numbers,
    // 6 points.
    const double body[] = { 6, 80, 30, 66, 50, 66, 74, 80, 80, 105, 0, 105 };
    FillPolygon(c, body, 6, robe);
    const double v[] = { 33, 66, 47, 66, 40, 84 };
    FillPolygon(c, v, 3, trim);
}

static void DrawGurvon(Canvas* c)   // left: the old man in the fur hat
{
    Clear(c, kPortraitW, kPortraitH, SKY);
    DrawRobe(c, GREEN, GOLD);
    FillEllipse(c, 40, 68, 22, 5, BROWN);   // a fur collar
    DrawHead(c, SILVER);
    // Side hair goes on after the head so that it covers the ears DrawHead has just painted.
    FillEllipse(c, 29, 46, 3, 7, SILVER);
    FillEllipse(c, 51, 46, 3, 7, SILVER);
    const double beard[] = { 29, 51, 51, 51, 50, 64, 44, 76, 40, 80, 36, 76, 30, 64 };
    FillPolygon(c, beard, 7, SILVER);
    // The strokes lean inwards: those at 34 and 38 end one pixel further right, those at 42 and 46
    // one further left.
    for (int x = 34; x <= 46; x += 4)
        Line(c, x, 58, x + (x < 40 ? 1 : -1), 72, GREY);
    const double moustache[] = { 33, 53, 40, 51, 47, 53, 45, 55, 40, 53, 35, 55 };
    FillPolygon(c, moustache, 6, WHITE);
    FillEllipse(c, 40, 21, 14, 7, BROWN);
    FillRect(c, 26, 21, 54, 33, BROWN);
    FillRect(c, 26, 30, 54, 33, GOLD);
    FillEllipse(c, 40, 31.5, 2.5, 2.5, RED);
    for (int x = 29; x <= 52; x += 5)
        Line(c, x, 18, x + 1, 28, MAROON);
    DrawFrame(c);
}

static void DrawMelitak(Canvas* c)   // top: the lady in the kokoshnik
{
    Clear(c, kPortraitW, kPortraitH, SILVER);
    FillEllipse(c, 40, 34, 21, 20, GOLD);
    FillEllipse(c, 40, 34, 19, 18, RED);
    // The row of dots rises towards its ends: i = 0 gives y = 41, i = 3 or -3 gives 33 - 12.6 + 8
    // = 28.4.
    for (int i = -3; i <= 3; i++)
        FillEllipse(c, 40 + 5.5 * i, 33 - (i * i) * 1.4 + 8, 1.3, 1.3, WHITE);
    FillEllipse(c, 40, 25, 3, 4, GOLD);
    FillRect(c, 25, 34, 55, 70, BLACK);   // the hair behind the head
    DrawRobe(c, BLUE, WHITE);
    const double neckline[] = { 30, 66, 50, 66, 40, 76 };
    FillPolygon(c, neckline, 3, SKIN);
    // The beads hang in a V from (32, 66) down to (40, 70) and up to (48, 66).
    for (int i = -4; i <= 4; i++)
        Plot(c, 40 + 2 * i, 70 - (i < 0 ? -i : i), WHITE);
    DrawHead(c, BLACK);
    // The face has covered the hair block behind it, so the front hair is painted over the
    // forehead and then parted by a strip of skin.
    FillEllipse(c, 40, 34, 12, 4, BLACK);
    FillRect(c, 39, 31, 40, 36, SKIN);
    FillEllipse(c, 28.5, 53, 1.5, 2, GOLD);
    FillEllipse(c, 51.5, 53, 1.5, 2, GOLD);
    FillRect(c, 26, 28, 54, 31, GOLD);
    for (int x = 28; x <= 52; x += 4)
        Plot(c, x, 29, WHITE);
    DrawFrame(c);
}

static void DrawTarvil(Canvas* c)   // right: the young man in the red cap
{
    Clear(c, kPortraitW, kPortraitH, SKY);
    DrawRobe(c, MAROON, GOLD);
    const double collar[] = { 28, 66, 52, 66, 56, 72, 40, 70, 24, 72 };
    FillPolygon(c, collar, 5, WHITE);
    // Painted before the head, so only the rim that the face leaves uncovered shows as hair.
    FillEllipse(c, 40, 38, 13.5, 10, BROWN);
    DrawHead(c, BROWN);
    FillRect(c, 28, 36, 30, 50, BROWN);
    FillRect(c, 50, 36, 52, 50, BROWN);
    const double moustache[] = { 34, 52, 40, 51, 46, 52, 46, 53, 40, 52, 34, 53 };
    FillPolygon(c, moustache, 6, BROWN);
    FillEllipse(c, 38, 31, 16, 6, RED);
    FillRect(c, 24, 32, 54, 34, MAROON);
    const double feather[] = { 48, 29, 62, 13, 65, 15, 52, 31 };
    FillPolygon(c, feather, 4, WHITE);
    Line(c, 50, 30, 63, 14, GREY);
    // Painted last of the cap's parts, so that it overlaps the foot of the feather.
    FillEllipse(c, 48, 31, 2, 2, GOLD);
    DrawFrame(c);
}

void DrawPortrait(Canvas* c, int seat)
{
    // Any seat other than 1 or 2 gets the third portrait.
    if (seat == 1)
        DrawGurvon(c);
    else if (seat == 2)
        DrawMelitak(c);
    else
        DrawTarvil(c);
}
