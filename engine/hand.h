// Points of a card and the total of a hand.
#ifndef VESSAR_HAND_H
#define VESSAR_HAND_H

#include "engine/cards.h"

#define ACE_CODE 5   // CardPoints of an ace: a marker, valued 11 or 1 by HandTotal

// The total every hand aims at and may not pass: an ace counts 11 only
// while the hand stays within it.
#define PERFECT_TOTAL 21

int CardPoints(CardId card);
int HandTotal(const CardId hand[6], int n);   // positions 1..n
int IsPerfectTotal(int total);                // 1 for exactly PERFECT_TOTAL

#endif
