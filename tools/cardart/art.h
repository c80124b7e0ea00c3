// The pictures of the deck: every function draws one whole picture.
#ifndef CARDART_ART_H
#define CARDART_ART_H

#include "tools/cardart/canvas.h"

const int kCardW = 71;
const int kCardH = 96;

enum Suit { SPADES = 1, CLUBS, DIAMONDS, HEARTS };
// Ranks 1..9: six, seven, eight, nine, ten, jack, queen, king, ace.
enum Rank { SIX = 1, SEVEN, EIGHT, NINE, TEN, JACK, QUEEN, KING, ACE };

inline bool IsRedSuit(int suit)
{
    return suit == DIAMONDS || suit == HEARTS;
}
inline int SuitInk(int suit)
{
    return IsRedSuit(suit) ? RED : BLACK;
}

// suits.cpp: the shape of a suit sign fitted into a w x h box.
void SuitMask(int suit, int w, int h, Mask* m);
// The suit sign at index size, drawn by hand for the smallest scale.
void IndexSuitMask(int suit, Mask* m);
// The pip of the six to ten.
void PipMask(int suit, Mask* m);

// glyphs.cpp: the rank of the corner index.
void RankMask(int rank, Mask* m);

// faces.cpp
void DrawCardEdge(Canvas* c, int edge);
void DrawCardBlank(Canvas* c, int edge);
void DrawIndex(Canvas* c, int suit, int rank);
void DrawPipCard(Canvas* c, int suit, int rank);
void DrawAce(Canvas* c, int suit);

// courts.cpp
void DrawCourtCard(Canvas* c, int suit, int rank);

// backs.cpp: backs 1..12.
void DrawBack(Canvas* c, int number);

// portraits.cpp: the three opponents, 1 left, 2 top, 3 right.
const int kPortraitW = 80;
const int kPortraitH = 105;
void DrawPortrait(Canvas* c, int seat);

// icon.cpp: the program's icon at `size` pixels (16 to kMaxSide), drawn
// for that size: by hand at 16 and 32, from the same design at each larger
// size; `transparent` is set where the icon is transparent.
void DrawIcon(Canvas* c, Mask* transparent, int size);
// The sizes the icon is drawn at, smallest first: the program's .ico holds
// kIcoSizes of them, the desktop's icon theme all.
const int kIconSizes[] = { 16, 32, 48, 64, 128, 256 };
const int kIconSizeCount = 6;
const int kIcoSizes[] = { 16, 32, 48, 256 };
const int kIcoSizeCount = 4;

#endif
