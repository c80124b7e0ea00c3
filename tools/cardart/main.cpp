// cardart: draws the game's card faces, card backs, icon and opponent
// portraits and writes them as the resource files of the program.
//
//   cardart RESDIR [SHEET.png]
//
// writes RESDIR/cards/SSRR.bmp (face resource SSRR), RESDIR/cards/backNN.bmp
// (back resource NN), RESDIR/vessar.ico, RESDIR/icons/vessarina-SIZE.png
// (the icon for the desktop's icon theme) and RESDIR/player/N-*.bmp (skin
// picture N), and with a second argument the contact sheet. The output
// depends on nothing but this code, so every run writes the same bytes.
#include "tools/cardart/art.h"
#include "tools/cardart/files.h"
#include "tools/cardart/sheet.h"

#include <stdio.h>
#include <sys/stat.h>

static const char* const kSeatNames[4] = { 0, "left", "top", "right" };

static bool MakeDir(const char* path)
{
    struct stat st;
    if (stat(path, &st) == 0 && S_ISDIR(st.st_mode))
        return true;
    if (mkdir(path, 0777) == 0)
        return true;
    fprintf(stderr, "cardart: cannot create %s\n", path);
    return false;
}

static void DrawFace(Canvas* c, int suit, int rank)
{
    if (rank == ACE)
        DrawAce(c, suit);
    else if (rank >= JACK)
        DrawCourtCard(c, suit, rank);
    else
        DrawPipCard(c, suit, rank);
}

static bool WriteFace(const char* dir, int suit, int rank)
{
    Canvas c;
    DrawFace(&c, suit, rank);
    char path[1024];
    snprintf(path, sizeof path, "%s/cards/%d.bmp", dir, suit * 1000 + rank);
    if (rank >= JACK && rank <= KING)
        return WriteBmp4(path, &c);
    return WriteBmp1(path, &c, kPalette[SuitInk(suit)]);
}

static bool WriteBack(const char* dir, int number)
{
    Canvas c;
    DrawBack(&c, number);
    char path[1024];
    snprintf(path, sizeof path, "%s/cards/back%02d.bmp", dir, number);
    return number == 1 ? WriteBmp1(path, &c, kPalette[BLACK]) : WriteBmp4(path, &c);
}

// The .ico holds its sizes largest first; each size of the theme is a PNG
// of its own, RESDIR/icons/vessarina-SIZE.png.
static bool WriteIconFiles(const char* dir)
{
    static Canvas images[kIconSizeCount];
    static Mask masks[kIconSizeCount];
    const Canvas* icoImages[kIcoSizeCount];
    const Mask* icoMasks[kIcoSizeCount];
    char path[1024];
    bool ok = true;
    int n = 0;
    for (int i = kIconSizeCount - 1; i >= 0; i--) {
        int size = kIconSizes[i];
        DrawIcon(&images[i], &masks[i], size);
        snprintf(path, sizeof path, "%s/icons/vessarina-%d.png", dir, size);
        ok = WriteIconPng(path, &images[i], &masks[i]) && ok;
        for (int j = 0; j < kIcoSizeCount; j++)
            if (kIcoSizes[j] == size) {
                icoImages[n] = &images[i];
                icoMasks[n] = &masks[i];
                n++;
            }
    }
    snprintf(path, sizeof path, "%s/vessar.ico", dir);
    return WriteIcon(path, icoImages, icoMasks, n) && ok;
}

static bool WritePortrait(const char* dir, int seat)
{
    Canvas c;
    DrawPortrait(&c, seat);
    char path[1024];
    snprintf(path, sizeof path, "%s/player/%d-%s.bmp", dir, seat, kSeatNames[seat]);
    return WriteBmp4(path, &c);
}

static bool WriteAll(const char* dir)
{
    char sub[1024];
    snprintf(sub, sizeof sub, "%s/cards", dir);
    if (!MakeDir(dir) || !MakeDir(sub))
        return false;
    snprintf(sub, sizeof sub, "%s/player", dir);
    if (!MakeDir(sub))
        return false;
    snprintf(sub, sizeof sub, "%s/icons", dir);
    if (!MakeDir(sub))
        return false;
    bool ok = true;
    for (int suit = SPADES; suit <= HEARTS; suit++)
        for (int rank = SIX; rank <= ACE; rank++)
            ok = WriteFace(dir, suit, rank) && ok;
    for (int n = 1; n <= 12; n++)
        ok = WriteBack(dir, n) && ok;
    for (int seat = 1; seat <= 3; seat++)
        ok = WritePortrait(dir, seat) && ok;
    return WriteIconFiles(dir) && ok;
}

// Puts a card on the sheet in the colours the game shows it in.
static void SheetCard(Picture* p, int id, int x, int y)
{
    Canvas c;
    if (id < 1000) {
        DrawBack(&c, id);
        PutOnSheet(p, &c, x, y, 0);
        return;
    }
    DrawFace(&c, id / 1000, id % 1000);
    PutOnSheet(p, &c, x, y, 0);
}

// Hands as the table shows them: a row and two columns of five.
static void SheetHands(Picture* p, int x, int y)
{
    static const int row[5] = { 1008, 4005, 2002, 3009, 1004 };
    static const int column[5] = { 4007, 2001, 3003, 1006, 2005 };
    for (int i = 0; i < 5; i++) {
        SheetCard(p, row[i], x + 30 * i, y);
        SheetCard(p, column[i], x, y + 120 + 30 * i);
        SheetCard(p, 2, x + 120, y + 120 + 30 * i);
    }
}

static void SheetExtras(Picture* p, int y)
{
    static Canvas c;
    static Mask m;
    DrawIcon(&c, &m, 32);
    PutOnSheet(p, &c, 12, y, &m);
    DrawIcon(&c, &m, 16);
    PutOnSheet(p, &c, 56, y + 8, &m);
    for (int seat = 1; seat <= 3; seat++) {
        DrawPortrait(&c, seat);
        PutOnSheet(p, &c, 110 + 165 * (seat - 1), y, 0);
    }
}

static bool WriteSheet(const char* path)
{
    static Picture p;
    StartSheet(&p, 970, 664);
    for (int suit = SPADES; suit <= HEARTS; suit++)
        for (int rank = SIX; rank <= ACE; rank++)
            SheetCard(&p, suit * 1000 + rank, 12 + 79 * (rank - 1), 12 + 106 * (suit - 1));
    for (int n = 1; n <= 12; n++)
        SheetCard(&p, n, 12 + 79 * (n - 1), 12 + 106 * 4);
    SheetHands(&p, 740, 12);
    SheetExtras(&p, 12 + 106 * 5 + 10);
    return WritePng(path, &p);
}

int main(int argc, char** argv)
{
    if (argc < 2 || argc > 3) {
        fprintf(stderr, "usage: cardart RESDIR [SHEET.png]\n");
        return 2;
    }
    bool ok = WriteAll(argv[1]);
    if (argc == 3)
        ok = WriteSheet(argv[2]) && ok;
    return ok ? 0 : 1;
}
