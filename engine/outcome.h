// The result of a game, the statistics and the two texts shown for them.
#ifndef VESSAR_OUTCOME_H
#define VESSAR_OUTCOME_H

#include <stdint.h>

// A seat's name: up to 15 characters and the NUL. The engine writes names
// into the result text, the settings file keeps them, the dialog edits them.
#define NAME_SIZE 16

typedef struct tagSTATISTICS {
    int32_t nGames;
    int32_t nWins;
    int32_t nLosses;
} STATISTICS;

#define STATISTICS_TEXT_SIZE 256
extern char szStatistics[STATISTICS_TEXT_SIZE];

// A human total below this loses, whatever the computers hold.
#define LEAST_WINNING_TOTAL 16

void CountNewGame(STATISTICS &stats);
int DecideOutcome(const int32_t totals[5]);   // 1 win, 0 loss; totals[1..4]
void RecordOutcome(STATISTICS &stats, int bWin);
void ComposeResultText(int bWin, const char names[5][NAME_SIZE], const int32_t totals[5]);
void ComposeStatisticsText(const STATISTICS &stats);

#endif
