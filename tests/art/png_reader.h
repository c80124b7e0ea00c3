// Reads the contact sheet back: its chunks, their checksums, and its pixels
// inflated by zlib, so that what is compared is the picture and not the
// bytes one encoder happened to choose.
#ifndef ART_PNG_READER_H
#define ART_PNG_READER_H

#include "tests/art/bmp_reader.h"

struct Png {
    int width, height;
    std::vector<std::string> chunks;   // the chunk types in file order
    std::vector<Rgb> pixels;           // top row first
    Rgb At(int x, int y) const
    {
        return pixels[(size_t)y * width + x];
    }
};

// Empty string on success, else what is wrong with the file. Reads what
// cardart writes: 8-bit palette indices, no interlacing, rows unfiltered.
std::string ParsePng(const Bytes& file, Png* out);

#endif
