// Deciding a game, counting it, and the texts of the result and statistics boxes.
#include <stdio.h>
#include "engine/game.h"
#include "engine/hand.h"
#include "engine/outcome.h"

char szStatistics[STATISTICS_TEXT_SIZE];

// The counters are plain 32-bit values that wrap; doing the arithmetic
// unsigned keeps that wrap defined for any value loaded from the file.
static int32_t AddWrapped(int32_t a, int32_t b)
{
    return (int32_t)((uint32_t)a + (uint32_t)b);
}

void CountNewGame(STATISTICS &stats)
{
    // A game started and never opened leaves wins + losses one short.
    if (AddWrapped(stats.nWins, stats.nLosses) != stats.nGames)
        stats.nLosses = AddWrapped(stats.nLosses, 1);
    stats.nGames = AddWrapped(stats.nGames, 1);
    // The game count stays in the range of a 16-bit word, as the game has
    // always kept it, so a statistics file carried over from an earlier
    // copy counts on as it did there: past 65,535 it starts again from 0.
    // A negative count from the file is above that range read unsigned and
    // restarts too. Wins and losses go on, so from then on they no longer
    // add up to the games and every New game also counts one more loss.
    if ((uint32_t)stats.nGames > 0xFFFF)
        stats.nGames = 0;
}

int DecideOutcome(const int32_t totals[5])
{
    int32_t d = totals[SEAT_HUMAN];
    if (d > PERFECT_TOTAL || d < LEAST_WINNING_TOTAL)
        return 0;
    if (d == PERFECT_TOTAL)
        return 1;
    int bAnyBelow = 0;
    for (int seat = SEAT_LEFT; seat <= SEAT_RIGHT; seat++) {
        if (totals[seat] == PERFECT_TOTAL)
            return 0;
        if (totals[seat] < PERFECT_TOTAL) {
            bAnyBelow = 1;
            if (totals[seat] > d)
                return 0;
        }
    }
    // Every computer over 21: only exactly 21 wins, handled above.
    return bAnyBelow;
}

void RecordOutcome(STATISTICS &stats, int bWin)
{
    if (bWin)
        stats.nWins = AddWrapped(stats.nWins, 1);
    else
        stats.nLosses = AddWrapped(stats.nLosses, 1);
}

void ComposeResultText(int bWin, const char names[5][NAME_SIZE], const int32_t totals[5])
{
    const char *sentence =
        bWin ? "Как ни странно, но Вы выиграли !" : "Мы сожалеем, но Вы проиграли игру !";
    // At most NAME_SIZE - 1 bytes of each: a name buffer that lost its NUL
    // still cannot run past its end.
    const int n = NAME_SIZE - 1;
    snprintf(szStatistics, sizeof szStatistics,
             "\n%s\n\n\t%.*s\t%d\t\n\n\t%.*s\t%d\t\n\n\t%.*s\t%d\t\n\n\t%.*s\t%d\t\n\n"
             "\tРискнете еще один раз ?\t\n",
             sentence, n, names[1], (int)totals[1], n, names[2], (int)totals[2], n, names[3],
             (int)totals[3], n, names[4], (int)totals[4]);
}

void ComposeStatisticsText(const STATISTICS &stats)
{
    snprintf(szStatistics, sizeof szStatistics,
             "\n\tВсего игр:\t%d\t\n\n\tВыигрышей:\t%d\t\n\n\tПроигрышей:\t%d\t\n\n",
             (int)stats.nGames, (int)stats.nWins, (int)stats.nLosses);
}
