// The record of the current game and the steps that carry it from the deal
// to the opening of the cards.
#ifndef VESSAR_GAME_H
#define VESSAR_GAME_H

#include "engine/cards.h"

#define SEAT_LEFT  1
#define SEAT_TOP   2
#define SEAT_RIGHT 3
#define SEAT_HUMAN 4
#define MAX_CARDS  5
#define STOP_TOTAL 16   // a computer seat draws no more once its total is this or more

// Per-seat arrays have slot 0 unused so seats run 1..4, positions 1..5.
typedef struct tagTABLESTATE {
    CardId Hand[5][6];
    int32_t nCards[5];
    int32_t szSummaOchkov[5];   // integer totals, not text: the name is kept, sz and all
    int32_t bNewDeck;           // 1 until the first deal; the next draw refills the deck
    int32_t bCardsOpen;         // computer hands face up
    int32_t bShowScores;        // computer totals shown
} TABLESTATE;

extern TABLESTATE TableState;

void StartGame(void);
void TakeAnotherCard(void);
void PassTurn(void);
void OpenCards(void);
void RefreshHumanTotal(void);

// Which play actions the table allows now.
int CanTake(void);
int CanPass(void);
int CanOpen(void);

#endif
