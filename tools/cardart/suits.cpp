#include "tools/cardart/art.h"

// Each shape is a test on (u, v) in [-1, 1] x [-1, 1], v growing downwards.

static bool InCircle(double u, double v, double cu, double cv, double r)
{
    return (u - cu) * (u - cu) + (v - cv) * (v - cv) <= r * r;
}

// The half-width of a heart's body at fraction t of the way to its point:
// it bulges a little before it narrows.
static double BodyWidth(double full, double t)
{
    return full * (1.0 - t) * (1.0 + 0.6 * t);
}

static bool InHeart(double u, double v)
{
    if (InCircle(u, v, -0.48, -0.42, 0.52) || InCircle(u, v, 0.48, -0.42, 0.52))
        return true;
    if (v < -0.42)
        return false;
    double t = (v + 0.42) / 1.42;
    double au = u < 0 ? -u : u;
    return au <= BodyWidth(1.0, t);
}

static bool InStem(double u, double v)
{
    if (v < 0.28 || v > 1.0)
        return false;
    double t = (v - 0.28) / 0.72;
    double au = u < 0 ? -u : u;
    return au <= 0.08 + 0.36 * t * t;
}

static bool InSpade(double u, double v)
{
    if (InCircle(u, v, -0.48, 0.14, 0.48) || InCircle(u, v, 0.48, 0.14, 0.48))
        return true;
    if (InStem(u, v))
        return true;
    if (v > 0.14 || v < -1.0)
        return false;
    double t = (0.14 - v) / 1.14;
    double au = u < 0 ? -u : u;
    return au <= BodyWidth(0.96, t);
}

static bool InClub(double u, double v)
{
    if (InCircle(u, v, 0.0, -0.5, 0.44) || InCircle(u, v, -0.53, 0.1, 0.44) ||
        InCircle(u, v, 0.53, 0.1, 0.44))
        return true;
    if (u > -0.3 && u < 0.3 && v > -0.3 && v < 0.3)
        return true;
    return InStem(u, v);
}

static bool InDiamond(double u, double v)
{
    double au = u < 0 ? -u : u;
    double av = v < 0 ? -v : v;
    return au + av <= 1.0;
}

static bool InSuit(int suit, double u, double v)
{
    switch (suit) {
    case SPADES:
        return InSpade(u, v);
    case CLUBS:
        return InClub(u, v);
    case DIAMONDS:
        return InDiamond(u, v);
    default:
        return InHeart(u, v);
    }
}

// Five by five samples a pixel; more than half of them inside sets it.
void SuitMask(int suit, int w, int h, Mask* m)
{
    const int n = 5;
    ClearMask(m, w, h);
    for (int y = 0; y < h; y++)
        for (int x = 0; x < w; x++) {
            int hits = 0;
            for (int j = 0; j < n; j++)
                for (int i = 0; i < n; i++) {
                    double u = ((x + (i + 0.5) / n) / w) * 2.0 - 1.0;
                    double v = ((y + (j + 0.5) / n) / h) * 2.0 - 1.0;
                    if (InSuit(suit, u, v))
                        hits++;
                }
            m->on[y][x] = hits * 2 > n * n;
        }
}

// At nine pixels a computed shape loses the club's three lobes and the
// spade's stem, so the index signs are drawn pixel by pixel.
// clang-format off
static const char* const kIndexSuit[5][11] = {
    { 0 },
    { "....#....",   // spades
      "...###...",
      "..#####..",
      ".#######.",
      "#########",
      "#########",
      "#########",
      ".##.#.##.",
      "....#....",
      "...###...",
      0 },
    { "...###...",   // clubs
      "..#####..",
      "..#####..",
      "...###...",
      ".##.#.##.",
      "#########",
      "#########",
      ".##.#.##.",
      "....#....",
      "...###...",
      0 },
    { "....#....",   // diamonds
      "...###...",
      "..#####..",
      ".#######.",
      "#########",
      ".#######.",
      "..#####..",
      "...###...",
      "....#....",
      0 },
    { ".##...##.",   // hearts
      "####.####",
      "#########",
      "#########",
      ".#######.",
      "..#####..",
      "...###...",
      "....#....",
      0 },
};
// clang-format on

// The pips: a club must never read as a spade, so its three lobes are
// cut apart by hand; the diamond is left to the computed shape.
// clang-format off
static const char* const kPipSuit[5][17] = {
    { 0 },
    { ".......#.......",   // spades
      "......###......",
      ".....#####.....",
      "....#######....",
      "...#########...",
      "..###########..",
      ".#############.",
      "###############",
      "###############",
      "###############",
      "###############",
      ".#############.",
      "..####.#.####..",
      "......###......",
      ".....#####.....",
      "....#######....",
      0 },
    { "......###......",   // clubs
      ".....#####.....",
      "....#######....",
      "....#######....",
      "....#######....",
      ".....#####.....",
      "..###.###.###..",
      ".#############.",
      "###############",
      "###############",
      "###############",
      ".#####.#.#####.",
      "..###..#..###..",
      "......###......",
      ".....#####.....",
      "....#######....",
      0 },
    { 0 },   // diamonds: computed
    { "..###.....###..",   // hearts
      ".#####...#####.",
      "#######.#######",
      "###############",
      "###############",
      "###############",
      "###############",
      ".#############.",
      "..###########..",
      "...#########...",
      "....#######....",
      ".....#####.....",
      "......###......",
      ".......#.......",
      0 },
};
// clang-format on

void IndexSuitMask(int suit, Mask* m)
{
    MaskFromRows(kIndexSuit[suit], m);
}

void PipMask(int suit, Mask* m)
{
    if (suit == DIAMONDS)
        SuitMask(DIAMONDS, 13, 16, m);
    else
        MaskFromRows(kPipSuit[suit], m);
}
