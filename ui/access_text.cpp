// The Russian words of the table as a screen reader says them: the cards'
// names, the totals and whose turn it is, exactly as the table draws them,
// and the status line's sentence of what the last command did. Every text
// is Windows-1251, as the program keeps its texts; accessible.cpp turns
// them into UTF-16 with that code page.
#include <stdio.h>
#include <string.h>
#include "engine/game.h"
#include "engine/hand.h"
#include "engine/outcome.h"
#include "storage/settings.h"
#include "ui/access.h"

// By rank 1..9 (six .. ace) and suit 1..4 (spades, clubs, diamonds,
// hearts); slot 0 unused. The suits are genitive plurals: "дама бубен".
static const char *const szRank[10] = {
    "", "шестёрка", "семёрка", "восьмёрка", "девятка", "десятка", "валет", "дама", "король", "туз",
};
// Taken as one takes a card: the feminine names end in -у, and jack, king
// and ace are animate in a card game's Russian ("взяли туза").
static const char *const szRankAccusative[10] = {
    "",        "шестёрку", "семёрку", "восьмёрку", "девятку",
    "десятку", "валета",   "даму",    "короля",    "туза",
};
static const char *const szSuit[5] = { "", "пик", "треф", "бубен", "червей" };

const char szFaceDown[] = "карта рубашкой вверх";

// The texts PaintTable draws for the totals (paint.cpp), to the letter.
static const char *const szTotalPrefix[4] = { "", "У меня ", "Моих ", "Я набрал " };
static const char szPerfect[] = "Очко !!!";
static const char szHumanLine[] = "Количество ваших очков: ";

// A seat with no name is called by its place in a sentence.
static const char *const szNoName[4] = { "", "соперник слева", "соперник сверху",
                                         "соперник справа" };
#define EMPTY_TABLE "На столе пусто. Новая игра — клавиша F2."

static char szStatus[ACC_TEXT_SIZE] = EMPTY_TABLE;

static void NameFrom(const char *const words[10], CardId card, char *out, int size)
{
    int suit = card / 1000, rank = card % 1000;
    if (suit < 1 || suit > 4 || rank < 1 || rank > 9) {
        out[0] = '\0';
        return;
    }
    snprintf(out, (size_t)size, "%s %s", words[rank], szSuit[suit]);
}

void CardName(CardId card, char *out, int size)
{
    NameFrom(szRank, card, out, size);
}

void CardNameAccusative(CardId card, char *out, int size)
{
    NameFrom(szRankAccusative, card, out, size);
}

// Russian counts by the last two digits: 1, 21, 31 take the singular; 2-4,
// 22-24 the paucal; 0, 5-20, 25-30 the genitive plural.
static int CountForm(int n)
{
    int tens = n % 100, units = n % 10;
    if (tens >= 11 && tens <= 14)
        return 2;
    if (units == 1)
        return 0;
    return units >= 2 && units <= 4 ? 1 : 2;
}

const char *PointsWord(int n)
{
    static const char *const szWord[3] = { "очко", "очка", "очков" };
    return szWord[CountForm(n)];
}

const char *CardsWord(int n)
{
    static const char *const szWord[3] = { "карта", "карты", "карт" };
    return szWord[CountForm(n)];
}

void SeatValueText(int seat, char *out, int size)
{
    out[0] = '\0';
    if (!TableDealt())
        return;
    if (seat == SEAT_HUMAN) {
        int total = HandTotal(TableState.Hand[SEAT_HUMAN], TableState.nCards[SEAT_HUMAN]);
        snprintf(out, (size_t)size, "%s%d", szHumanLine, total);
        return;
    }
    if (!TableState.bShowScores)
        return;
    int total = TableState.szSummaOchkov[seat];
    if (IsPerfectTotal(total))
        snprintf(out, (size_t)size, "%s", szPerfect);
    else
        snprintf(out, (size_t)size, "%s%d", szTotalPrefix[seat], total);
}

// Only the human's seat has a turn to tell: from the deal until Pass it is
// theirs, from Pass until Open it has gone to the others.
void SeatDescriptionText(int seat, char *out, int size)
{
    const char *text = "";
    if (seat == SEAT_HUMAN && TableDealt())
        text = CanPass() ? "ваш ход" : CanOpen() ? "ход передан" : "";
    snprintf(out, (size_t)size, "%s", text);
}

const char *StatusText(void)
{
    return szStatus;
}

void ResetStatus(void)
{
    snprintf(szStatus, sizeof szStatus, "%s", EMPTY_TABLE);
}

static int HumanTotal(void)
{
    return HandTotal(TableState.Hand[SEAT_HUMAN], TableState.nCards[SEAT_HUMAN]);
}

static void ComposeDealt(void)
{
    char szFirst[CARD_NAME_SIZE], szSecond[CARD_NAME_SIZE];
    CardName(TableState.Hand[SEAT_HUMAN][1], szFirst, CARD_NAME_SIZE);
    CardName(TableState.Hand[SEAT_HUMAN][2], szSecond, CARD_NAME_SIZE);
    int total = HumanTotal();
    snprintf(szStatus, sizeof szStatus, "Новая игра. У вас %s и %s, %d %s.", szFirst, szSecond,
             total, PointsWord(total));
}

static void ComposeTaken(void)
{
    int n = TableState.nCards[SEAT_HUMAN];
    char szCard[CARD_NAME_SIZE];
    CardNameAccusative(TableState.Hand[SEAT_HUMAN][n], szCard, CARD_NAME_SIZE);
    int total = HumanTotal();
    snprintf(szStatus, sizeof szStatus, "Вы взяли %s: %d %s%s.%s", szCard, total, PointsWord(total),
             total > 21 ? ", перебор" : "", n >= MAX_CARDS ? " Больше брать нельзя." : "");
}

// "Ход передан. Гурвон: 2 карты, 19 очков; ...": what the table now shows
// of each opponent, its backs and its total.
static void ComposePassed(void)
{
    int len = snprintf(szStatus, sizeof szStatus, "Ход передан.");
    for (int seat = SEAT_LEFT; seat <= SEAT_RIGHT && len > 0 && len < (int)sizeof szStatus;
         seat++) {
        const char *name =
            Settings.szNames[seat][0] != '\0' ? Settings.szNames[seat] : szNoName[seat];
        int n = TableState.nCards[seat], total = TableState.szSummaOchkov[seat];
        len += snprintf(szStatus + len, sizeof szStatus - (size_t)len, " %.*s: %d %s, %d %s%c",
                        NAME_SIZE - 1, name, n, CardsWord(n), total, PointsWord(total),
                        seat < SEAT_RIGHT ? ';' : '.');
    }
}

// The human's total is the one the last paint stored, which Open decides from.
static void ComposeOpened(void)
{
    int bWin = DecideOutcome(TableState.szSummaOchkov);
    snprintf(szStatus, sizeof szStatus, "Карты открыты. %s",
             bWin ? "Вы выиграли." : "Вы проиграли.");
}

int ComposeStatus(WORD command)
{
    switch (command) {
    case VS_NEWGAME:
        ComposeDealt();
        return 1;
    case VS_TAKE:
        ComposeTaken();
        return 1;
    case VS_PASS:
        ComposePassed();
        return 1;
    case VS_OPEN:
        ComposeOpened();
        return 1;
    }
    return 0;
}
