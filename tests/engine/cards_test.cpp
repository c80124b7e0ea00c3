// The card generator's first outputs, deals drawn at chosen clock seconds
// (the exact cards, twenty distinct ones, a second that changes midway,
// two deals in one second alike) and the deck: empty before its first
// fill, refilled once, a dealt card refused.
#include <set>
#include "tests/engine/engine_fixture.h"

TEST(CardGenerator, FirstOutputsForSeedOne)
{
    const unsigned expected[] = { 346, 130, 10982, 1090, 11656, 7117 };
    SeedCardGenerator(1);
    for (unsigned value : expected)
        EXPECT_EQ(NextCardRandom(), value);
}

TEST(CardGenerator, FirstDrawOfSecondOneBillion)
{
    SeedCardGenerator(1000000000);
    EXPECT_EQ(NextCardRandom(), 1175u);
    EXPECT_EQ(NextCardRandom(), 2756u);
}

TEST_F(EngineTest, DealWithinOneSecondOfOneBillion)
{
    // Seats and positions count from 1; row 0 only pads the table, while the 0 that opens each
    // seat's row is compared too.
    const CardId expected[5][6] = {
        { 0 },
        { 0, 1005, 2004, 4001, 1008, 1004 },
        { 0, 3001, 3002, 2003, 4009, 3004 },
        { 0, 1007, 3003, 3005, 4008, 2005 },
        { 0, 2006, 4004, 4002, 3007, 2007 },
    };
    DealHands();
    for (int seat = 1; seat <= 4; seat++) {
        for (int position = 0; position <= 5; position++)
            EXPECT_EQ(TableState.Hand[seat][position], expected[seat][position])
                << "seat " << seat << " position " << position;
        // All five positions are filled in advance, yet a seat starts with a count of two.
        EXPECT_EQ(TableState.nCards[seat], 2);
        EXPECT_EQ(TableState.szSummaOchkov[seat], 0);
    }
    EXPECT_EQ(TableState.bNewDeck, 0);
}

static int CountCells(int value)
{
    int count = 0;
    for (int suit = 1; suit <= 4; suit++)
        for (int rank = 1; rank <= 9; rank++)
            count += Deck[suit][rank] == value;
    return count;
}

// Every deal, whatever its second, gives twenty distinct valid cards and
// leaves exactly those twenty marked as dealt.
TEST_F(EngineTest, EveryDealHasTwentyDistinctCards)
{
    for (time_t second = 0; second < 3000; second += 7) {
        nTestSecond = 1700000000 + second * 86413;
        StartGame();
        std::set<CardId> cards;
        for (int seat = 1; seat <= 4; seat++)
            for (int position = 1; position <= 5; position++) {
                CardId card = TableState.Hand[seat][position];
                // Must come before the deck lookup below, which takes the suit and rank split from
                // this id: 4009 gives 4 and 9.
                ASSERT_TRUE(card / 1000 >= 1 && card / 1000 <= 4 && card % 1000 >= 1 &&
                            card % 1000 <= 9)
                    << card << " at second " << nTestSecond;
                cards.insert(card);
                EXPECT_EQ(IsCardInDeck(card / 1000, card % 1000), 0);
            }
        // The set drops duplicates, so a repeated card would leave fewer than 20.
        ASSERT_EQ(cards.size(), 20u) << "second " << nTestSecond;
        ASSERT_EQ(CountCells(DECK_DEALT), 20);
        ASSERT_EQ(CountCells(DECK_IN), 16);
    }
}

// A clock that ticks in the middle of a deal: later draws follow the new
// second's sequence but never repeat a card.
static int nClockCalls;
static time_t TickingClock(void)
{
    // Integer division: calls 0 to 2 give 1000000000, calls 3 to 5 one second more, and the
    // twentieth call 1000000006.
    return 1000000000 + (nClockCalls++ / 3);
}

TEST_F(EngineTest, SecondChangingDuringADealKeepsCardsDistinct)
{
    nClockCalls = 0;
    SetCardClock(TickingClock);
    DealHands();
    std::set<CardId> cards;
    for (int seat = 1; seat <= 4; seat++)
        for (int position = 1; position <= 5; position++)
            cards.insert(TableState.Hand[seat][position]);
    // One clock reading for each card dealt, 4 seats times 5 positions.
    EXPECT_EQ(nClockCalls, 20);
    EXPECT_EQ(cards.size(), 20u);
}

TEST_F(EngineTest, DealsInTheSameSecondAreIdenticalAndReuseCards)
{
    StartGame();
    // A copy, because the second deal overwrites TableState.
    TABLESTATE first = TableState;
    StartGame();
    EXPECT_EQ(memcmp(first.Hand, TableState.Hand, sizeof first.Hand), 0);
}

TEST_F(EngineTest, NoCardIsInTheDeckBeforeTheFirstFill)
{
    for (int suit = 1; suit <= 4; suit++)
        for (int rank = 1; rank <= 9; rank++)
            EXPECT_EQ(IsCardInDeck(suit, rank), 0);
}

TEST_F(EngineTest, TakeCardRefillsOnceThenRefusesADealtCard)
{
    // The deck starts with no card in it, so this call has to fill it first: 36 cards less the one
    // taken leaves 35.
    EXPECT_EQ(TakeCard(3, 9), 3009);
    EXPECT_EQ(TableState.bNewDeck, 0);
    EXPECT_EQ(CountCells(DECK_IN), 35);

    int32_t before[5][10];
    memcpy(before, Deck, sizeof Deck);
    // 0 means refused and cannot be mistaken for a card, as the lowest id is 1001.
    EXPECT_EQ(TakeCard(3, 9), 0);
    EXPECT_EQ(memcmp(before, Deck, sizeof Deck), 0);
    EXPECT_EQ(IsCardInDeck(3, 8), DECK_IN);
}

TEST_F(EngineTest, ResetDeckPutsBackEveryCard)
{
    StartGame();
    ResetDeck();
    EXPECT_EQ(CountCells(DECK_IN), 36);
}
