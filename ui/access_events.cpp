// What the table tells a screen reader as the game goes: after each
// command, an event for every object whose texts or children changed, so
// that a reader speaks the new card, the totals once shown, the faces
// turned and the status line's sentence. NotifyWinEvent costs next to
// nothing when no reader listens, and a reader that listens asks for the
// objects themselves (accessible.cpp): nothing here makes one.
#include <string.h>
#include "engine/game.h"
#include "storage/settings.h"
#include "ui/access.h"

#define SEAT_TEXT_SIZE 64   // a seat's value or description

// The table as the events last told it.
typedef struct tagTABLEVIEW {
    int bDealt;
    int nCards[5];   // by seat; slot 0 unused, as in every per-seat array
    char szCard[5][MAX_CARDS + 1][CARD_NAME_SIZE];
    char szName[5][NAME_SIZE];
    char szValue[5][SEAT_TEXT_SIZE];
    char szDescription[5][SEAT_TEXT_SIZE];
} TABLEVIEW;

static TABLEVIEW Told;   // all zero: no game, as a new window shows

static void LookAtTable(TABLEVIEW *view)
{
    memset(view, 0, sizeof *view);
    view->bDealt = TableDealt();
    for (int seat = SEAT_LEFT; seat <= SEAT_HUMAN; seat++) {
        ACCNODE node = { NODE_SEAT, seat, 0 };
        view->nCards[seat] = NodeChildCount(&node);
        NodeName(&node, view->szName[seat], NAME_SIZE);
        NodeValue(&node, view->szValue[seat], SEAT_TEXT_SIZE);
        NodeDescription(&node, view->szDescription[seat], SEAT_TEXT_SIZE);
        for (int i = 1; i <= view->nCards[seat]; i++) {
            ACCNODE card = { NODE_CARD, seat, i };
            NodeName(&card, view->szCard[seat][i], CARD_NAME_SIZE);
        }
    }
}

static void Tell(HWND hwnd, DWORD event, long id)
{
    NotifyWinEvent(event, hwnd, OBJID_CLIENT, id);
}

// The cards: those that went (all of the last deal at New game), those
// that came, and the faces turned among those that stayed.
static void TellCards(HWND hwnd, const TABLEVIEW *now, int bNewDeal)
{
    for (int seat = SEAT_LEFT; seat <= SEAT_HUMAN; seat++)
        for (int i = bNewDeal ? 1 : now->nCards[seat] + 1; i <= Told.nCards[seat]; i++)
            Tell(hwnd, EVENT_OBJECT_DESTROY, CARD_CHILD(seat, i));
    for (int seat = SEAT_LEFT; seat <= SEAT_HUMAN; seat++)
        for (int i = bNewDeal ? 1 : Told.nCards[seat] + 1; i <= now->nCards[seat]; i++)
            Tell(hwnd, EVENT_OBJECT_CREATE, CARD_CHILD(seat, i));
    for (int seat = SEAT_LEFT; seat <= SEAT_HUMAN && !bNewDeal; seat++)
        for (int i = 1; i <= now->nCards[seat] && i <= Told.nCards[seat]; i++)
            if (strcmp(now->szCard[seat][i], Told.szCard[seat][i]) != 0)
                Tell(hwnd, EVENT_OBJECT_NAMECHANGE, CARD_CHILD(seat, i));
}

static void TellSeats(HWND hwnd, const TABLEVIEW *now, int bNewDeal)
{
    for (int seat = SEAT_LEFT; seat <= SEAT_HUMAN; seat++) {
        if (now->bDealt != Told.bDealt)
            Tell(hwnd, now->bDealt ? EVENT_OBJECT_SHOW : EVENT_OBJECT_HIDE, seat);
        if (strcmp(now->szName[seat], Told.szName[seat]) != 0)
            Tell(hwnd, EVENT_OBJECT_NAMECHANGE, seat);
        if (bNewDeal || now->nCards[seat] != Told.nCards[seat])
            Tell(hwnd, EVENT_OBJECT_REORDER, seat);
        if (strcmp(now->szValue[seat], Told.szValue[seat]) != 0)
            Tell(hwnd, EVENT_OBJECT_VALUECHANGE, seat);
        if (strcmp(now->szDescription[seat], Told.szDescription[seat]) != 0)
            Tell(hwnd, EVENT_OBJECT_DESCRIPTIONCHANGE, seat);
    }
}

// After the command has changed the table and repainted it. A new deal
// makes new cards even where they are named as before, and the status
// line's sentence is told each time a command writes one, the same words
// again included: a reader speaks an alert, where a name change of an
// object without the focus it may keep to itself.
void TellTableChanged(HWND hwnd, WORD command)
{
    TABLEVIEW now;
    LookAtTable(&now);
    int bNewDeal = command == VS_NEWGAME;
    if (bNewDeal)
        DropCardObjects();
    TellCards(hwnd, &now, bNewDeal);
    TellSeats(hwnd, &now, bNewDeal);
    if (ComposeStatus(command)) {
        Tell(hwnd, EVENT_OBJECT_NAMECHANGE, CHILD_STATUS);
        Tell(hwnd, EVENT_SYSTEM_ALERT, CHILD_STATUS);
    }
    Told = now;
}

// The main window itself has the keyboard, no play button being enabled:
// what has it on the table is the human's seat. Not while Pass goes from
// its button to the open button, which is enabled by then.
void TellTableFocus(HWND hwnd)
{
    if (GetFocus() == hwnd && TableDealt() && !CanTake() && !CanPass() && !CanOpen())
        Tell(hwnd, EVENT_OBJECT_FOCUS, SEAT_HUMAN);
}

void ForgetTable(void)
{
    memset(&Told, 0, sizeof Told);
    ResetStatus();
}
