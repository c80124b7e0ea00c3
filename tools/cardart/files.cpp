#include "tools/cardart/files.h"

#include <stdio.h>

#include "tools/cardart/bytes.h"
#include "tools/cardart/deflate.h"

static bool SaveBytes(const char* path, const Bytes* b)
{
    if (b->overflow) {
        fprintf(stderr, "cardart: %s does not fit its buffer\n", path);
        return false;
    }
    FILE* f = fopen(path, "wb");
    if (!f) {
        fprintf(stderr, "cardart: cannot write %s\n", path);
        return false;
    }
    bool ok = fwrite(b->data, 1, b->size, f) == (size_t)b->size;
    if (fclose(f) != 0)
        ok = false;
    if (!ok)
        fprintf(stderr, "cardart: error writing %s\n", path);
    return ok;
}

static long RowBytes(int w, int bits)
{
    return ((long)w * bits + 31) / 32 * 4;
}

static void PutInfoHeader(Bytes* b, int w, int h, int bits, long imageSize, int colours)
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

static void PutRgbQuad(Bytes* b, Rgb c)
{
    Put8(b, c.b);
    Put8(b, c.g);
    Put8(b, c.r);
    Put8(b, 0);
}

// Rows go bottom-up, each padded to four bytes.
static void PutPixels(Bytes* b, const Canvas* c, int bits)
{
    for (int y = c->h - 1; y >= 0; y--) {
        unsigned acc = 0;
        int n = 0;
        for (int x = 0; x < c->w; x++) {
            unsigned v = bits == 4 ? c->px[y][x] : (c->px[y][x] == WHITE ? 1u : 0u);
            acc = (acc << bits) | v;
            n += bits;
            if (n == 8) {
                Put8(b, acc);
                acc = 0;
                n = 0;
            }
        }
        if (n > 0)
            Put8(b, acc << (8 - n));
        for (long i = ((long)c->w * bits + 7) / 8; i < RowBytes(c->w, bits); i++)
            Put8(b, 0);
    }
}

static bool WriteBmp(const char* path, const Canvas* c, int bits, const Rgb* palette)
{
    static unsigned char buf[kMaxSide * kMaxSide + 1024];
    Bytes b = Buffer(buf, sizeof buf);
    int colours = 1 << bits;
    long image = RowBytes(c->w, bits) * c->h;
    long offset = 14 + 40 + 4L * colours;
    Put8(&b, 'B');
    Put8(&b, 'M');
    Put32(&b, offset + image);
    Put32(&b, 0);
    Put32(&b, offset);
    PutInfoHeader(&b, c->w, c->h, bits, image, colours);
    for (int i = 0; i < colours; i++)
        PutRgbQuad(&b, palette[i]);
    PutPixels(&b, c, bits);
    return SaveBytes(path, &b);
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

static void PutMask(Bytes* b, const Mask* m)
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
static void PutIconImage(Bytes* b, const Canvas* c, const Mask* m)
{
    Canvas colour = *c;
    for (int y = 0; y < m->h; y++)
        for (int x = 0; x < m->w; x++)
            if (m->on[y][x])
                colour.px[y][x] = BLACK;
    long image = RowBytes(c->w, 4) * c->h + RowBytes(c->w, 1) * c->h;
    PutInfoHeader(b, c->w, 2 * c->h, 4, image, 16);
    for (int i = 0; i < NCOLOURS; i++)
        PutRgbQuad(b, kPalette[i]);
    PutPixels(b, &colour, 4);
    PutMask(b, m);
}

static long IconImageSize(const Canvas* c)
{
    return 40 + 64 + (RowBytes(c->w, 4) + RowBytes(c->w, 1)) * c->h;
}

static void PutIconEntry(Bytes* b, const Canvas* c, long offset)
{
    Put8(b, c->w);
    Put8(b, c->h);
    Put8(b, 16);
    Put8(b, 0);
    Put16(b, 1);
    Put16(b, 4);
    Put32(b, IconImageSize(c));
    Put32(b, offset);
}

bool WriteIcon(const char* path, const Canvas* big, const Mask* bigMask, const Canvas* small,
               const Mask* smallMask)
{
    static unsigned char buf[8192];
    Bytes b = Buffer(buf, sizeof buf);
    Put16(&b, 0);
    Put16(&b, 1);
    Put16(&b, 2);
    PutIconEntry(&b, big, 6 + 2 * 16);
    PutIconEntry(&b, small, 6 + 2 * 16 + IconImageSize(big));
    PutIconImage(&b, big, bigMask);
    PutIconImage(&b, small, smallMask);
    return SaveBytes(path, &b);
}

// PNG: the checksums its chunks and its zlib stream need.
static unsigned long Crc32(const unsigned char* p, long n, unsigned long crc)
{
    crc = ~crc & 0xFFFFFFFFul;
    for (long i = 0; i < n; i++) {
        crc ^= p[i];
        for (int k = 0; k < 8; k++)
            crc = (crc >> 1) ^ (0xEDB88320ul & (0ul - (crc & 1)));
    }
    return ~crc & 0xFFFFFFFFul;
}

static void PutChunk(Bytes* b, const char* type, const unsigned char* data, long n)
{
    PutBE32(b, n);
    long start = b->size;
    for (int i = 0; i < 4; i++)
        Put8(b, type[i]);
    for (long i = 0; i < n; i++)
        Put8(b, data[i]);
    if (!b->overflow)
        PutBE32(b, Crc32(b->data + start, n + 4, 0));
}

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
static bool IndexPixels(const Picture* p, Bytes* raw, Rgb* palette, int* count)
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

bool WritePng(const char* path, const Picture* p)
{
    // no code of the fixed tables is longer than 9 bits a byte
    const long kRaw = (long)kSheetMaxH * (kSheetMaxW + 1);
    static unsigned char rawBuf[kRaw];
    static unsigned char packedBuf[kRaw / 8 * 9 + 1024];
    static unsigned char file[kRaw / 8 * 9 + 4096];
    Rgb palette[256];
    int count = 0;
    Bytes raw = Buffer(rawBuf, sizeof rawBuf);
    if (!IndexPixels(p, &raw, palette, &count)) {
        fprintf(stderr, "cardart: the contact sheet has more than 256 colours\n");
        return false;
    }
    Bytes packed = Buffer(packedBuf, sizeof packedBuf);
    if (raw.overflow || !Deflate(raw.data, raw.size, &packed)) {
        fprintf(stderr, "cardart: the contact sheet does not fit its buffers\n");
        return false;
    }
    Bytes b = Buffer(file, sizeof file);
    static const unsigned char signature[8] = { 137, 'P', 'N', 'G', 13, 10, 26, 10 };
    for (int i = 0; i < 8; i++)
        Put8(&b, signature[i]);
    unsigned char head[13];
    Bytes h = Buffer(head, sizeof head);
    PutBE32(&h, p->w);
    PutBE32(&h, p->h);
    Put8(&h, 8);
    Put8(&h, 3);
    Put8(&h, 0);
    Put8(&h, 0);
    Put8(&h, 0);   // 8-bit indices
    PutChunk(&b, "IHDR", head, h.size);
    unsigned char plte[768];
    Bytes pal = Buffer(plte, sizeof plte);
    for (int i = 0; i < count; i++) {
        Put8(&pal, palette[i].r);
        Put8(&pal, palette[i].g);
        Put8(&pal, palette[i].b);
    }
    PutChunk(&b, "PLTE", plte, pal.size);
    PutChunk(&b, "IDAT", packed.data, packed.size);
    PutChunk(&b, "IEND", packed.data, 0);
    return SaveBytes(path, &b);
}
