/*
 * Splits a PNG into chunks, checking each CRC, then inflates the joined IDAT data and looks up
 * every index in the palette. ParsePng relies on ReadChunks for a 13-byte IHDR, so it can read the
 * header fields by fixed offset. Both return the text of the first fault, or an empty string.
 */
#include "tests/art/png_reader.h"

#include <zlib.h>

#include <algorithm>

static std::string ReadChunks(const Bytes& f, Png* png, Bytes* head, Bytes* plte, Bytes* packed)
{
    static const unsigned char signature[8] = { 137, 'P', 'N', 'G', 13, 10, 26, 10 };
    if (f.size() < 8 || !std::equal(signature, signature + 8, f.begin()))
        return "no PNG signature";
    size_t at = 8;
    while (at + 12 <= f.size()) {
        size_t n = Be32(f, at);
        // The loop condition keeps this subtraction from wrapping, and a huge length cannot
        // overflow it as a sum could.
        if (n > f.size() - at - 12)
            return "a chunk runs past the end of the file";
        std::string type(f.begin() + at + 4, f.begin() + at + 8);
        // The CRC covers the 4 type bytes and the data, but not the length.
        if (crc32(crc32(0, Z_NULL, 0), &f[at + 4], n + 4) != Be32(f, at + 8 + n))
            return "chunk " + type + " has a wrong CRC";
        png->chunks.push_back(type);
        Bytes data(f.begin() + at + 8, f.begin() + at + 8 + n);
        if (type == "IHDR")
            *head = data;
        else if (type == "PLTE")
            *plte = data;
        else if (type == "IDAT")
            packed->insert(packed->end(), data.begin(), data.end());
        at += 12 + n;
    }
    if (at != f.size())
        return "bytes after the last chunk";
    if (png->chunks.empty() || png->chunks.front() != "IHDR" || png->chunks.back() != "IEND")
        return "the chunks do not start with IHDR and end with IEND";
    if (head->size() != 13)
        return "IHDR is not 13 bytes";
    return "";
}

std::string ParsePng(const Bytes& file, Png* png)
{
    Bytes head, plte, packed;
    png->chunks.clear();
    std::string fault = ReadChunks(file, png, &head, &plte, &packed);
    if (!fault.empty())
        return fault;
    png->width = (int)Be32(head, 0);
    png->height = (int)Be32(head, 4);
    if (head[8] != 8 || head[9] != 3 || head[10] != 0 || head[11] != 0 || head[12] != 0)
        return "not 8-bit palette indices without interlacing";
    if (plte.empty() || plte.size() % 3 != 0)
        return "no palette";
    size_t rowSize = (size_t)png->width + 1;
    // The spare byte lets a stream one byte too long inflate, so that the length check below
    // refuses it; a longer one fails in uncompress.
    Bytes raw(rowSize * png->height + 1);
    uLongf n = raw.size();
    if (uncompress(raw.data(), &n, packed.data(), packed.size()) != Z_OK)
        return "the pixel data does not inflate";
    if (n != rowSize * png->height)
        return "the pixel data is not one row of indices per line";
    png->pixels.clear();
    for (int y = 0; y < png->height; y++) {
        if (raw[y * rowSize] != 0)
            return "row " + std::to_string(y) + " is filtered";
        for (int x = 0; x < png->width; x++) {
            size_t i = raw[y * rowSize + 1 + x];
            // The blue byte must exist too: with a 6-byte palette index 1 ends at byte 5 and
            // passes, index 2 is refused.
            if (3 * i + 2 >= plte.size())
                return "an index past the palette";
            png->pixels.push_back({ plte[3 * i], plte[3 * i + 1], plte[3 * i + 2] });
        }
    }
    return "";
}
