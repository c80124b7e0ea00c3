// The deck, the card generator and the deal.
#include "engine/cards.h"
#include "engine/game.h"

// Deals a whole game at once, five cards to each of four seats. Each draw reseeds from the clock,
// then tries cards until TakeCard yields one. TableState.bNewDeck must be set before a deal, so
// its first draw refills the deck.
int32_t Deck[5][10];

static uint32_t nRandomState;
static CardClockFn pfnCardClock;

void SeedCardGenerator(uint32_t seed)
{
    nRandomState = seed;
}

unsigned NextCardRandom(void)
{
    nRandomState = nRandomState * 22695477u + 1u;
    return (nRandomState >> 16) & 0x7FFF;
}

void SetCardClock(CardClockFn fn)
{
    pfnCardClock = fn;
}

static time_t CardClock(void)
{
    return pfnCardClock ? pfnCardClock() : time(NULL);
}

void ResetDeck(void)
{
    for (int suit = 1; suit <= 4; suit++)
        for (int rank = 1; rank <= 9; rank++)
            Deck[suit][rank] = DECK_IN;
}

int IsCardInDeck(int suit, int rank)
{
    int value = Deck[suit][rank];
    return value == DECK_DEALT ? 0 : value;
}

CardId TakeCard(int suit, int rank)
{
    // Clearing the flag here keeps later draws from putting dealt cards back.
    if (TableState.bNewDeck != 0) {
        TableState.bNewDeck = 0;
        ResetDeck();
    }
    if (IsCardInDeck(suit, rank) == 0)
        return 0;
    Deck[suit][rank] = DECK_DEALT;
    return suit * SUIT_STEP + rank;
}

CardId DrawRandomCard(void)
{
    // Reseeding at every draw is deliberate: all draws within one second
    // walk the same sequence, and each takes its first card still in the deck.
    SeedCardGenerator((uint32_t)CardClock());
    // Ends only on a card still in the deck; a deal takes 20 of the 36.
    for (;;) {
        // Rank before suit: swapping them changes the deal a given second replays.
        int rank = NextCardRandom() % 10;
        int suit = NextCardRandom() % 5;
        if (rank == 0 || suit == 0)
            continue;
        CardId card = TakeCard(suit, rank);
        if (card != 0)
            return card;
    }
}

void DealHands(void)
{
    for (int seat = SEAT_LEFT; seat <= SEAT_HUMAN; seat++) {
        // Two cards count at first; a take only raises nCards over cards already dealt.
        TableState.nCards[seat] = 2;
        TableState.szSummaOchkov[seat] = 0;
    }
    for (int position = 1; position <= MAX_CARDS; position++)
        for (int seat = SEAT_LEFT; seat <= SEAT_HUMAN; seat++)
            TableState.Hand[seat][position] = DrawRandomCard();
}
