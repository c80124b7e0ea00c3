// A small paletted drawing surface and the primitives the card art is made of.
#ifndef CARDART_CANVAS_H
#define CARDART_CANVAS_H

// Every picture is drawn in one 16-colour palette; the 4-bit files carry it
// as it is, the 1-bit files keep only ink and white.
// clang-format off
enum Colour {
    BLACK, WHITE, RED, MAROON, NAVY, BLUE, SKY, GOLD,
    OCHRE, SKIN, TABLE, GREEN, BROWN, GREY, SILVER, PURPLE,
    NCOLOURS
};
// clang-format on

struct Rgb {
    unsigned char r, g, b;
};
extern const Rgb kPalette[NCOLOURS];

// The largest picture: the icon at 256 pixels.
const int kMaxSide = 256;

// px[y][x] holds a Colour.
struct Canvas {
    int w, h;
    unsigned char px[kMaxSide][kMaxSide];
};

// A coverage mask: on[y][x] is 1 where a shape covers the pixel.
struct Mask {
    int w, h;
    unsigned char on[kMaxSide][kMaxSide];
};

void Clear(Canvas* c, int w, int h, int colour);
void Plot(Canvas* c, int x, int y, int colour);
int Pixel(const Canvas* c, int x, int y);
void FillRect(Canvas* c, int x0, int y0, int x1, int y1, int colour);
void FrameRect(Canvas* c, int x0, int y0, int x1, int y1, int colour);
void Line(Canvas* c, int x0, int y0, int x1, int y1, int colour);
void FillEllipse(Canvas* c, double cx, double cy, double rx, double ry, int colour);
// xy holds n corner points as x0, y0, x1, y1, ...; pixel centres inside are filled.
void FillPolygon(Canvas* c, const double* xy, int n, int colour);
// Copies the upper half of the canvas onto the lower half turned by 180 degrees.
void MirrorHalf(Canvas* c);
// Replaces every pixel of colour `from` inside the rectangle with `to`.
void Recolour(Canvas* c, int x0, int y0, int x1, int y1, int from, int to);

void ClearMask(Mask* m, int w, int h);
// Reads a mask drawn as text rows, '#' set, ended by a null row.
void MaskFromRows(const char* const* rows, Mask* m);
// Draws the mask's shape with its top-left corner at (x, y); `flip` turns it
// upside down (every suit sign is symmetric left to right).
void Stamp(Canvas* c, const Mask* m, int x, int y, int colour, bool flip);
// Draws the one-pixel rim just outside the mask's shape.
void StampOutline(Canvas* c, const Mask* m, int x, int y, int colour, bool flip);

#endif
