// Points of a card and the total of a hand.
#ifndef VESSAR_HAND_H
#define VESSAR_HAND_H

#include "engine/cards.h"

#define ACE_CODE 5   // CardPoints of an ace: a marker, valued 11 or 1 by HandTotal

int CardPoints(CardId card);
int HandTotal(const CardId hand[6], int n);   // positions 1..n
int IsPerfectTotal(int total);

#endif
