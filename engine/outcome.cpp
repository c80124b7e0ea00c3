// Deciding a game, counting it, and the texts of the result and statistics boxes.
#include <stdio.h>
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
    if ((uint32_t)stats.nGames > 0xFFFF)
        stats.nGames = 0;
}

int DecideOutcome(const int32_t totals[5])
{
    int32_t d = totals[4];
    if (d > 21 || d < 16)
        return 0;
    if (d == 21)
        return 1;
    int bAnyBelow = 0;
    for (int seat = 1; seat <= 3; seat++) {
        if (totals[seat] == 21)
            return 0;
        if (totals[seat] < 21) {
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

void ComposeResultText(int bWin, const char names[5][16], const int32_t totals[5])
{
    const char *sentence =
        bWin ? "Как ни странно, но Вы выиграли !" : "Мы сожалеем, но Вы проиграли игру !";
    // %.15s: a name buffer that lost its NUL still cannot run past its 16 bytes.
    snprintf(szStatistics, sizeof szStatistics,
             "\n%s\n\n\t%.15s\t%d\t\n\n\t%.15s\t%d\t\n\n\t%.15s\t%d\t\n\n\t%.15s\t%d\t\n\n"
             "\tРискнете еще один раз ?\t\n",
             sentence, names[1], (int)totals[1], names[2], (int)totals[2], names[3], (int)totals[3],
             names[4], (int)totals[4]);
}

void ComposeStatisticsText(const STATISTICS &stats)
{
    snprintf(szStatistics, sizeof szStatistics,
             "\n\tВсего игр:\t%d\t\n\n\tВыигрышей:\t%d\t\n\n\tПроигрышей:\t%d\t\n\n",
             (int)stats.nGames, (int)stats.nWins, (int)stats.nLosses);
}
