// Points of a card and the total of a hand.
#include "engine/hand.h"

int CardPoints(CardId card)
{
    // Point codes by rank 1..9: six..ten at face value, jack 2, queen 3,
    // king 4, and the ace marker.
    static const int codes[10] = { 0, 6, 7, 8, 9, 10, 2, 3, 4, ACE_CODE };
    int suit = card / SUIT_STEP;
    int rank = card % SUIT_STEP;
    if (card <= 0 || suit < 1 || suit > 4 || rank < 1 || rank > 9)
        return 0;
    return codes[rank];
}

int HandTotal(const CardId hand[6], int n)
{
    int sum = 0;
    int aces = 0;
    for (int position = 1; position <= n; position++) {
        int points = CardPoints(hand[position]);
        if (points == ACE_CODE)
            aces++;
        else
            sum += points;
    }
    // Aces are valued last, so an ace counts 11 only where the rest leaves room.
    for (int i = 0; i < aces; i++)
        sum += (sum + 11 <= PERFECT_TOTAL) ? 11 : 1;
    return sum;
}

int IsPerfectTotal(int total)
{
    return total == PERFECT_TOTAL ? 1 : 0;
}
