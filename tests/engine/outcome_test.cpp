// The result of a game against the three computer totals, the statistics
// (abandoned games counted as lost, the game count's wrap, one result per
// game) and the result and statistics texts byte for byte.
#include <gtest/gtest.h>
#include <string>
#include "engine/outcome.h"
#include "tests/common/cp1251.h"

// The human's total d comes first here, but goes last in the array that DecideOutcome reads.
struct OutcomeCase {
    int d, t1, t2, t3;
    int win;
};

TEST(DecideOutcome, HumanAgainstTheThreeComputerTotals)
{
    // The human's own total is judged first: 21 wins and anything outside 16..21 loses, whatever
    // the others hold. For 16..20 a computer's 21 wins, and so do the computers when all three are
    // over. Otherwise the human needs at least the best computer total not over 21: 18 against 18,
    // 17 and 25 wins, because the 25 is ignored and the tie is enough.
    const OutcomeCase cases[] = {
        // over 21 or under 16: always lost
        { 22, 10, 10, 10, 0 },
        { 30, 25, 25, 25, 0 },
        { 15, 22, 23, 24, 0 },
        { 0, 0, 0, 0, 0 },
        // exactly 21: always won, also against 21s and when all are over
        { 21, 21, 10, 10, 1 },
        { 21, 21, 21, 21, 1 },
        { 21, 22, 24, 23, 1 },
        { 21, 20, 20, 20, 1 },
        // a computer's 21 beats 16..20
        { 20, 19, 18, 21, 0 },
        { 16, 21, 25, 25, 0 },
        // every computer over 21: only 21 wins
        { 17, 22, 24, 23, 0 },
        { 20, 22, 22, 22, 0 },
        // ties count for the human; totals over 21 are ignored
        { 18, 18, 17, 25, 1 },
        { 18, 17, 19, 22, 0 },
        { 16, 16, 16, 16, 1 },
        { 20, 22, 20, 22, 1 },
        { 19, 25, 25, 20, 0 },
        { 17, 26, 16, 30, 1 },
        { 20, 10, 22, 19, 1 },
        { 16, 17, 22, 22, 0 },
    };
    for (const OutcomeCase &c : cases) {
        // Indexed by seat: computers at 1 to 3, the human at 4, entry 0 unused.
        int32_t totals[5] = { 0, c.t1, c.t2, c.t3, c.d };
        EXPECT_EQ(DecideOutcome(totals), c.win)
            << "human " << c.d << " against " << c.t1 << ", " << c.t2 << ", " << c.t3;
    }
}

struct CountCase {
    const char *what;
    STATISTICS before, after;
};

TEST(CountNewGame, CountsAbandonedGamesAndWrapsTheGames)
{
    // A loss is added when the games so far differ from wins plus losses, which marks the last
    // game as undecided: 5 against 3 + 2 adds none, 1 against 0 + 0 adds one. The test is for a
    // difference, not for more games than results, so after the wrap 0 against 65535 also adds a
    // loss. A count still negative after the increment becomes 0, as -5 does.
    const CountCase cases[] = {
        { "first game ever", { 0, 0, 0 }, { 1, 0, 0 } },
        { "previous game decided", { 5, 3, 2 }, { 6, 3, 2 } },
        { "previous game abandoned", { 1, 0, 0 }, { 2, 0, 1 } },
        { "65535 wraps to 0", { 65535, 30000, 35535 }, { 0, 30000, 35535 } },
        { "65534 reaches 65535", { 65534, 30000, 35534 }, { 65535, 30000, 35534 } },
        { "after the wrap every game adds a loss", { 0, 30000, 35535 }, { 1, 30000, 35536 } },
        { "negative games loaded become 0", { -5, 0, 0 }, { 0, 0, 1 } },
        { "minus one becomes 0 by the increment", { -1, 0, 0 }, { 0, 0, 1 } },
        { "negative wins and losses are kept", { 3, -2, 5 }, { 4, -2, 5 } },
        { "counters at the 32-bit limit wrap without fault",
          { 5, INT32_MAX, 1 },
          { 6, INT32_MAX, 2 } },
    };
    for (const CountCase &c : cases) {
        // CountNewGame changes its argument, so it works on a copy of the constant row.
        STATISTICS s = c.before;
        CountNewGame(s);
        EXPECT_EQ(s.nGames, c.after.nGames) << c.what;
        EXPECT_EQ(s.nWins, c.after.nWins) << c.what;
        EXPECT_EQ(s.nLosses, c.after.nLosses) << c.what;
    }
}

TEST(Statistics, OneResultPerGameThroughTheCommandSequence)
{
    STATISTICS s = { 0, 0, 0 };
    CountNewGame(s);   // first game
    CountNewGame(s);   // abandoned by a second New game
    EXPECT_EQ(s.nGames, 2);
    EXPECT_EQ(s.nLosses, 1);
    // The recorded win brings the results to 1 + 1 = 2, equal to the games, so the next
    // CountNewGame adds no loss.
    RecordOutcome(s, 1);   // Open, then No
    CountNewGame(s);       // New game: no extra loss
    EXPECT_EQ(s.nGames, 3);
    EXPECT_EQ(s.nWins, 1);
    EXPECT_EQ(s.nLosses, 1);
    RecordOutcome(s, 0);   // Open, then Yes
    CountNewGame(s);
    EXPECT_EQ(s.nGames, 4);
    // Four games against three results: the fourth game is still undecided.
    EXPECT_EQ(s.nWins + s.nLosses, 3);
}

TEST(ComposeResultText, ExactBytesForAWin)
{
    // Names are Windows-1251 bytes, like the finished text. Seat 2 has an empty name and must
    // still keep both tabs, or its total would leave the column.
    const char names[5][NAME_SIZE] = { "", "\xC3\xF3\xF0", "", "Bob", "\xC8\xE3\xF0\xEE\xEA" };
    const int32_t totals[5] = { 0, 19, 21, -3, 20 };
    ComposeResultText(1, names, totals);
    std::string expected = ToCp1251(u8"\nКак ни странно, но Вы выиграли !\n"
                                    u8"\n\tГур\t19\t\n"
                                    u8"\n\t\t21\t\n"
                                    u8"\n\tBob\t-3\t\n"
                                    u8"\n\tИгрок\t20\t\n"
                                    u8"\n\tРискнете еще один раз ?\t\n");
    EXPECT_EQ(std::string(szStatistics), expected);
}

// The longest text: 15-character names, the 11 characters of INT32_MIN and the loss sentence,
// which is longer than the win sentence. That makes 37 + 4 * 31 + 27 = 188 bytes, just under the
// limit checked at the end.
TEST(ComposeResultText, LossSentenceAndLongestNamesFit)
{
    char names[5][NAME_SIZE];
    for (int seat = 1; seat <= 4; seat++) {
        memset(names[seat], 'A' + seat, 15);
        names[seat][15] = '\0';
    }
    const int32_t totals[5] = { 0, INT32_MIN, INT32_MIN, INT32_MIN, INT32_MIN };
    ComposeResultText(0, names, totals);
    std::string text = szStatistics;
    EXPECT_EQ(
        text.rfind(
            ToCp1251(u8"\nМы сожалеем, но Вы проиграли игру !\n\n\tBBBBBBBBBBBBBBB\t-2147483648\t"),
            0),
        0u);
    // The closing question is 27 bytes; the 28th is the newline that ends the human's row.
    EXPECT_EQ(text.substr(text.size() - 28), ToCp1251(u8"\n\n\tРискнете еще один раз ?\t\n"));
    EXPECT_LT(text.size(), 190u);
}

// At most 15 characters of a name may be used even when no NUL ends it. The names lie next to each
// other, so an unlimited read would run on into the next seat's name, and for seat 4 past the
// array.
TEST(ComposeResultText, NameWithoutTerminatorStaysInsideItsBuffer)
{
    char names[5][NAME_SIZE];
    memset(names, 'X', sizeof names);   // no NUL anywhere
    const int32_t totals[5] = { 0, 1, 2, 3, 4 };
    ComposeResultText(1, names, totals);
    EXPECT_NE(std::string(szStatistics).find("\n\tXXXXXXXXXXXXXXX\t4\t\n"), std::string::npos);
}

TEST(ComposeStatisticsText, ExactBytes)
{
    const STATISTICS s = { 3, 1, 2 };
    ComposeStatisticsText(s);
    EXPECT_EQ(std::string(szStatistics),
              ToCp1251(u8"\n\tВсего игр:\t3\t\n\n\tВыигрышей:\t1\t\n\n\tПроигрышей:\t2\t\n\n"));
    // Negative counters are printed as they stand; raising a negative game count to 0 is left to
    // CountNewGame. The minimum is written as a subtraction because 2147483648 does not fit in an
    // int.
    const STATISTICS negative = { -7, 0, -2147483647 - 1 };
    ComposeStatisticsText(negative);
    EXPECT_EQ(
        std::string(szStatistics),
        ToCp1251(
            u8"\n\tВсего игр:\t-7\t\n\n\tВыигрышей:\t0\t\n\n\tПроигрышей:\t-2147483648\t\n\n"));
}
