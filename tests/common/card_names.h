// The Russian names of the 36 cards as a player says them, written out here
// for the tests rather than taken from the program: as the table names a
// card whose face it shows ("туз червей"), and as one takes it ("Вы взяли
// туза червей"). [suit][rank]: suits 1..4 spades, clubs, diamonds, hearts;
// ranks 1..9 six .. ace; row 0 and column 0 unused.
#ifndef VESSAR_TEST_CARD_NAMES_H
#define VESSAR_TEST_CARD_NAMES_H

// clang-format off
static const wchar_t *const szTestCardName[5][10] = {
    { 0 },
    { L"", L"шестёрка пик", L"семёрка пик", L"восьмёрка пик", L"девятка пик", L"десятка пик",
      L"валет пик", L"дама пик", L"король пик", L"туз пик" },
    { L"", L"шестёрка треф", L"семёрка треф", L"восьмёрка треф", L"девятка треф", L"десятка треф",
      L"валет треф", L"дама треф", L"король треф", L"туз треф" },
    { L"", L"шестёрка бубен", L"семёрка бубен", L"восьмёрка бубен", L"девятка бубен",
      L"десятка бубен", L"валет бубен", L"дама бубен", L"король бубен", L"туз бубен" },
    { L"", L"шестёрка червей", L"семёрка червей", L"восьмёрка червей", L"девятка червей",
      L"десятка червей", L"валет червей", L"дама червей", L"король червей", L"туз червей" },
};

static const wchar_t *const szTestCardTaken[5][10] = {
    { 0 },
    { L"", L"шестёрку пик", L"семёрку пик", L"восьмёрку пик", L"девятку пик", L"десятку пик",
      L"валета пик", L"даму пик", L"короля пик", L"туза пик" },
    { L"", L"шестёрку треф", L"семёрку треф", L"восьмёрку треф", L"девятку треф", L"десятку треф",
      L"валета треф", L"даму треф", L"короля треф", L"туза треф" },
    { L"", L"шестёрку бубен", L"семёрку бубен", L"восьмёрку бубен", L"девятку бубен",
      L"десятку бубен", L"валета бубен", L"даму бубен", L"короля бубен", L"туза бубен" },
    { L"", L"шестёрку червей", L"семёрку червей", L"восьмёрку червей", L"девятку червей",
      L"десятку червей", L"валета червей", L"даму червей", L"короля червей", L"туза червей" },
};
// clang-format on

// The name every card lying face down has, and nothing else.
static const wchar_t szTestFaceDown[] = L"карта рубашкой вверх";

#endif
