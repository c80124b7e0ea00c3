// The file formats the art is written in.
#ifndef CARDART_FILES_H
#define CARDART_FILES_H

#include "tools/cardart/canvas.h"

// A two-colour BMP: WHITE pixels become white, every other pixel `ink`.
bool WriteBmp1(const char* path, const Canvas* c, Rgb ink);
// A 16-colour BMP in the common palette.
bool WriteBmp4(const char* path, const Canvas* c);
// An icon file with `count` square images, 16 colours each, in the order
// given; mask pixels that are set are transparent.
bool WriteIcon(const char* path, const Canvas* const* images, const Mask* const* masks, int count);
// One image of the icon as a PNG for the desktop's icon theme: the 16
// colours and, as colour 16 (kIconPngClear), full transparency.
const Rgb kIconPngClear = { 255, 0, 255 };
bool WriteIconPng(const char* path, const Canvas* c, const Mask* transparent);

// A true-colour picture, as large as the contact sheet needs.
const int kSheetMaxW = 1024;
const int kSheetMaxH = 768;
struct Picture {
    int w, h;
    Rgb px[kSheetMaxH][kSheetMaxW];
};
// Written as a PNG whose palette is the colours the picture uses (at most 256).
bool WritePng(const char* path, const Picture* p);

#endif
