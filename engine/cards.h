// Cards, the deck and the deal.
#ifndef VESSAR_CARDS_H
#define VESSAR_CARDS_H

#include <stdint.h>
#include <time.h>

// suit * SUIT_STEP + rank; 0 is no card. Suits 1..4: spades, clubs,
// diamonds, hearts. Ranks 1..9: six, seven, eight, nine, ten, jack, queen,
// king, ace. Also the resource number of the card's face bitmap.
typedef int32_t CardId;

#define SUIT_STEP 1000   // a CardId's step from one suit to the next

#define DECK_IN    444   // the card is in the deck
#define DECK_DEALT 333   // dealt since the deck was last filled

// Deck[suit][rank]; row 0 and column 0 unused. All 0 until the first fill.
extern int32_t Deck[5][10];

void ResetDeck(void);
int IsCardInDeck(int suit, int rank);
CardId TakeCard(int suit, int rank);
CardId DrawRandomCard(void);
void DealHands(void);

// The card generator: a 32-bit LCG, reseeded from the clock at every draw.
void SeedCardGenerator(uint32_t seed);
unsigned NextCardRandom(void);

// The clock the generator is seeded from. The program leaves it at time();
// tests set their own to replay a deal made at a chosen second.
typedef time_t (*CardClockFn)(void);
void SetCardClock(CardClockFn fn);   // NULL restores time()

#endif
