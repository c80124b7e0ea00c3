// Timings of the engine and the settings file (not a test).
#include <benchmark/benchmark.h>
#include <stdio.h>
#include <stdlib.h>
#include <unistd.h>
#include "engine/cards.h"
#include "engine/game.h"
#include "engine/outcome.h"
#include "storage/settings.h"

// Times dealing, a whole game without a window, and saving then loading the settings. The first
// two pin the card clock to one second, so every draw reseeds alike and each iteration deals the
// same cards; they put time() back afterwards.
static time_t FixedSecond(void)
{
    return 1000000000;
}

static void BM_DealHands(benchmark::State &state)
{
    SetCardClock(FixedSecond);
    for (auto _ : state) {
        // The first draw then refills the deck. A deal takes 20 of the 36 cards, so without this
        // the second would run out and DrawRandomCard would loop forever.
        TableState.bNewDeck = 1;
        DealHands();
        benchmark::DoNotOptimize(TableState.Hand);
    }
    SetCardClock(NULL);
}
BENCHMARK(BM_DealHands);

static void BM_WholeGame(benchmark::State &state)
{
    SetCardClock(FixedSecond);
    STATISTICS stats = { 0, 0, 0 };
    for (auto _ : state) {
        CountNewGame(stats);
        StartGame();
        // StartGame leaves the totals at 0 and TakeAnotherCard changes only the count, so the loop
        // test needs this first.
        RefreshHumanTotal();
        while (CanTake() && TableState.szSummaOchkov[SEAT_HUMAN] < 17) {
            TakeAnotherCard();
            RefreshHumanTotal();
        }
        PassTurn();
        OpenCards();
        RecordOutcome(stats, DecideOutcome(TableState.szSummaOchkov));
        ComposeResultText(1, Settings.szNames, TableState.szSummaOchkov);
        benchmark::DoNotOptimize(szStatistics);
    }
    SetCardClock(NULL);
}
BENCHMARK(BM_WholeGame);

static void BM_SettingsRoundTrip(benchmark::State &state)
{
    char dir[] = "/tmp/vessar-bench-XXXXXX";
    if (mkdtemp(dir) == NULL || chdir(dir) != 0) {
        state.SkipWithError("no temporary directory");
        return;
    }
    SETTINGS settings = DefaultSettings;
    STATISTICS stats = { 1234, 600, 634 };
    for (auto _ : state) {
        SaveSettings(settings, stats);
        LoadSettings(settings, stats);
    }
    // rmdir takes only an empty folder, so the file goes first.
    remove(SETTINGS_FILE);
    if (chdir("/") == 0)
        rmdir(dir);
}
BENCHMARK(BM_SettingsRoundTrip);

BENCHMARK_MAIN();
