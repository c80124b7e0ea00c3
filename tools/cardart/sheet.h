// The contact sheet: every picture at its real size on the table's green.
#ifndef CARDART_SHEET_H
#define CARDART_SHEET_H

#include "tools/cardart/files.h"

void StartSheet(Picture* p, int w, int h);
// Copies a picture with its top-left corner at (x, y); where the mask is
// set, the sheet stays as it is.
void PutOnSheet(Picture* p, const Canvas* c, int x, int y, const Mask* transparent);

#endif
