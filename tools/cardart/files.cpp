/*
 * Turns canvases and masks into BMP, icon and PNG files. Each writer builds the complete file in
 * memory, in file order, and passes it to WriteBytesFile at the end. BMP and icon headers state
 * sizes and offsets before the pixels exist, so these are calculated from the dimensions and must
 * agree with what PutPixels later appends. The PNG writers instead collect palette indices row by
 * row, compress them, and wrap the result in chunks.
 */
#include "tools/cardart/files.h"

#include <stdio.h>

#include <zlib.h>

#include "tools/common/write_file.h"

static long RowBytes(int w, int bits)
{
    // Rounds up to whole 32-bit words: 33 pixels take 33 + 31 = 64 bits, 2 words, 8 bytes at 1
    // bit, and 20 bytes at 4 bits.
    return ((long)w * bits + 31) / 32 * 4;
}

// `h` is the height the header states, which for an icon image is twice the picture's.
static void PutInfoHeader(Bytes& b, int w, int h, int bits, long imageSize, int colours)
{
    Put32(b, 40);
    Put32(b, w);
    Put32(b, h);
    Put16(b, 1);
    Put16(b, bits);
    Put32(b, 0);   // BI_RGB
    Put32(b, imageSize);
    Put32(b, 0);
    Put32(b, 0);
    Put32(b, colours);
    Put32(b, 0);
}

// BMP palettes store blue first and end each entry with a reserved zero byte.
static void PutRgbQuad(Bytes& b, Rgb c)
{
    Put8(b, c.b);
    Put8(b, c.g);
    Put8(b, c.r);
    Put8(b, 0);
}

// Rows go bottom-up, each padded to four bytes.
static void PutPixels(Bytes& b, const Canvas* c, int bits)
{
    for (int y = c->h - 1; y >= 0; y--) {
        unsigned acc = 0;
        int n = 0;
        for (int x = 0; x < c->w; x++) {
            unsigned v = bits == 4 ? c->px[y][x] : (c->px[y][x] == WHITE ? 1u : 0u);
            // The leftmost pixel ends up in the highest bits. `bits` is 1 or 4, so n reaches 8
            // exactly and no pixel straddles two bytes.
            acc = (acc << bits) | v;
            n += bits;
            if (n == 8) {
                Put8(b, acc);
                acc = 0;
                n = 0;
            }
        }
        // Left-aligns a partly filled last byte: with 5 one-bit pixels it shifts by 3.
        if (n > 0)
            Put8(b, acc << (8 - n));
        // Starts at the count of bytes already written: 33 one-bit pixels gave 5, so 3 zeros bring
        // the row to 8.
        for (long i = ((long)c->w * bits + 7) / 8; i < RowBytes(c->w, bits); i++)
            Put8(b, 0);
    }
}

// `palette` must hold 1 << bits entries, 2 or 16, since all of them are written.
static bool WriteBmp(const char* path, const Canvas* c, int bits, const Rgb* palette)
{
    Bytes b;
    int colours = 1 << bits;
    long image = RowBytes(c->w, bits) * c->h;
    // File header, info header and palette come before the pixels: 62 bytes at 1 bit, 118 at 4
    // bits.
    long offset = 14 + 40 + 4L * colours;
    Put8(b, 'B');
    Put8(b, 'M');
    Put32(b, offset + image);
    Put32(b, 0);
    Put32(b, offset);
    PutInfoHeader(b, c->w, c->h, bits, image, colours);
    for (int i = 0; i < colours; i++)
        PutRgbQuad(b, palette[i]);
    PutPixels(b, c, bits);
    return WriteBytesFile(path, b);
}

// Ink is colour 0 and white colour 1, so a black card's palette is exactly
// black and white and Windows keeps it as a monochrome bitmap.
bool WriteBmp1(const char* path, const Canvas* c, Rgb ink)
{
    Rgb palette[2] = { ink, kPalette[WHITE] };
    return WriteBmp(path, c, 1, palette);
}

bool WriteBmp4(const char* path, const Canvas* c)
{
    return WriteBmp(path, c, 4, kPalette);
}

// A set bit in an icon's mask means transparent. PutPixels writes WHITE as 1 at one bit, so set
// mask pixels become WHITE here.
static void PutMask(Bytes& b, const Mask* m)
{
    Canvas inverse;
    Clear(&inverse, m->w, m->h, BLACK);
    for (int y = 0; y < m->h; y++)
        for (int x = 0; x < m->w; x++)
            if (m->on[y][x])
                inverse.px[y][x] = WHITE;
    PutPixels(b, &inverse, 1);
}

// Transparent pixels are black in the colour image, as Windows expects.
static void PutIconImage(Bytes& b, const Canvas* c, const Mask* m)
{
    // Works on a copy, so the caller's canvas keeps its colours for other uses.
    Canvas colour = *c;
    for (int y = 0; y < m->h; y++)
        for (int x = 0; x < m->w; x++)
            if (m->on[y][x])
                colour.px[y][x] = BLACK;
    long image = RowBytes(c->w, 4) * c->h + RowBytes(c->w, 1) * c->h;
    // The height is doubled because it counts the colour rows and the mask rows below them.
    PutInfoHeader(b, c->w, 2 * c->h, 4, image, 16);
    for (int i = 0; i < NCOLOURS; i++)
        PutRgbQuad(b, kPalette[i]);
    PutPixels(b, &colour, 4);
    PutMask(b, m);
}

// Must equal the bytes PutIconImage appends, or later offsets go wrong. For 32 x 32: 40 + 64 + (16
// + 4) * 32 = 744.
static long IconImageSize(const Canvas* c)
{
    return 40 + 64 + (RowBytes(c->w, 4) + RowBytes(c->w, 1)) * c->h;
}

// A side of 256 is written as 0.
static void PutIconEntry(Bytes& b, const Canvas* c, long offset)
{
    Put8(b, c->w & 0xFF);
    Put8(b, c->h & 0xFF);
    Put8(b, 16);
    Put8(b, 0);
    Put16(b, 1);
    Put16(b, 4);
    Put32(b, IconImageSize(c));
    Put32(b, offset);
}

bool WriteIcon(const char* path, const Canvas* const* images, const Mask* const* masks, int count)
{
    Bytes b;
    Put16(b, 0);
    Put16(b, 1);
    Put16(b, count);
    // Image data begins after the 6-byte header and all 16-byte entries, at 54 for three images.
    // Both loops must keep the same order.
    long offset = 6 + 16L * count;
    for (int i = 0; i < count; i++) {
        PutIconEntry(b, images[i], offset);
        offset += IconImageSize(images[i]);
    }
    for (int i = 0; i < count; i++)
        PutIconImage(b, images[i], masks[i]);
    return WriteBytesFile(path, b);
}

// A PNG chunk: its length, its type and data, and the CRC-32 of those two.
static void PutChunk(Bytes& b, const char* type, const Bytes& data)
{
    PutBE32(b, data.size());
    // Taken after the length is written, because the CRC covers type and data but not the length.
    size_t start = b.size();
    for (int i = 0; i < 4; i++)
        Put8(b, type[i]);
    PutBytes(b, data);
    PutBE32(b, crc32(crc32(0, Z_NULL, 0), b.data() + start, b.size() - start));
}

// Returns the colour's index, adding it if new, or -1 when a 257th colour turns up. `palette`
// needs room for 256 entries, which are numbered in order of first appearance.
static int FindColour(Rgb* palette, int* count, Rgb c)
{
    for (int i = 0; i < *count; i++)
        if (palette[i].r == c.r && palette[i].g == c.g && palette[i].b == c.b)
            return i;
    if (*count == 256)
        return -1;
    palette[*count] = c;
    return (*count)++;
}

// One filter byte (none) and one palette index per pixel, row by row;
// false if the picture has more than 256 colours.
static bool IndexPixels(const Picture* p, Bytes& raw, Rgb* palette, int* count)
{
    for (int y = 0; y < p->h; y++) {
        Put8(raw, 0);
        for (int x = 0; x < p->w; x++) {
            int i = FindColour(palette, count, p->px[y][x]);
            if (i < 0)
                return false;
            Put8(raw, i);
        }
    }
    return true;
}

// zlib at its highest level, fixed so that the sheet comes out the same
// on every run with the same zlib.
static bool Compress(const Bytes& raw, Bytes& packed)
{
    // n goes in as the worst-case capacity and comes back as the real length, hence the second
    // resize.
    uLongf n = compressBound(raw.size());
    packed.resize(n);
    if (compress2(packed.data(), &n, raw.data(), raw.size(), 9) != Z_OK)
        return false;
    packed.resize(n);
    return true;
}

// The PNG's signature and header: 8-bit palette indices, w x h.
static void PutPngStart(Bytes& b, int w, int h)
{
    static const unsigned char signature[8] = { 137, 'P', 'N', 'G', 13, 10, 26, 10 };
    for (int i = 0; i < 8; i++)
        Put8(b, signature[i]);
    Bytes head;
    PutBE32(head, w);
    PutBE32(head, h);
    Put8(head, 8);
    Put8(head, 3);   // 8-bit indices into the palette
    Put8(head, 0);
    Put8(head, 0);
    Put8(head, 0);
    PutChunk(b, "IHDR", head);
}

bool WriteIconPng(const char* path, const Canvas* c, const Mask* transparent)
{
    Bytes raw;
    for (int y = 0; y < c->h; y++) {
        Put8(raw, 0);
        // Transparent pixels get index 16, one past the drawing colours, whatever the canvas holds
        // there.
        for (int x = 0; x < c->w; x++)
            Put8(raw, transparent->on[y][x] ? (unsigned)NCOLOURS : c->px[y][x]);
    }
    Bytes packed;
    if (!Compress(raw, packed)) {
        fprintf(stderr, "cardart: zlib cannot compress the icon\n");
        return false;
    }
    Bytes b;
    PutPngStart(b, c->w, c->h);
    Bytes plte, trns;
    // Runs one past NCOLOURS to add the transparent entry, the only one with alpha 0.
    for (int i = 0; i <= NCOLOURS; i++) {
        Rgb colour = i < NCOLOURS ? kPalette[i] : kIconPngClear;
        Put8(plte, colour.r);
        Put8(plte, colour.g);
        Put8(plte, colour.b);
        Put8(trns, i < NCOLOURS ? 255 : 0);
    }
    // PNG requires the palette before tRNS, and both before the image data.
    PutChunk(b, "PLTE", plte);
    PutChunk(b, "tRNS", trns);
    PutChunk(b, "IDAT", packed);
    PutChunk(b, "IEND", Bytes());
    return WriteBytesFile(path, b);
}

bool WritePng(const char* path, const Picture* p)
{
    Rgb palette[256];
    int count = 0;
    Bytes raw;
    // Must run before PLTE is written, as it fills both the palette and its count.
    if (!IndexPixels(p, raw, palette, &count)) {
        fprintf(stderr, "cardart: the contact sheet has more than 256 colours\n");
        return false;
    }
    Bytes packed;
    if (!Compress(raw, packed)) {
        fprintf(stderr, "cardart: zlib cannot compress the contact sheet\n");
        return false;
    }
    Bytes b;
    PutPngStart(b, p->w, p->h);
    Bytes plte;
    for (int i = 0; i < count; i++) {
        Put8(plte, palette[i].r);
        Put8(plte, palette[i].g);
        Put8(plte, palette[i].b);
    }
    PutChunk(b, "PLTE", plte);
    PutChunk(b, "IDAT", packed);
    PutChunk(b, "IEND", Bytes());
    return WriteBytesFile(path, b);
}
