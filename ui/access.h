// The table as a screen reader reads it: its objects (access_tree.cpp),
// their Russian texts (access_text.cpp), the events that tell a reader
// what changed (access_events.cpp) and the COM objects a reader is given
// (accessible.cpp). Nothing here but accessible.cpp knows COM, so that a
// player without a screen reader runs none of it.
#ifndef VESSAR_ACCESS_H
#define VESSAR_ACCESS_H

#include "ui/vessar.h"
#include <oleacc.h>   // the roles and states; accessible.cpp defines CINTERFACE first
#include "engine/cards.h"

// The kinds of objects, and where each one is:
// - NODE_ROOT: the table itself, the main window's client area;
// - NODE_SEAT: seat n (1..4), children its cards in play;
// - NODE_CARD: card 'position' (1..5) of seat n;
// - NODE_STATUS: the line saying what just happened;
// - NODE_BUTTON: play button n (1..3), an object of the system's.
#define NODE_ROOT   0
#define NODE_SEAT   1
#define NODE_CARD   2
#define NODE_STATUS 3
#define NODE_BUTTON 4
typedef struct tagACCNODE {
    int nKind;
    int n;          // the seat or the button
    int position;   // the card's place in its hand
} ACCNODE;

// The root's children, in this order: the four seats by seat number, the
// status line, then the three play buttons by command id.
#define ROOT_CHILDREN    8
#define CHILD_STATUS     5
#define CHILD_BUTTON(id) (CHILD_STATUS + (id))
// A card's id among the root's children, as the events name it: negative,
// so that it never meets the root's own children 1..8.
#define CARD_CHILD(seat, i) (-((seat)*10 + (i)))

// access_tree.cpp. A node that does not exist (a card not in play, a child
// id out of range) is refused with 0.
int TableDealt(void);   // a game is on the table: cards, names and totals are drawn
int NodeExists(const ACCNODE *node);
int NodeChildCount(const ACCNODE *node);
int NodeChild(const ACCNODE *node, int index, ACCNODE *child);     // index 1..count
int NodeChildById(const ACCNODE *node, long id, ACCNODE *child);   // also the root's card ids
int NodeParent(const ACCNODE *node, ACCNODE *parent);
int NodeIndex(const ACCNODE *node);   // its place among its parent's children, from 1
long NodeRole(const ACCNODE *node);
DWORD NodeState(HWND hwnd, const ACCNODE *node);
long NodeEventId(const ACCNODE *node);   // its child id in the root's events
// The node's rectangle in client coordinates; 0 for the status line,
// which is drawn nowhere. Buttons are the system's: not here.
int NodePlace(HWND hwnd, const ACCNODE *node, RECT *rc);
// What lies at pt (client coordinates) within the node: 0 nothing of it,
// 1 the node itself, 2 a child, given in *child.
int NodeHitTest(HWND hwnd, const ACCNODE *node, POINT pt, ACCNODE *child);

// The texts of a node, Windows-1251, "" where it has none now. Each
// returns 0 when that node never has such a text (a card has no value).
#define ACC_TEXT_SIZE 256
int NodeName(const ACCNODE *node, char *out, int size);
int NodeValue(const ACCNODE *node, char *out, int size);
int NodeDescription(const ACCNODE *node, char *out, int size);

// access_text.cpp: the Russian words. A card's name as the table shows it
// ("туз червей"), and in the accusative ("взяли туза червей").
#define CARD_NAME_SIZE 32
void CardName(CardId card, char *out, int size);
void CardNameAccusative(CardId card, char *out, int size);
const char *PointsWord(int n);    // "очко", "очка", "очков" after the number n
const char *CardsWord(int n);     // "карта", "карты", "карт"
extern const char szFaceDown[];   // the name of every card lying face down
void SeatValueText(int seat, char *out, int size);   // the total as drawn, or ""
void SeatDescriptionText(int seat, char *out, int size);
// The status line: what the last command did. ComposeStatus writes the
// sentence for a command that changes the game (New game, Take, Pass,
// Open) and returns 1; for any other command it changes nothing and
// returns 0. ResetStatus gives the sentence of a table with no game.
const char *StatusText(void);
int ComposeStatus(WORD command);
void ResetStatus(void);

// access_events.cpp: what the events have told, which ForgetTable clears
// with the window.
void ForgetTable(void);

// accessible.cpp: the COM side, when a reader has asked for it. At each
// new deal the cards of the last one are disconnected: a reader that still
// holds one gets an error from it, never the new deal's card in its place.
void DropCardObjects(void);

#endif
