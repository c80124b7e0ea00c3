// The course of a game: the deal, the human's takes, the computers' draw
// and the opening of the cards.
#include "engine/game.h"
#include "engine/hand.h"

TABLESTATE TableState = { { { 0 } }, { 0 }, { 0 }, 1, 0, 0 };

void StartGame(void)
{
    TableState.bNewDeck = 1;
    TableState.bCardsOpen = 0;
    TableState.bShowScores = 0;
    DealHands();
    for (int seat = SEAT_LEFT; seat <= SEAT_HUMAN; seat++)
        TableState.szSummaOchkov[seat] = 0;
}

void TakeAnotherCard(void)
{
    // The Take button is disabled at five cards; the bound keeps Hand in range regardless.
    if (TableState.nCards[SEAT_HUMAN] < MAX_CARDS)
        TableState.nCards[SEAT_HUMAN]++;
}

void PassTurn(void)
{
    for (int seat = SEAT_LEFT; seat <= SEAT_RIGHT; seat++) {
        for (;;) {
            int total = HandTotal(TableState.Hand[seat], TableState.nCards[seat]);
            TableState.szSummaOchkov[seat] = total;
            if (total >= STOP_TOTAL || TableState.nCards[seat] >= MAX_CARDS)
                break;
            TableState.nCards[seat]++;
        }
    }
    TableState.bShowScores = 1;
}

void OpenCards(void)
{
    TableState.bCardsOpen = 1;
}

void RefreshHumanTotal(void)
{
    TableState.szSummaOchkov[SEAT_HUMAN] =
        HandTotal(TableState.Hand[SEAT_HUMAN], TableState.nCards[SEAT_HUMAN]);
}

int CanTake(void)
{
    return CanPass() && TableState.nCards[SEAT_HUMAN] < MAX_CARDS;
}

int CanPass(void)
{
    return TableState.bNewDeck == 0 && TableState.bShowScores == 0;
}

int CanOpen(void)
{
    return TableState.bShowScores == 1 && TableState.bCardsOpen == 0;
}
