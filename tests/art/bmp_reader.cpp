/*
 * Turns the bytes of a 1- or 4-bit palette BMP into colours and one palette index per pixel, top
 * row first. ParseBmp has ParseHeaders fill in the header fields and refuse unsuitable ones, then
 * works out the layout from them and unpacks the rows. The first fault met ends the work with its
 * text and leaves the Bmp partly filled.
 */
#include "tests/art/bmp_reader.h"

#include <stdio.h>

// None of these readers checks bounds: the caller makes sure the bytes are there.
unsigned Le16(const Bytes& b, size_t at)
{
    return b[at] | (b[at + 1] << 8);
}
unsigned Le32(const Bytes& b, size_t at)
{
    return Le16(b, at) | (Le16(b, at + 2) << 16);
}
unsigned Be32(const Bytes& b, size_t at)
{
    return ((unsigned)b[at] << 24) | (b[at + 1] << 16) | (b[at + 2] << 8) | b[at + 3];
}

static std::string ParseHeaders(const Bytes& f, Bmp* m)
{
    if (f.size() < 54 || f[0] != 'B' || f[1] != 'M')
        return "not a BMP file";
    m->fileSize = Le32(f, 2);
    m->dataOffset = Le32(f, 10);
    m->headerSize = Le32(f, 14);
    m->width = (int)Le32(f, 18);
    m->height = (int)Le32(f, 22);
    m->planes = (int)Le16(f, 26);
    m->bits = (int)Le16(f, 28);
    m->compression = (int)Le32(f, 30);
    m->imageSize = Le32(f, 34);
    m->coloursUsed = Le32(f, 46);
    if (m->fileSize != f.size())
        return "the header's file size is not the file's size";
    if (m->headerSize != 40)
        return "the info header is not a BITMAPINFOHEADER";
    // A top-down picture has a negative height and is refused here.
    if (m->width <= 0 || m->height <= 0 || m->width > 4096 || m->height > 4096)
        return "the size is not a bottom-up picture of a sensible size";
    if (m->bits != 1 && m->bits != 4)
        return "only 1- and 4-bit pictures are expected";
    return "";
}

std::string ParseBmp(const Bytes& f, Bmp* m)
{
    std::string err = ParseHeaders(f, m);
    if (!err.empty())
        return err;
    unsigned colours = m->coloursUsed ? m->coloursUsed : 1u << m->bits;
    // Rows are padded to 4 bytes: 71 pixels take 12 bytes at 1 bit and 36 at 4 bits.
    size_t rowBytes = ((size_t)m->width * m->bits + 31) / 32 * 4;
    if (m->dataOffset != 54 + 4 * colours)
        return "the pixels do not follow the palette";
    if (m->dataOffset + rowBytes * m->height != f.size())
        return "the pixel data is not exactly height padded rows";
    m->palette.clear();
    for (unsigned i = 0; i < colours; i++) {
        size_t at = 54 + 4 * i;
        m->palette.push_back(Rgb{ f[at + 2], f[at + 1], f[at] });
    }
    m->pixels.assign((size_t)m->width * m->height, 0);
    for (int y = 0; y < m->height; y++) {
        size_t row = m->dataOffset + rowBytes * (m->height - 1 - y);
        for (int x = 0; x < m->width; x++) {
            int bit = x * m->bits;
            // The leftmost pixel is in the high bits: at 4 bits, x = 0 shifts by 4 and x = 1 by 0.
            int v = (f[row + bit / 8] >> (8 - m->bits - bit % 8)) & ((1 << m->bits) - 1);
            if ((unsigned)v >= colours)
                return "a pixel names a colour outside the palette";
            m->pixels[(size_t)y * m->width + x] = v;
        }
    }
    return "";
}
