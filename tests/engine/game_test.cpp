// The course of a game: the computer seats' draw by their stopping rule,
// the human's total, which play actions each state allows, New game
// clearing the last game, and the human's takes up to five cards.
#include "engine/hand.h"
#include "tests/engine/engine_fixture.h"

// SetUp fixes the clock second, so the deal is repeatable and exact totals can be expected. Seat 1
// stands on 10 + 9 = 19, seat 2 has 6 + 7 = 13 and draws an 8 for 21, and seat 3 has 3 + 8 = 11
// and draws a 10 for 21.
TEST_F(EngineTest, PassAfterTheDealOfSecondOneBillion)
{
    StartGame();
    // Indexed by the number of cards in play, so entries 0 and 1 are unused. The human's five
    // cards are worth 2, 9, 7, 3 and 3, which gives 11, 18, 21 and 24.
    const int humanTotals[6] = { 0, 0, 11, 18, 21, 24 };
    for (int n = 2; n <= 5; n++) {
        TableState.nCards[SEAT_HUMAN] = n;
        RefreshHumanTotal();
        EXPECT_EQ(TableState.szSummaOchkov[SEAT_HUMAN], humanTotals[n]) << n << " cards";
    }
    // The loop left five cards in play. Going back to two lets the last check show that PassTurn
    // does not change the human's count.
    TableState.nCards[SEAT_HUMAN] = 2;
    PassTurn();
    const int cards[4] = { 0, 2, 3, 3 };
    const int totals[4] = { 0, 19, 21, 21 };
    for (int seat = 1; seat <= 3; seat++) {
        EXPECT_EQ(TableState.nCards[seat], cards[seat]) << "seat " << seat;
        EXPECT_EQ(TableState.szSummaOchkov[seat], totals[seat]) << "seat " << seat;
    }
    EXPECT_EQ(TableState.bShowScores, 1);
    EXPECT_EQ(TableState.nCards[SEAT_HUMAN], 2);
}

TEST_F(EngineTest, ComputerSeatsDrawUntilSixteenOrFiveCards)
{
    // Each row lists all five cards, but only the first two start in play. 9 + 6 = 15 is below 16
    // and draws the 2 for 17; 10 + 3 = 13 draws a 10 and stops at 23; 2 + 3 + 4 + 2 + 3 = 14 is
    // still low but ends at the fifth card.
    const HandCase cases[] = {
        { "ace and ten keeps two", { 1009, 2005, 1001, 1002, 1003 }, 2, 21 },
        { "sixteen keeps two", { 1004, 2002, 1001, 1002, 1003 }, 2, 16 },
        { "fifteen draws", { 1004, 2001, 1006, 1002, 1003 }, 3, 17 },
        { "two aces draw a third", { 1009, 2009, 1003, 1002, 1001 }, 3, 20 },
        { "going over on the draw stops", { 1005, 1007, 3005, 1002, 1001 }, 3, 23 },
        { "five low cards stop at five", { 1006, 1007, 1008, 2006, 2007 }, 5, 14 },
    };
    for (const HandCase &c : cases) {
        StartGame();
        for (int seat = 1; seat <= 3; seat++)
            GiveHand(seat, c.cards[0], c.cards[1], c.cards[2], c.cards[3], c.cards[4]);
        PassTurn();
        for (int seat = 1; seat <= 3; seat++) {
            EXPECT_EQ(TableState.nCards[seat], c.nCards) << c.what << ", seat " << seat;
            EXPECT_EQ(TableState.szSummaOchkov[seat], c.total) << c.what << ", seat " << seat;
        }
    }
}

struct Offered {
    int take, pass, open;
};

static Offered Actions(void)
{
    return { CanTake(), CanPass(), CanOpen() };
}

// The "when" text is pasted in after <<, so a caller can chain several pieces, as in "with " << n
// << " cards".
#define EXPECT_OFFERED(bTake, bPass, bOpen, when)                                                  \
    do {                                                                                           \
        Offered o = Actions();                                                                     \
        EXPECT_EQ(o.take, bTake) << "take " << when;                                               \
        EXPECT_EQ(o.pass, bPass) << "pass " << when;                                               \
        EXPECT_EQ(o.open, bOpen) << "open " << when;                                               \
    } while (0)

TEST_F(EngineTest, PlayActionsFollowTheStatesOfAGame)
{
    EXPECT_OFFERED(0, 0, 0, "before the first game");
    StartGame();
    EXPECT_OFFERED(1, 1, 0, "after the deal");
    EXPECT_EQ(TableState.bNewDeck, 0);
    // The fifth card ends taking but not passing: at n = 5 the expected take turns 0 while pass
    // stays 1.
    for (int n = 3; n <= 5; n++) {
        TakeAnotherCard();
        EXPECT_EQ(TableState.nCards[SEAT_HUMAN], n);
        EXPECT_OFFERED(n < 5, 1, 0, "with " << n << " cards");
    }
    PassTurn();
    EXPECT_OFFERED(0, 0, 1, "after pass");
    OpenCards();
    EXPECT_EQ(TableState.bCardsOpen, 1);
    EXPECT_OFFERED(0, 0, 0, "after open");
    StartGame();
    EXPECT_OFFERED(1, 1, 0, "after a new game");
    EXPECT_EQ(TableState.bCardsOpen, 0);
    EXPECT_EQ(TableState.bShowScores, 0);
}

TEST_F(EngineTest, NewGameClearsEverythingOfTheLastOne)
{
    StartGame();
    TakeAnotherCard();
    // Together with PassTurn this gives all four seats a non-zero total, so the zeros checked
    // below must come from the second StartGame.
    RefreshHumanTotal();
    PassTurn();
    OpenCards();
    StartGame();
    for (int seat = 1; seat <= 4; seat++) {
        EXPECT_EQ(TableState.nCards[seat], 2);
        EXPECT_EQ(TableState.szSummaOchkov[seat], 0);
    }
    EXPECT_EQ(TableState.bCardsOpen | TableState.bShowScores | TableState.bNewDeck, 0);
}

TEST_F(EngineTest, HumanMayTakeOverTwentyOneButNotBeyondFiveCards)
{
    StartGame();
    // Four tens and a nine: the third card already makes 30, yet taking stays allowed until five
    // cards are in play.
    GiveHand(SEAT_HUMAN, 1005, 2005, 3005, 4005, 1004);
    TakeAnotherCard();
    RefreshHumanTotal();
    EXPECT_EQ(TableState.szSummaOchkov[SEAT_HUMAN], 30);
    EXPECT_TRUE(CanTake());
    TakeAnotherCard();
    TakeAnotherCard();
    EXPECT_FALSE(CanTake());
    TakeAnotherCard();   // a stray command must not reach past the fifth card
    EXPECT_EQ(TableState.nCards[SEAT_HUMAN], 5);
}
