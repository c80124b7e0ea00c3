// The file formats the art is written in.
#ifndef CARDART_FILES_H
#define CARDART_FILES_H

#include "tools/cardart/canvas.h"

// A two-colour BMP: WHITE pixels become white, every other pixel `ink`.
bool WriteBmp1(const char* path, const Canvas* c, Rgb ink);
// A 16-colour BMP in the common palette.
bool WriteBmp4(const char* path, const Canvas* c);
// An icon file with a 32 x 32 and a 16 x 16 image, 16 colours each;
// mask pixels that are set are transparent.
bool WriteIcon(const char* path, const Canvas* big, const Mask* bigMask, const Canvas* small,
               const Mask* smallMask);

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
