// Puts the engine back into its start-up state before each test, and lets a
// test choose the clock second the deal is drawn from.
#ifndef VESSAR_TEST_ENGINE_FIXTURE_H
#define VESSAR_TEST_ENGINE_FIXTURE_H

#include <gtest/gtest.h>
#include <string.h>
#include <time.h>
#include "engine/cards.h"
#include "engine/game.h"

// The clock second the tests deal from.
inline time_t nTestSecond;
inline time_t TestClock(void)
{
    return nTestSecond;
}

// A table row of hands: five dealt cards, how many of them are in play, and
// the total they make.
struct HandCase {
    const char *what;
    CardId cards[5];
    int nCards;
    int total;
};

class EngineTest : public ::testing::Test {
  protected:
    void SetUp() override
    {
        memset(Deck, 0, sizeof Deck);
        memset(&TableState, 0, sizeof TableState);
        TableState.bNewDeck = 1;
        nTestSecond = 1000000000;
        SetCardClock(TestClock);
    }
    void TearDown() override
    {
        SetCardClock(NULL);
    }

    // Deals a game with the given five cards for one seat, the rest as dealt.
    static void GiveHand(int seat, CardId c1, CardId c2, CardId c3, CardId c4, CardId c5)
    {
        CardId cards[6] = { 0, c1, c2, c3, c4, c5 };
        memcpy(TableState.Hand[seat], cards, sizeof cards);
        TableState.nCards[seat] = 2;
    }
};

#endif
