// Hand values: every card's points, anything else worth nothing, aces at
// 11 or 1 with the rest of the hand, and a total of exactly 21.
#include "engine/hand.h"
#include "tests/engine/engine_fixture.h"

// Card ids by rank, suit spades; the suit plays no part in the points.
enum { SIX = 1001, SEVEN, EIGHT, NINE, TEN, JACK, QUEEN, KING, ACE };

TEST(HandTotal, AcesAndTheRestOfTheHand)
{
    // Positions left out of a row are 0. At most one ace counts 11: with two sixes it drops to 1
    // for 13, while four aces and a ten make 11 + 1 + 1 + 1 + 10 = 24.
    const HandCase cases[] = {
        { "ace and ten", { ACE, TEN }, 2, 21 },
        { "two aces alone", { ACE, ACE + 1000 }, 2, 12 },
        { "ace, ace and nine", { ACE, ACE + 2000, NINE }, 3, 21 },
        { "ace, six and six", { ACE, SIX, SIX + 1000 }, 3, 13 },
        { "ten, ten and ace", { TEN, TEN + 1000, ACE }, 3, 21 },
        { "ace first, then ten and ten", { ACE, TEN, TEN + 1000 }, 3, 21 },
        { "jack, queen, king, jack, queen",
          { JACK, QUEEN, KING, JACK + 1000, QUEEN + 1000 },
          5,
          14 },
        { "four aces and a ten", { ACE, ACE + 1000, ACE + 2000, ACE + 3000, TEN }, 5, 24 },
        { "no cards counted", { TEN, ACE }, 0, 0 },
        { "only the cards in play count", { SEVEN, EIGHT, TEN }, 2, 15 },
        { "an empty position adds nothing", { NINE, 0, EIGHT }, 3, 17 },
        { "suits do not matter", { 4001, 3002, 2003 }, 3, 21 },
    };
    for (const HandCase &c : cases) {
        // HandTotal reads positions from 1, as in TableState.Hand, so a 0 goes in front of the
        // five cards.
        CardId hand[6] = { 0, c.cards[0], c.cards[1], c.cards[2], c.cards[3], c.cards[4] };
        EXPECT_EQ(HandTotal(hand, c.nCards), c.total) << c.what;
    }
}

TEST(CardPoints, EveryRankOfEverySuit)
{
    // Indexed by rank, six to ace. The ace gives 5, a value no other rank has, although it counts
    // as 11 or 1 in a hand's total.
    const int codes[10] = { 0, 6, 7, 8, 9, 10, 2, 3, 4, 5 };
    for (int suit = 1; suit <= 4; suit++)
        for (int rank = 1; rank <= 9; rank++)
            EXPECT_EQ(CardPoints(suit * 1000 + rank), codes[rank]) << suit * 1000 + rank;
}

TEST(CardPoints, AnythingElseIsZero)
{
    // These break one part of the id at a time: 1000 and 1010 have ranks 0 and 10, 5001 has suit
    // 5, 9 has suit 0, and -1001 is a valid id with its sign changed.
    const CardId others[] = { 0, -1, -1001, 1, 9, 1000, 1010, 5001, 5005, 999, 10001 };
    for (CardId card : others)
        EXPECT_EQ(CardPoints(card), 0) << card;
}

TEST(IsPerfectTotal, OnlyTwentyOne)
{
    EXPECT_EQ(IsPerfectTotal(21), 1);
    EXPECT_EQ(IsPerfectTotal(20), 0);
    EXPECT_EQ(IsPerfectTotal(22), 0);
    EXPECT_EQ(IsPerfectTotal(0), 0);
}
