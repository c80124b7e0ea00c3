/*
 * Composes the contact sheet by turning palette indices into true colours; StartSheet must run
 * first, since later pixels are clipped to the size it sets.
 */
#include "tools/cardart/sheet.h"

void StartSheet(Picture* p, int w, int h)
{
    // The size must stay within kSheetMaxW x kSheetMaxH, the bounds of px.
    p->w = w;
    p->h = h;
    for (int y = 0; y < h; y++)
        for (int x = 0; x < w; x++)
            p->px[y][x] = kPalette[TABLE];
}

static void SetSheet(Picture* p, int x, int y, Rgb c)
{
    if (x >= 0 && y >= 0 && x < p->w && y < p->h)
        p->px[y][x] = c;
}

void PutOnSheet(Picture* p, const Canvas* c, int x, int y, const Mask* transparent)
{
    for (int j = 0; j < c->h; j++)
        for (int i = 0; i < c->w; i++)
            if (!transparent || !transparent->on[j][i])
                SetSheet(p, x + i, y + j, kPalette[c->px[j][i]]);
}
