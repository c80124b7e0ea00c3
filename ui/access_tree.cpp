// The table as a tree of objects for a screen reader: the root (the
// client area), the four seats with their cards in play, the status line
// and the three play buttons; what each one is, where it lies, which is
// under a point, and its texts. All of it is read from TableState and
// Settings at the moment it is asked, so it says what the table shows then,
// and never more: a card lying face down is named szFaceDown and has no
// other text, a total not shown is "", and no card beyond those in play
// can be reached.
#include <stdio.h>
#include <string.h>
#include "engine/game.h"
#include "storage/settings.h"
#include "ui/access.h"

// Where each seat lies on the table, in client pixels: its first card and
// the step to each later one (as PaintTable lays them out, paint.cpp), and
// the rectangle that holds its five card places, its name and its total.
typedef struct tagSEATPLACE {
    int x, y;     // the first card's top-left corner
    int dx, dy;   // the step to each later card
    RECT rcSeat;
} SEATPLACE;

// By seat; slot 0 unused.
static const SEATPLACE SeatPlace[5] = {
    { 0, 0, 0, 0, { 0, 0, 0, 0 } },
    { 30, 100, 0, 30, { 4, 40, 106, 316 } },       // left: name and total over the column
    { 235, 20, 30, 0, { 110, 16, 430, 116 } },     // top: name and total left of the row
    { 530, 100, 0, 30, { 526, 40, 630, 316 } },    // right
    { 235, 330, 30, 0, { 110, 326, 630, 436 } },   // the human: the total line at the right
};
#define CARD_CX 71
#define CARD_CY 96

int TableDealt(void)
{
    return !TableState.bNewDeck;
}

static int CardsInPlay(int seat)
{
    if (!TableDealt())
        return 0;
    int n = TableState.nCards[seat];
    return n < 0 ? 0 : n > MAX_CARDS ? MAX_CARDS : n;
}

static int FaceShown(int seat)
{
    return seat == SEAT_HUMAN || TableState.bCardsOpen;
}

static void SetNode(ACCNODE *node, int nKind, int n, int position)
{
    node->nKind = nKind;
    node->n = n;
    node->position = position;
}

int NodeExists(const ACCNODE *node)
{
    switch (node->nKind) {
    case NODE_ROOT:
    case NODE_STATUS:
        return 1;
    case NODE_SEAT:
        return node->n >= SEAT_LEFT && node->n <= SEAT_HUMAN;
    case NODE_CARD:
        return node->n >= SEAT_LEFT && node->n <= SEAT_HUMAN && node->position >= 1 &&
               node->position <= CardsInPlay(node->n);
    case NODE_BUTTON:
        return node->n >= VS_TAKE && node->n <= VS_OPEN;
    }
    return 0;
}

int NodeChildCount(const ACCNODE *node)
{
    if (node->nKind == NODE_ROOT)
        return ROOT_CHILDREN;
    if (node->nKind == NODE_SEAT)
        return CardsInPlay(node->n);
    return 0;
}

int NodeChild(const ACCNODE *node, int index, ACCNODE *child)
{
    if (index < 1 || index > NodeChildCount(node))
        return 0;
    if (node->nKind == NODE_SEAT)
        SetNode(child, NODE_CARD, node->n, index);
    else if (index <= SEAT_HUMAN)
        SetNode(child, NODE_SEAT, index, 0);
    else if (index == CHILD_STATUS)
        SetNode(child, NODE_STATUS, 0, 0);
    else
        SetNode(child, NODE_BUTTON, index - CHILD_STATUS, 0);
    return 1;
}

// The root also knows every card by the id its events give it.
int NodeChildById(const ACCNODE *node, long id, ACCNODE *child)
{
    if (node->nKind == NODE_ROOT && id < 0) {
        long seat = -id / 10, position = -id % 10;
        if (seat < SEAT_LEFT || seat > SEAT_HUMAN)
            return 0;
        SetNode(child, NODE_CARD, (int)seat, (int)position);
        return NodeExists(child);
    }
    return id > 0 && id <= NodeChildCount(node) && NodeChild(node, (int)id, child);
}

int NodeParent(const ACCNODE *node, ACCNODE *parent)
{
    if (node->nKind == NODE_ROOT)
        return 0;
    if (node->nKind == NODE_CARD)
        SetNode(parent, NODE_SEAT, node->n, 0);
    else
        SetNode(parent, NODE_ROOT, 0, 0);
    return 1;
}

int NodeIndex(const ACCNODE *node)
{
    switch (node->nKind) {
    case NODE_SEAT:
        return node->n;
    case NODE_CARD:
        return node->position;
    case NODE_STATUS:
        return CHILD_STATUS;
    case NODE_BUTTON:
        return CHILD_BUTTON(node->n);
    }
    return 0;
}

long NodeEventId(const ACCNODE *node)
{
    if (node->nKind == NODE_CARD)
        return CARD_CHILD(node->n, node->position);
    return node->nKind == NODE_ROOT ? CHILDID_SELF : NodeIndex(node);
}

long NodeRole(const ACCNODE *node)
{
    switch (node->nKind) {
    case NODE_SEAT:
        return ROLE_SYSTEM_GROUPING;
    case NODE_CARD:
        return ROLE_SYSTEM_LISTITEM;
    case NODE_STATUS:
        return ROLE_SYSTEM_STATICTEXT;
    case NODE_BUTTON:
        return ROLE_SYSTEM_PUSHBUTTON;
    }
    return ROLE_SYSTEM_CLIENT;
}

// The main window keeps the keyboard only while no play button is enabled;
// then the human's seat is what has it, once there is a game.
DWORD NodeState(HWND hwnd, const ACCNODE *node)
{
    int bFocused = GetFocus() == hwnd;
    switch (node->nKind) {
    case NODE_ROOT:
        return STATE_SYSTEM_FOCUSABLE | (bFocused && !TableDealt() ? STATE_SYSTEM_FOCUSED : 0);
    case NODE_SEAT:
        if (!TableDealt())
            return STATE_SYSTEM_INVISIBLE;
        if (node->n != SEAT_HUMAN)
            return 0;
        return STATE_SYSTEM_FOCUSABLE | (bFocused ? STATE_SYSTEM_FOCUSED : 0);
    case NODE_CARD:
    case NODE_STATUS:
        return STATE_SYSTEM_READONLY;
    }
    return 0;
}

static RECT CardRect(int seat, int position)
{
    const SEATPLACE *p = &SeatPlace[seat];
    int x = p->x + p->dx * (position - 1), y = p->y + p->dy * (position - 1);
    RECT rc = { x, y, x + CARD_CX, y + CARD_CY };
    return rc;
}

int NodePlace(HWND hwnd, const ACCNODE *node, RECT *rc)
{
    switch (node->nKind) {
    case NODE_ROOT:
        return GetClientRect(hwnd, rc) != 0;
    case NODE_SEAT:
        *rc = SeatPlace[node->n].rcSeat;
        return 1;
    case NODE_CARD:
        *rc = CardRect(node->n, node->position);
        return 1;
    }
    return 0;
}

// A later card lies over the one before it: the last one under the point
// is the one seen there.
static int CardAt(int seat, POINT pt)
{
    for (int i = CardsInPlay(seat); i >= 1; i--) {
        RECT rc = CardRect(seat, i);
        if (PtInRect(&rc, pt))
            return i;
    }
    return 0;
}

static int SeatHitTest(int seat, POINT pt, ACCNODE *child)
{
    int position = CardAt(seat, pt);
    if (position != 0) {
        SetNode(child, NODE_CARD, seat, position);
        return 2;
    }
    return PtInRect(&SeatPlace[seat].rcSeat, pt) ? 1 : 0;
}

static int RootHitTest(HWND hwnd, POINT pt, ACCNODE *child)
{
    RECT rc;
    GetClientRect(hwnd, &rc);
    if (!PtInRect(&rc, pt))
        return 0;
    for (int id = VS_TAKE; id <= VS_OPEN; id++) {
        POINT ptButton = pt;
        ClientToScreen(hwnd, &ptButton);
        if (GetWindowRect(hButton[id], &rc) && PtInRect(&rc, ptButton)) {
            SetNode(child, NODE_BUTTON, id, 0);
            return 2;
        }
    }
    for (int seat = SEAT_LEFT; seat <= SEAT_HUMAN && TableDealt(); seat++) {
        // The seat, not its card: each object answers for its own children.
        if (SeatHitTest(seat, pt, child) != 0) {
            SetNode(child, NODE_SEAT, seat, 0);
            return 2;
        }
    }
    return 1;
}

int NodeHitTest(HWND hwnd, const ACCNODE *node, POINT pt, ACCNODE *child)
{
    RECT rc;
    switch (node->nKind) {
    case NODE_ROOT:
        return RootHitTest(hwnd, pt, child);
    case NODE_SEAT:
        return TableDealt() ? SeatHitTest(node->n, pt, child) : 0;
    case NODE_CARD:
        return NodePlace(hwnd, node, &rc) && PtInRect(&rc, pt) ? 1 : 0;
    }
    return 0;
}

int NodeName(const ACCNODE *node, char *out, int size)
{
    out[0] = '\0';
    switch (node->nKind) {
    case NODE_ROOT:
        snprintf(out, (size_t)size, "%s", szCaption);
        return 1;
    case NODE_SEAT:
        if (TableDealt())   // the names are drawn once there is a game
            snprintf(out, (size_t)size, "%.*s", NAME_SIZE - 1, Settings.szNames[node->n]);
        return 1;
    case NODE_CARD:
        if (!NodeExists(node))
            return 1;
        if (FaceShown(node->n))
            CardName(TableState.Hand[node->n][node->position], out, size);
        else
            snprintf(out, (size_t)size, "%s", szFaceDown);
        return 1;
    case NODE_STATUS:
        snprintf(out, (size_t)size, "%s", StatusText());
        return 1;
    }
    return 0;
}

int NodeValue(const ACCNODE *node, char *out, int size)
{
    out[0] = '\0';
    if (node->nKind != NODE_SEAT)
        return 0;
    SeatValueText(node->n, out, size);
    return 1;
}

int NodeDescription(const ACCNODE *node, char *out, int size)
{
    out[0] = '\0';
    if (node->nKind != NODE_SEAT)
        return 0;
    SeatDescriptionText(node->n, out, size);
    return 1;
}
