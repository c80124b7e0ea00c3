// The table as a screen reader reads it, in this process: the objects the
// main window gives for its client area at each moment of a game, every
// property of every card lying face down, the 36 cards by name, the counts'
// Russian forms, places, hit tests and navigation, the focus, the events
// each command sends, the objects of a deal that is gone, and which objects
// the window answers for at all.
#include "tests/ui/ui_fixture.h"
#include <oleacc.h>
#include <stdio.h>
#include <string.h>
#include <fstream>
#include <set>
#include <string>
#include <vector>
#include "engine/game.h"
#include "storage/settings.h"
#include "tests/common/card_names.h"
#include "ui/access.h"

namespace {

// An object held for the length of a scope.
struct Held {
    // The one reference this holder owns, or NULL when it holds nothing. It is given back in
    // Reset, which the destructor calls too.
    IAccessible *p = NULL;
    Held()
    {}
    // Takes over the caller's reference without an AddRef, so a pointer may be given to one holder
    // and must not be released by hand afterwards.
    explicit Held(IAccessible *acc) : p(acc)
    {}
    // A copy would leave two holders releasing the same single reference.
    Held(const Held &) = delete;
    Held &operator=(const Held &) = delete;
    ~Held()
    {
        Reset(NULL);
    }
    // Gives up the old object and adopts the new one, again without an AddRef. In a walk such as
    // at.Reset(AccOf(&v)) the argument is worked out first, so the next object is already held
    // when the previous one goes.
    void Reset(IAccessible *acc)
    {
        if (p != NULL)
            p->Release();
        p = acc;
    }
    IAccessible *operator->() const
    {
        return p;
    }
};

// Makes the child argument that the IAccessible methods take by value. A VT_I4 VARIANT owns
// nothing, so no caller has to clear it.
VARIANT Child(long id)
{
    VARIANT v;
    V_VT(&v) = VT_I4;
    V_I4(&v) = id;
    return v;
}

// The object a VARIANT names (VT_DISPATCH), its reference taken over.
IAccessible *AccOf(VARIANT *v)
{
    IAccessible *acc = NULL;
    // The interface is asked for before VariantClear drops the VARIANT's reference; the other way
    // round the object could be gone before it was queried. A VT_I4 or VT_EMPTY answer comes out
    // as NULL, which is how the tests see that no object was named.
    if (V_VT(v) == VT_DISPATCH && V_DISPATCH(v) != NULL)
        V_DISPATCH(v)->QueryInterface(IID_IAccessible, (void **)&acc);
    VariantClear(v);
    return acc;
}

// The same taking over for methods that return a bare IDispatch: the caller's reference is spent
// here and an IAccessible one returned. NULL passes through, so the result of a failed call can be
// handed in unchecked.
IAccessible *AccOf(IDispatch *d)
{
    IAccessible *acc = NULL;
    if (d != NULL) {
        d->QueryInterface(IID_IAccessible, (void **)&acc);
        d->Release();
    }
    return acc;
}

// Serves the failure messages, which are narrow streams. The length -1 makes the conversion
// include the closing zero, so out ends as a proper string; the buffer has room for 1023 bytes of
// text.
std::string Utf8(const std::wstring &w)
{
    char out[1024] = "";
    WideCharToMultiByte(CP_UTF8, 0, w.c_str(), -1, out, sizeof out, NULL, NULL);
    return out;
}

// A text property as the reader gets it: its result and its text.
struct Text {
    HRESULT hr;
    std::wstring text;
};

// The signature shared by the name, value, description, help, shortcut and default action getters,
// so one helper and one loop can serve them. get_accHelpTopic has other parameters and has to be
// called on its own.
typedef HRESULT (STDMETHODCALLTYPE IAccessible::*TEXTMETHOD)(VARIANT, BSTR *);

// Keeps the HRESULT beside the text because an empty string alone does not tell "there is none"
// (S_FALSE) from an error. The BSTR belongs to the caller, so it is copied and freed here; a NULL
// one leaves the text empty.
Text GetText(IAccessible *acc, TEXTMETHOD method, long id = CHILDID_SELF)
{
    BSTR b = NULL;
    Text t;
    t.hr = (acc->*method)(Child(id), &b);
    if (b != NULL) {
        t.text = b;
        SysFreeString(b);
    }
    return t;
}

// Drops the result code, so a failed call and an empty name both read as L"". A test that must
// tell them apart uses GetText and looks at hr.
std::wstring Name(IAccessible *acc, long id = CHILDID_SELF)
{
    return GetText(acc, &IAccessible::get_accName, id).text;
}

std::wstring Value(IAccessible *acc, long id = CHILDID_SELF)
{
    return GetText(acc, &IAccessible::get_accValue, id).text;
}

// Role and state come back through a VARIANT in the same way, so one helper reads both. A failed
// call or an answer that is not VT_I4 gives -1, which the tests use as the sign of "no such
// object"; as a state, -1 has every bit set.
long IntProperty(IAccessible *acc, bool bState, long id = CHILDID_SELF)
{
    VARIANT v;
    VariantInit(&v);
    HRESULT hr = bState ? acc->get_accState(Child(id), &v) : acc->get_accRole(Child(id), &v);
    long n = SUCCEEDED(hr) && V_VT(&v) == VT_I4 ? V_I4(&v) : -1;
    VariantClear(&v);
    return n;
}

long Role(IAccessible *acc, long id = CHILDID_SELF)
{
    return IntProperty(acc, false, id);
}

long State(IAccessible *acc, long id = CHILDID_SELF)
{
    return IntProperty(acc, true, id);
}

long ChildCount(IAccessible *acc)
{
    // Starts at -1 so that a call which writes nothing is not mistaken for an object with no
    // children.
    LONG n = -1;
    acc->get_accChildCount(&n);
    return n;
}

// Returns a reference the caller must release, mostly by wrapping it in Held. NULL covers both a
// failed call and a success that gives no object, since AccOf passes NULL on.
IAccessible *ChildObject(IAccessible *acc, long id)
{
    IDispatch *d = NULL;
    if (FAILED(acc->get_accChild(Child(id), &d)))
        return NULL;
    return AccOf(d);
}

// COM promises a stable pointer for IUnknown alone; two other interface pointers may differ and
// still belong to one object. So both sides are taken to IUnknown before comparing. Two NULLs do
// not count as the same, which keeps a pair of failed lookups from passing as a match.
bool Same(IUnknown *a, IUnknown *b)
{
    if (a == NULL || b == NULL)
        return false;
    IUnknown *ua = NULL, *ub = NULL;
    a->QueryInterface(IID_IUnknown, (void **)&ua);
    b->QueryInterface(IID_IUnknown, (void **)&ub);
    bool same = ua != NULL && ua == ub;
    if (ua != NULL)
        ua->Release();
    if (ub != NULL)
        ub->Release();
    return same;
}

// Turns the left, top, width and height of accLocation into a RECT with right and bottom, in
// screen coordinates, ready for EqualRect and IntersectRect. A caller that expects a failure
// passes phr and reads the result there.
RECT Location(IAccessible *acc, long id = CHILDID_SELF, HRESULT *phr = NULL)
{
    LONG x = 0, y = 0, w = 0, h = 0;
    HRESULT hr = acc->accLocation(&x, &y, &w, &h, Child(id));
    if (phr != NULL)
        *phr = hr;
    RECT rc = { x, y, x + w, y + h };
    return rc;
}

// A card id is suit times 1000 plus rank: 2006 gives row 2, entry 6, the jack of clubs, and 4002
// gives row 4, entry 2, the seven of hearts.
const wchar_t *TestName(CardId card)
{
    return szTestCardName[card / 1000][card % 1000];
}

// Entry 0 is a filler so that a seat number, 1 to 4, indexes the array directly. The button names
// below do the same for the command ids VS_TAKE to VS_OPEN.
const wchar_t *const kDefaultNames[5] = { L"", L"Гурвон", L"Мелитак", L"Тарвиль", L"Игрок" };
const wchar_t *const kButtonNames[4] = { L"", L"Взять еще", L"Передать ход", L"Открыть карты" };

class AccessTest : public UiTest {
  protected:
    void SetUp() override
    {
        UiTest::SetUp();
        CoInitialize(NULL);
    }
    // COM is closed last, so that whatever the base class still takes down is released while COM
    // is initialised.
    void TearDown() override
    {
        UiTest::TearDown();
        CoUninitialize();
    }

    void Start()
    {
        UseSkin("skin_full.dll");
        CreateWindowNow();
    }

    // What a reader gets from AccessibleObjectFromWindow.
    IAccessible *Root()
    {
        // Asks by way of the system call and not the table's own code, so the window's answer to
        // WM_GETOBJECT is tested along with the object. The check is an EXPECT because ASSERT
        // needs a function returning void; on failure the caller gets NULL and has to test for it.
        IAccessible *acc = NULL;
        EXPECT_EQ(AccessibleObjectFromWindow(hwnd, OBJID_CLIENT, IID_IAccessible, (void **)&acc),
                  S_OK);
        return acc;
    }

    // Card i of a seat as a reader walks to it: root, seat, card.
    IAccessible *Card(IAccessible *root, int seat, int i)
    {
        // The seat is held just for the lookup; the card comes back with a reference of its own,
        // which the caller must release.
        Held s(ChildObject(root, seat));
        return s.p != NULL ? ChildObject(s.p, i) : NULL;
    }

    // Accessible places are in screen coordinates while the table is laid out in client ones, so
    // the tests add this point to each expected place.
    POINT ClientOrigin()
    {
        POINT pt = { 0, 0 };
        ClientToScreen(hwnd, &pt);
        return pt;
    }
};

// ---- the tree at each moment of a game ----

struct Moment {
    const char *name;
    std::vector<int> commands;   // Open's result box answered No
    // Indexed by seat, like values below; entry 0 belongs to no seat and is not read.
    int nCards[5];
    const wchar_t *values[5];
    const wchar_t *turn;   // the human seat's description
    const wchar_t *status;
};

// The deal of TEST_DEAL_SECOND: the human holds 2006, 4004, 4002, 3007,
// 2007; after Pass the computers stand at 19 (2 cards), 21 (3) and 21 (3).
// clang-format off
const Moment kMoments[] = {
    { "BeforeTheFirstDeal", {}, { 0, 0, 0, 0, 0 }, { L"", L"", L"", L"", L"" }, L"",
      L"На столе пусто. Новая игра — клавиша F2." },
    { "Dealt", { VS_NEWGAME }, { 0, 2, 2, 2, 2 },
      { L"", L"", L"", L"", L"Количество ваших очков: 11" }, L"ваш ход",
      L"Новая игра. У вас валет треф и девятка червей, 11 очков." },
    { "TakenOnce", { VS_NEWGAME, VS_TAKE }, { 0, 2, 2, 2, 3 },
      { L"", L"", L"", L"", L"Количество ваших очков: 18" }, L"ваш ход",
      L"Вы взяли семёрку червей: 18 очков." },
    { "TakenTo21", { VS_NEWGAME, VS_TAKE, VS_TAKE }, { 0, 2, 2, 2, 4 },
      { L"", L"", L"", L"", L"Количество ваших очков: 21" }, L"ваш ход",
      L"Вы взяли даму бубен: 21 очко." },
    { "TakenTheFifth", { VS_NEWGAME, VS_TAKE, VS_TAKE, VS_TAKE }, { 0, 2, 2, 2, 5 },
      { L"", L"", L"", L"", L"Количество ваших очков: 24" }, L"ваш ход",
      L"Вы взяли даму треф: 24 очка, перебор. Больше брать нельзя." },
    { "Passed", { VS_NEWGAME, VS_TAKE, VS_PASS }, { 0, 2, 3, 3, 3 },
      { L"", L"У меня 19", L"Очко !!!", L"Очко !!!", L"Количество ваших очков: 18" },
      L"ход передан",
      L"Ход передан. Гурвон: 2 карты, 19 очков; Мелитак: 3 карты, 21 очко; Тарвиль: 3 карты, 21 очко." },
    { "OpenedLost", { VS_NEWGAME, VS_TAKE, VS_PASS, VS_OPEN }, { 0, 2, 3, 3, 3 },
      { L"", L"У меня 19", L"Очко !!!", L"Очко !!!", L"Количество ваших очков: 18" }, L"",
      L"Карты открыты. Вы проиграли." },
    { "OpenedWon", { VS_NEWGAME, VS_TAKE, VS_TAKE, VS_PASS, VS_OPEN }, { 0, 2, 3, 3, 4 },
      { L"", L"У меня 19", L"Очко !!!", L"Очко !!!", L"Количество ваших очков: 21" }, L"",
      L"Карты открыты. Вы выиграли." },
    { "DealtAgain", { VS_NEWGAME, VS_TAKE, VS_PASS, VS_OPEN, VS_NEWGAME }, { 0, 2, 2, 2, 2 },
      { L"", L"", L"", L"", L"Количество ваших очков: 11" }, L"ваш ход",
      L"Новая игра. У вас валет треф и девятка червей, 11 очков." },
};
// clang-format on

void PrintTo(const Moment &m, std::ostream *os)
{
    *os << m.name;
}

class AccessMomentTest : public AccessTest, public ::testing::WithParamInterface<Moment> {};

// Plays one row of kMoments and then walks the tree from the root as a reader would, comparing it
// with the row for texts and counts, and with TableState and ButtonEnabled for card names and
// button states.
TEST_P(AccessMomentTest, TheTreeSaysWhatTheTableShows)
{
    const Moment &m = GetParam();
    Start();
    Play(m.commands);
    Held root(Root());
    ASSERT_NE(root.p, (IAccessible *)NULL);
    EXPECT_EQ(Role(root.p), ROLE_SYSTEM_CLIENT);
    EXPECT_EQ(Name(root.p), L"Вессарина");
    // Four seats, the status line and three buttons. The count is the same before the first deal,
    // when the seats are there but empty, unnamed and marked invisible.
    ASSERT_EQ(ChildCount(root.p), 8);
    // The one row without commands is the table before a deal; the seats' names and visibility
    // hang on this.
    bool bDealt = !m.commands.empty();
    for (int seat = 1; seat <= 4; seat++) {
        SCOPED_TRACE("seat " + std::to_string(seat));
        Held s(ChildObject(root.p, seat));
        ASSERT_NE(s.p, (IAccessible *)NULL);
        EXPECT_EQ(Role(s.p), ROLE_SYSTEM_GROUPING);
        EXPECT_EQ(Name(s.p), bDealt ? kDefaultNames[seat] : L"") << Utf8(Name(s.p));
        EXPECT_EQ(Value(s.p), m.values[seat]) << Utf8(Value(s.p));
        std::wstring turn = GetText(s.p, &IAccessible::get_accDescription).text;
        EXPECT_EQ(turn, seat == 4 ? m.turn : L"") << Utf8(turn);
        EXPECT_EQ((State(s.p) & STATE_SYSTEM_INVISIBLE) != 0, !bDealt);
        ASSERT_EQ(ChildCount(s.p), m.nCards[seat]);
        // The human's own cards are readable from the deal on, the computers' cards once the table
        // is open. The flag is read from the game, so a row does not have to say which it is.
        bool bFace = seat == 4 || TableState.bCardsOpen;
        for (int i = 1; i <= m.nCards[seat]; i++) {
            Held card(ChildObject(s.p, i));
            ASSERT_NE(card.p, (IAccessible *)NULL) << "card " << i;
            EXPECT_EQ(Role(card.p), ROLE_SYSTEM_LISTITEM);
            EXPECT_EQ(State(card.p), STATE_SYSTEM_READONLY);
            // The expected name is looked up in the hand the game holds, so the rows need no card
            // lists. A card shown too early or hidden too long fails here.
            std::wstring want = bFace ? TestName(TableState.Hand[seat][i]) : szTestFaceDown;
            EXPECT_EQ(Name(card.p), want) << "card " << i << ": " << Utf8(Name(card.p));
        }
    }
    Held status(ChildObject(root.p, CHILD_STATUS));
    ASSERT_NE(status.p, (IAccessible *)NULL);
    EXPECT_EQ(Role(status.p), ROLE_SYSTEM_STATICTEXT);
    EXPECT_EQ(Name(status.p), m.status) << Utf8(Name(status.p));
    for (int id = VS_TAKE; id <= VS_OPEN; id++) {
        Held button(ChildObject(root.p, CHILD_BUTTON(id)));
        ASSERT_NE(button.p, (IAccessible *)NULL) << "button " << id;
        EXPECT_EQ(Name(button.p), kButtonNames[id]);
        // Just the unavailable bit is compared. The rest of a button's state comes from the
        // system's own object and may vary, for instance with the focus.
        EXPECT_EQ((State(button.p) & STATE_SYSTEM_UNAVAILABLE) == 0, ButtonEnabled(id))
            << "button " << id;
    }
}

INSTANTIATE_TEST_SUITE_P(Moments, AccessMomentTest, ::testing::ValuesIn(kMoments),
                         [](const ::testing::TestParamInfo<Moment> &test) {
                             // The test framework takes this as part of the test's name, so it
                             // must be unique and hold no spaces or punctuation. That is why the
                             // moments are named in one word.
                             return std::string(test.param.name);
                         });

// ---- never more than a sighted player sees ----

// Every property a reader can ask of a card lying face down, each way it can
// be asked: of the card, of its seat by its index, of the root by its id.
TEST_F(AccessTest, ACardLyingFaceDownSaysNothingButThat)
{
    Start();
    Play({ VS_NEWGAME, VS_TAKE, VS_PASS });
    Held root(Root());
    // Counts the cards that were really examined, so that loops which find no cards cannot pass in
    // silence.
    int nChecked = 0;
    for (int seat = SEAT_LEFT; seat <= SEAT_RIGHT; seat++) {
        Held s(ChildObject(root.p, seat));
        for (int i = 1; i <= TableState.nCards[seat]; i++) {
            SCOPED_TRACE("seat " + std::to_string(seat) + " card " + std::to_string(i));
            Held card(ChildObject(s.p, i));
            ASSERT_NE(card.p, (IAccessible *)NULL);
            // Three addresses of one card. The root's id packs seat and position into a negative
            // number, so the third card of seat 2 is -23. The pointers are borrowed from the
            // holders above and are not released here.
            struct {
                IAccessible *acc;
                long id;
            } ways[] = { { card.p, CHILDID_SELF }, { s.p, i }, { root.p, CARD_CHILD(seat, i) } };
            for (auto way : ways) {
                Text name = GetText(way.acc, &IAccessible::get_accName, way.id);
                EXPECT_EQ(name.hr, S_OK);
                EXPECT_EQ(name.text, szTestFaceDown) << Utf8(name.text);
                // A hidden card must refuse these outright: an empty but successful answer would
                // fail as well, since the result code is checked beside the text.
                TEXTMETHOD others[] = { &IAccessible::get_accValue,
                                        &IAccessible::get_accDescription, &IAccessible::get_accHelp,
                                        &IAccessible::get_accKeyboardShortcut,
                                        &IAccessible::get_accDefaultAction };
                for (TEXTMETHOD method : others) {
                    Text t = GetText(way.acc, method, way.id);
                    EXPECT_EQ(t.hr, DISP_E_MEMBERNOTFOUND) << Utf8(t.text);
                    EXPECT_EQ(t.text, L"");
                }
                BSTR file = NULL;
                // Starts at a value other than 0, so the check below proves that the refusing call
                // cleared it.
                LONG topic = 7;
                EXPECT_EQ(way.acc->get_accHelpTopic(&file, Child(way.id), &topic),
                          DISP_E_MEMBERNOTFOUND);
                EXPECT_EQ(file, (BSTR)NULL);
                EXPECT_EQ(topic, 0);
                EXPECT_EQ(Role(way.acc, way.id), ROLE_SYSTEM_LISTITEM);
                EXPECT_EQ(State(way.acc, way.id), STATE_SYSTEM_READONLY);
                EXPECT_EQ(way.acc->accDoDefaultAction(Child(way.id)), DISP_E_MEMBERNOTFOUND);
                EXPECT_EQ(way.acc->accSelect(SELFLAG_TAKEFOCUS, Child(way.id)),
                          DISP_E_MEMBERNOTFOUND);
            }
            // A card is a leaf. With no children and no selection there is no further object
            // through which its face could be reached.
            EXPECT_EQ(ChildCount(card.p), 0);
            EXPECT_EQ(ChildObject(card.p, 1), (IAccessible *)NULL);
            VARIANT v;
            VariantInit(&v);
            EXPECT_EQ(card->get_accSelection(&v), DISP_E_MEMBERNOTFOUND);
            nChecked++;
        }
    }
    // After Take and Pass the left seat has stood on 2 cards and the other two computers hold 3
    // each: 2 + 3 + 3 = 8.
    EXPECT_EQ(nChecked, 8);
}

// No id reaches a card that is not in play: the deck's order is nowhere.
TEST_F(AccessTest, NoCardBeyondThoseInPlayCanBeReached)
{
    Start();
    Play({ VS_NEWGAME, VS_TAKE, VS_PASS });
    Held root(Root());
    for (int seat = SEAT_LEFT; seat <= SEAT_HUMAN; seat++) {
        Held s(ChildObject(root.p, seat));
        int n = TableState.nCards[seat];
        // Positions run from 0 to 9, past both ends of a hand. The cards to come already lie in
        // TableState.Hand, so a lookup bounded by the array and not by nCards would give away what
        // is dealt next.
        for (int i = 0; i <= 9; i++) {
            bool bInPlay = i >= 1 && i <= n;
            SCOPED_TRACE("seat " + std::to_string(seat) + " position " + std::to_string(i));
            IDispatch *d = NULL;
            EXPECT_EQ(SUCCEEDED(s->get_accChild(Child(i), &d)), bInPlay);
            Held byIndex(AccOf(d));
            // AccOf has used up the reference in d, so it is emptied before the second lookup. If
            // that one fails without writing, a stale pointer would otherwise be released again.
            d = NULL;
            EXPECT_EQ(SUCCEEDED(root->get_accChild(Child(CARD_CHILD(seat, i)), &d)), bInPlay);
            Held byId(AccOf(d));
            if (bInPlay) {
                EXPECT_TRUE(Same(byIndex.p, byId.p)) << "the same card both ways";
            }
            if (i != CHILDID_SELF) {   // 0 is the seat itself
                Text name = GetText(s.p, &IAccessible::get_accName, i);
                EXPECT_EQ(name.hr == S_OK, bInPlay);
            }
            // Nor by the root's id for it, asking the root itself.
            Text name = GetText(root.p, &IAccessible::get_accName, CARD_CHILD(seat, i));
            // The root must refuse with this exact code. A card that is not in play is then
            // answered like an id that means nothing, and the result gives no hint that a card is
            // waiting there.
            EXPECT_EQ(name.hr, bInPlay ? S_OK : E_INVALIDARG);
            EXPECT_EQ(Role(root.p, CARD_CHILD(seat, i)), bInPlay ? ROLE_SYSTEM_LISTITEM : -1);
        }
    }
    // Ids that fit no child: 9 is one past the eight children, -51 and -55 would be cards of a
    // fifth seat, -9 a card of a seat 0, and 0x7FFFFFFF is the largest LONG. The out pointer must
    // stay NULL with the error.
    for (long id : { -1L, -9L, -50L, -51L, -55L, -100L, 9L, 0x7FFFFFFFL }) {
        IDispatch *d = NULL;
        EXPECT_EQ(root->get_accChild(Child(id), &d), E_INVALIDARG) << id;
        EXPECT_EQ(d, (IDispatch *)NULL);
    }
}

// ---- the Russian words ----

struct CardCase {
    int suit, rank;
};

// Suits 1 to 4 by ranks 1 to 9 give 36 cases, one test each.
std::vector<CardCase> AllCards()
{
    std::vector<CardCase> cards;
    for (int suit = 1; suit <= 4; suit++)
        for (int rank = 1; rank <= 9; rank++)
            cards.push_back({ suit, rank });
    return cards;
}

// Found by the test framework through the argument's namespace, so it must stay in the same one as
// CardCase. Suit 2 with rank 6 prints as 2006, the id used elsewhere.
void PrintTo(const CardCase &c, std::ostream *os)
{
    *os << c.suit * 1000 + c.rank;
}

class AccessCardTest : public AccessTest, public ::testing::WithParamInterface<CardCase> {};

// Named as it shows, and as one takes it: the deal's third card is made
// this one before Take.
TEST_P(AccessCardTest, NamedInRussianShownAndTaken)
{
    CardId card = GetParam().suit * 1000 + GetParam().rank;
    Start();
    Command(VS_NEWGAME);
    // The hand is changed after the deal has been told, so a name remembered from the deal would
    // fail: it has to come from the table as it stands when asked. The same card may now be in
    // play twice, which does not matter here.
    TableState.Hand[SEAT_HUMAN][1] = card;
    Held root(Root());
    Held first(Card(root.p, SEAT_HUMAN, 1));
    EXPECT_EQ(Name(first.p), TestName(card)) << Utf8(Name(first.p));
    // The human holds two cards, so Take turns to position 3, and writing there beforehand decides
    // which card is taken.
    TableState.Hand[SEAT_HUMAN][3] = card;
    Command(VS_TAKE);
    Held status(ChildObject(root.p, CHILD_STATUS));
    std::wstring said = Name(status.p);
    std::wstring want =
        std::wstring(L"Вы взяли ") + szTestCardTaken[card / 1000][card % 1000] + L": ";
    // Compares the beginning of the sentence alone, through the colon, because the total after it
    // differs from card to card. The card stands in the accusative here, hence a second table of
    // words: "семёрка" is shown, "семёрку" is taken.
    EXPECT_EQ(said.compare(0, want.size(), want), 0) << Utf8(said);
}

INSTANTIATE_TEST_SUITE_P(AllCards, AccessCardTest, ::testing::ValuesIn(AllCards()),
                         [](const ::testing::TestParamInfo<CardCase> &test) {
                             return std::to_string(test.param.suit * 1000 + test.param.rank);
                         });

// The last digit picks the form: 1 takes the singular, 2 to 4 the second form, the rest the third.
// The last two digits from 11 to 14 override that, so 21 gives "очко" but 11 and 111 give "очков".
// The cases sit on both sides of those borders, and 0 goes with the third form.
TEST(AccessWordsTest, CountsTakeTheirRussianForms)
{
    // clang-format off
    struct { int n; const char *points, *cards; } cases[] = {
        { 1, "очко", "карта" },    { 2, "очка", "карты" },    { 4, "очка", "карты" },
        { 5, "очков", "карт" },    { 11, "очков", "карт" },   { 12, "очков", "карт" },
        { 14, "очков", "карт" },   { 20, "очков", "карт" },   { 21, "очко", "карта" },
        { 22, "очка", "карты" },   { 24, "очка", "карты" },   { 25, "очков", "карт" },
        { 31, "очко", "карта" },   { 32, "очка", "карты" },   { 111, "очков", "карт" },
        { 0, "очков", "карт" },
    };
    // clang-format on
    for (auto c : cases) {
        EXPECT_STREQ(PointsWord(c.n), c.points) << c.n;
        EXPECT_STREQ(CardsWord(c.n), c.cards) << c.n;
    }
}

// A seat without a name is called by its place in the sentence of Pass,
// and the names the player gave, whatever letters of 1251 they hold, are
// the seats' names as they are on the table.
TEST_F(AccessTest, NamesAreTheTablesAndAnEmptyOneIsCalledByItsPlace)
{
    Start();
    strcpy(Settings.szNames[SEAT_TOP], "");
    strcpy(Settings.szNames[SEAT_RIGHT], "Пётр №1 «Ёж»");
    Play({ VS_NEWGAME, VS_PASS });
    Held root(Root());
    Held top(ChildObject(root.p, SEAT_TOP)), right(ChildObject(root.p, SEAT_RIGHT));
    // S_FALSE is the success code for "there is no name". The seat keeps its empty name even
    // though the sentence of Pass, checked below, has to call it something.
    EXPECT_EQ(GetText(top.p, &IAccessible::get_accName).hr, S_FALSE);
    EXPECT_EQ(Name(right.p), L"Пётр №1 «Ёж»");
    Held status(ChildObject(root.p, CHILD_STATUS));
    EXPECT_EQ(Name(status.p), L"Ход передан. Гурвон: 2 карты, 19 очков; соперник сверху: 3 "
                              L"карты, 21 очко; Пётр №1 «Ёж»: 3 карты, 21 очко.")
        << Utf8(Name(status.p));
}

// ---- places, hit tests and navigation ----

TEST_F(AccessTest, PlacesAndHitTestsFollowTheTable)
{
    Start();
    Play({ VS_NEWGAME, VS_TAKE, VS_PASS });
    Held root(Root());
    POINT o = ClientOrigin();
    RECT rcClient;
    GetClientRect(hwnd, &rcClient);
    // The client rectangle starts at 0, 0; moved by the origin it becomes the screen rectangle the
    // root is expected to report.
    OffsetRect(&rcClient, o.x, o.y);
    RECT rc = Location(root.p);
    EXPECT_TRUE(EqualRect(&rc, &rcClient));
    // Top left corner of each seat's first card in client pixels, entry 0 being unused. Later
    // cards follow in steps of 30, downwards at the two sides and to the right at the top and
    // bottom. The human's third card thus starts at 235 + 60 = 295, 330 and ends at 366, 426.
    const POINT first[5] = { { 0, 0 }, { 30, 100 }, { 235, 20 }, { 530, 100 }, { 235, 330 } };
    for (int seat = 1; seat <= 4; seat++) {
        Held s(ChildObject(root.p, seat));
        bool bColumn = seat == SEAT_LEFT || seat == SEAT_RIGHT;
        int n = TableState.nCards[seat];
        for (int i = 1; i <= n; i++) {
            SCOPED_TRACE("seat " + std::to_string(seat) + " card " + std::to_string(i));
            Held card(ChildObject(s.p, i));
            int x = o.x + first[seat].x + (bColumn ? 0 : 30 * (i - 1));
            int y = o.y + first[seat].y + (bColumn ? 30 * (i - 1) : 0);
            RECT want = { x, y, x + 71, y + 96 }, got = Location(card.p);
            EXPECT_TRUE(EqualRect(&got, &want)) << got.left << "," << got.top;
            RECT inSeat = Location(s.p);
            RECT both;
            // The intersection equals the card's rectangle just when the whole card lies inside
            // the seat. Touching or overlapping the seat would not be enough.
            EXPECT_TRUE(IntersectRect(&both, &inSeat, &got) && EqualRect(&both, &got))
                << "the card lies within its seat";
            // The strip of an earlier card that the next leaves in sight.
            POINT pt = { x + (i == n || bColumn ? 35 : 15), y + (i == n || !bColumn ? 48 : 15) };
            VARIANT v;
            VariantInit(&v);
            // The human's first card is probed at client point 250, 378, 15 pixels in, because the
            // second card begins at 265. Its own middle, at 270, belongs to the card lying on top,
            // so a hit test that ignored the overlap would fail.
            EXPECT_EQ(s->accHitTest(pt.x, pt.y, &v), S_OK);
            Held hit(AccOf(&v));
            EXPECT_TRUE(Same(hit.p, card.p));
            VariantInit(&v);
            // A hit test goes down one level at a time: the root names its direct child, the seat
            // names the card, and the card, having nothing below it, answers CHILDID_SELF for
            // itself.
            EXPECT_EQ(root->accHitTest(pt.x, pt.y, &v), S_OK);
            Held atRoot(AccOf(&v));
            EXPECT_TRUE(Same(atRoot.p, s.p)) << "the root answers with the seat";
            VariantInit(&v);
            EXPECT_EQ(card->accHitTest(pt.x, pt.y, &v), S_OK);
            EXPECT_EQ(V_VT(&v), VT_I4);
            EXPECT_EQ(V_I4(&v), CHILDID_SELF);
        }
    }
    for (int id = VS_TAKE; id <= VS_OPEN; id++) {
        RECT rcButton;
        GetWindowRect(hButton[id], &rcButton);
        VARIANT v;
        VariantInit(&v);
        // The button's place is taken from its real window, so this follows the buttons wherever
        // they are laid out.
        EXPECT_EQ(root->accHitTest((rcButton.left + rcButton.right) / 2,
                                   (rcButton.top + rcButton.bottom) / 2, &v),
                  S_OK);
        Held button(AccOf(&v));
        ASSERT_NE(button.p, (IAccessible *)NULL) << "button " << id;
        EXPECT_EQ(Name(button.p), kButtonNames[id]);
    }
    // The bare green between the pictures and the buttons; and outside.
    VARIANT v;
    VariantInit(&v);
    // A point inside an object but on none of its children is answered with the object itself. A
    // point outside is S_FALSE with an empty VARIANT, so a reader cannot take it for the table.
    EXPECT_EQ(root->accHitTest(o.x + 320, o.y + 232, &v), S_OK);
    EXPECT_EQ(V_VT(&v), VT_I4);
    EXPECT_EQ(V_I4(&v), CHILDID_SELF);
    VariantInit(&v);
    EXPECT_EQ(root->accHitTest(o.x - 50, o.y - 50, &v), S_FALSE);
    EXPECT_EQ(V_VT(&v), VT_EMPTY);
    Held status(ChildObject(root.p, CHILD_STATUS));
    HRESULT hr = S_OK;
    Location(status.p, CHILDID_SELF, &hr);
    EXPECT_EQ(hr, DISP_E_MEMBERNOTFOUND) << "the status line is drawn nowhere";
}

// The order of the root's children and of a seat's cards, both ways, and
// the parents back up.
TEST_F(AccessTest, NavigationGoesThroughTheChildrenInOrder)
{
    Start();
    Play({ VS_NEWGAME, VS_TAKE });
    Held root(Root());
    std::vector<std::wstring> names;
    VARIANT v;
    VariantInit(&v);
    // Walks the four seats and the status line by NAVDIR_NEXT, collecting names. The step from the
    // fifth is still taken before the loop ends, so at is left on the first button. A walk that
    // breaks off earlier ends with NULL and fails on the count.
    EXPECT_EQ(root->accNavigate(NAVDIR_FIRSTCHILD, Child(CHILDID_SELF), &v), S_OK);
    Held at(AccOf(&v));
    while (at.p != NULL) {
        names.push_back(Name(at.p));
        IDispatch *parent = NULL;
        EXPECT_EQ(at->get_accParent(&parent), S_OK);
        Held up(AccOf(parent));
        if (names.size() <= 5) {   // the buttons' objects are the system's
            EXPECT_TRUE(Same(up.p, root.p)) << Utf8(names.back());
        }
        VariantInit(&v);
        HRESULT hr = at->accNavigate(NAVDIR_NEXT, Child(CHILDID_SELF), &v);
        at.Reset(AccOf(&v));
        if (names.size() == 5) {
            EXPECT_EQ(hr, S_OK);
        }
        if (names.size() >= 5)
            break;   // on from the status line: the first button
    }
    ASSERT_EQ(names.size(), 5u);
    EXPECT_EQ(names[0], L"Гурвон");
    EXPECT_EQ(names[3], L"Игрок");
    EXPECT_EQ(Name(at.p), kButtonNames[VS_TAKE]);
    VariantInit(&v);
    EXPECT_EQ(root->accNavigate(NAVDIR_LASTCHILD, Child(CHILDID_SELF), &v), S_OK);
    Held last(AccOf(&v));
    EXPECT_EQ(Name(last.p), kButtonNames[VS_OPEN]);
    // By a child id of the root, and back from the first.
    VariantInit(&v);
    // The start may also be a child id of the object asked, so the neighbour after child 1 is
    // found without first getting an object for that child.
    EXPECT_EQ(root->accNavigate(NAVDIR_NEXT, Child(1), &v), S_OK);
    Held second(AccOf(&v));
    EXPECT_EQ(Name(second.p), L"Мелитак");
    VariantInit(&v);
    EXPECT_EQ(root->accNavigate(NAVDIR_PREVIOUS, Child(1), &v), S_FALSE);
    EXPECT_EQ(V_VT(&v), VT_EMPTY);
    // A seat's cards, first to last, and nothing past them.
    Held human(ChildObject(root.p, SEAT_HUMAN));
    VariantInit(&v);
    // Three cards after one Take. The step from the third gives S_FALSE and an empty VARIANT,
    // which AccOf turns into NULL, so the holder ends empty.
    EXPECT_EQ(human->accNavigate(NAVDIR_FIRSTCHILD, Child(CHILDID_SELF), &v), S_OK);
    Held card(AccOf(&v));
    for (int i = 1; i <= 3; i++) {
        ASSERT_NE(card.p, (IAccessible *)NULL) << "card " << i;
        EXPECT_EQ(Name(card.p), TestName(TableState.Hand[SEAT_HUMAN][i]));
        IDispatch *parent = NULL;
        card->get_accParent(&parent);
        Held up(AccOf(parent));
        EXPECT_TRUE(Same(up.p, human.p));
        VariantInit(&v);
        HRESULT hr = card->accNavigate(NAVDIR_NEXT, Child(CHILDID_SELF), &v);
        EXPECT_EQ(hr, i < 3 ? S_OK : S_FALSE);
        card.Reset(AccOf(&v));
    }
    VariantInit(&v);
    EXPECT_EQ(human->accNavigate(NAVDIR_LASTCHILD, Child(CHILDID_SELF), &v), S_OK);
    Held lastCard(AccOf(&v));
    EXPECT_EQ(Name(lastCard.p), TestName(TableState.Hand[SEAT_HUMAN][3]));
    Held firstCard(ChildObject(human.p, 1));
    VariantInit(&v);
    // A card has no children, which is an ordinary "nothing there" and so S_FALSE, not an error.
    EXPECT_EQ(firstCard->accNavigate(NAVDIR_FIRSTCHILD, Child(CHILDID_SELF), &v), S_FALSE);
    VariantInit(&v);
    // Moves by direction on the screen are not offered at all, unlike a move that finds nothing,
    // and so get an error code.
    EXPECT_EQ(root->accNavigate(NAVDIR_UP, Child(CHILDID_SELF), &v), DISP_E_MEMBERNOTFOUND);
    VariantInit(&v);
    // First and last child are defined from the object itself, so a start other than CHILDID_SELF
    // is a bad argument even though child 2 exists.
    EXPECT_EQ(root->accNavigate(NAVDIR_FIRSTCHILD, Child(2), &v), E_INVALIDARG);
}

// ---- the focus ----

TEST_F(AccessTest, TheFocusIsTheButtonsOrTheHumansSeat)
{
    Start();
    Held root(Root());
    Command(VS_NEWGAME);
    // The rest rests on this: after a deal the keyboard is on the Take button, so the root must
    // name the button's object and the human's seat must not claim the focus.
    ASSERT_EQ(GetFocus(), hButton[VS_TAKE]);
    VARIANT v;
    VariantInit(&v);
    EXPECT_EQ(root->get_accFocus(&v), S_OK);
    Held focus(AccOf(&v));
    ASSERT_NE(focus.p, (IAccessible *)NULL);
    EXPECT_EQ(Name(focus.p), kButtonNames[VS_TAKE]);
    Held human(ChildObject(root.p, SEAT_HUMAN));
    EXPECT_EQ(State(human.p) & STATE_SYSTEM_FOCUSED, 0);
    Play({ VS_PASS, VS_OPEN });   // no button left enabled: the window keeps the keyboard
    ASSERT_EQ(GetFocus(), hwnd);
    VariantInit(&v);
    EXPECT_EQ(root->get_accFocus(&v), S_OK);
    focus.Reset(AccOf(&v));
    // With the keyboard on the window itself the root names the human's seat in its place, so a
    // reader has something to speak.
    EXPECT_TRUE(Same(focus.p, human.p));
    EXPECT_EQ(State(human.p), STATE_SYSTEM_FOCUSABLE | STATE_SYSTEM_FOCUSED);
    VariantInit(&v);
    // The seat that has the focus answers CHILDID_SELF for itself, and a seat without it answers
    // S_FALSE and nothing. The root names the seat's object instead, because the focus is on its
    // child.
    EXPECT_EQ(human->get_accFocus(&v), S_OK);
    EXPECT_EQ(V_VT(&v), VT_I4);
    EXPECT_EQ(V_I4(&v), CHILDID_SELF);
    Held left(ChildObject(root.p, SEAT_LEFT));
    VariantInit(&v);
    EXPECT_EQ(left->get_accFocus(&v), S_FALSE);
    EXPECT_EQ(V_VT(&v), VT_EMPTY);
}

// ---- events ----

struct Heard {
    DWORD event;
    long id;
    // Lets whole vectors of events be compared, so order, number and repeats all count.
    bool operator==(const Heard &o) const
    {
        return event == o.event && id == o.id;
    }
};

// Global because the hook's callback gets no pointer of the caller's to carry the list. Listen
// empties it and Take carries it off.
std::vector<Heard> gEvents;
HWND gWatched;

// Runs while messages are pumped, since the hook is out of context. Events of other windows, of
// other parts of this window and of the client area as a whole are dropped.
void CALLBACK RecordEvent(HWINEVENTHOOK, DWORD event, HWND hwnd, LONG idObject, LONG idChild, DWORD,
                          DWORD)
{
    // The system's own (the window's focus) name the window itself.
    if (hwnd == gWatched && idObject == OBJID_CLIENT && idChild != CHILDID_SELF)
        gEvents.push_back({ event, idChild });
}

// Prints the low 16 bits of each event in hex and then the child id, so a name change of the
// status line reads " 800c:5".
std::string Show(const std::vector<Heard> &events)
{
    std::string out;
    for (const Heard &e : events) {
        char sz[32];
        snprintf(sz, sizeof sz, " %04lx:%ld", (unsigned long)(e.event & 0xFFFF), e.id);
        out += sz;
    }
    return out;
}

// clang-format off
#define CREATE(id)  { EVENT_OBJECT_CREATE, id }
// These stand for one braced initialiser each, so they can be listed inside a vector's braces or
// follow the type name, as in Heard DESTROY(-11). TOLD is the exception: it stands for two events,
// the name change and then the alert.
#define DESTROY(id) { EVENT_OBJECT_DESTROY, id }
#define SHOWN(id)   { EVENT_OBJECT_SHOW, id }
#define NAMED(id)   { EVENT_OBJECT_NAMECHANGE, id }
#define REORDER(id) { EVENT_OBJECT_REORDER, id }
#define VALUE(id)   { EVENT_OBJECT_VALUECHANGE, id }
#define TURN(id)    { EVENT_OBJECT_DESCRIPTIONCHANGE, id }
#define FOCUS(id)   { EVENT_OBJECT_FOCUS, id }
#define TOLD        NAMED(5), { EVENT_SYSTEM_ALERT, 5 }   // the status line's new sentence
// clang-format on

class AccessEventsTest : public AccessTest {
  protected:
    HWINEVENTHOOK hHook = NULL;
    // Needs the window, so Start goes first. Commands that merely prepare a test also go before
    // it, since the hook does not report what happened earlier. It listens to this process alone,
    // on all of its threads.
    void Listen()
    {
        gWatched = hwnd;
        gEvents.clear();
        hHook = SetWinEventHook(EVENT_MIN, EVENT_MAX, NULL, RecordEvent, GetCurrentProcessId(), 0,
                                WINEVENT_OUTOFCONTEXT);
        ASSERT_NE(hHook, (HWINEVENTHOOK)NULL);
    }
    void TearDown() override
    {
        // Unhooked before the base class takes the rest down, so nothing is recorded from then on.
        if (hHook != NULL)
            UnhookWinEvent(hHook);
        AccessTest::TearDown();
    }
    // Out-of-context events arrive through the message queue, so they have to be pumped in before
    // the list is read. The swap leaves the list empty, and the next call returns just what came
    // after this one.
    std::vector<Heard> Take()
    {
        PumpMessages();
        std::vector<Heard> out;
        out.swap(gEvents);
        return out;
    }
};

// Each command's events, in their order; no reader has asked for an object,
// so these also show that the events need none.
TEST_F(AccessEventsTest, EachCommandTellsWhatItChanged)
{
    Start();
    ASSERT_EQ(GetActiveWindow(), hwnd) << "the focus events need the game's window active";
    Listen();
    // On the first deal each seat goes from hidden, unnamed and empty to shown, named and holding
    // two cards, hence three events apiece. The human's seat also gains a total and a turn. The
    // cards are created first and the sentence comes last.
    Command(VS_NEWGAME);
    // clang-format off
    std::vector<Heard> dealt = {
        CREATE(-11), CREATE(-12), CREATE(-21), CREATE(-22), CREATE(-31), CREATE(-32),
        CREATE(-41), CREATE(-42),
        SHOWN(1), NAMED(1), REORDER(1), SHOWN(2), NAMED(2), REORDER(2),
        SHOWN(3), NAMED(3), REORDER(3), SHOWN(4), NAMED(4), REORDER(4), VALUE(4), TURN(4),
        TOLD };
    // clang-format on
    EXPECT_EQ(Take(), dealt) << Show(dealt) << "\n" << Show(gEvents);
    Command(VS_TAKE);
    // One card arrives and the total goes from 11 to 18. The description still says it is the
    // human's turn, so no TURN is expected.
    std::vector<Heard> taken = { CREATE(-43), REORDER(4), VALUE(4), TOLD };
    std::vector<Heard> got = Take();
    EXPECT_EQ(got, taken) << Show(got);
    Command(VS_PASS);
    // The left computer stands on its two cards, so it has a new value but no REORDER; the other
    // two draw a third card each. The human's 18 points stay, and the seat tells the end of the
    // turn alone.
    std::vector<Heard> passed = { CREATE(-23), CREATE(-33), VALUE(1), REORDER(2), VALUE(2),
                                  REORDER(3),  VALUE(3),    TURN(4),  TOLD };
    got = Take();
    EXPECT_EQ(got, passed) << Show(got);
    // Opening changes the names of the eight computers' cards and of no others: the human's were
    // readable before. The seats' values were already said at Pass and are not told again.
    Play({ VS_OPEN });
    // clang-format off
    std::vector<Heard> opened = {
        FOCUS(4), NAMED(-11), NAMED(-12), NAMED(-21), NAMED(-22), NAMED(-23), NAMED(-31),
        NAMED(-32), NAMED(-33), TURN(4), TOLD, FOCUS(4) };
    // clang-format on
    got = Take();
    EXPECT_EQ(got, opened) << Show(got);
    // All eleven old cards go (2 + 3 + 3 + 3) before the eight new ones come, since the ids are
    // used again: -11 must be gone before it is created. The seats are already shown and named, so
    // neither event is repeated.
    Command(VS_NEWGAME);
    // clang-format off
    std::vector<Heard> again = {
        DESTROY(-11), DESTROY(-12), DESTROY(-21), DESTROY(-22), DESTROY(-23), DESTROY(-31),
        DESTROY(-32), DESTROY(-33), DESTROY(-41), DESTROY(-42), DESTROY(-43),
        CREATE(-11), CREATE(-12), CREATE(-21), CREATE(-22), CREATE(-31), CREATE(-32),
        CREATE(-41), CREATE(-42),
        REORDER(1), VALUE(1), REORDER(2), VALUE(2), REORDER(3), VALUE(3),
        REORDER(4), VALUE(4), TURN(4), TOLD };
    // clang-format on
    got = Take();
    EXPECT_EQ(got, again) << Show(got);
    // The same deal again (the same second): new cards, the same sentence told again.
    Command(VS_NEWGAME);
    got = Take();
    // Guards front and back, which must not be called on an empty vector. Just the two ends are
    // checked: old cards still go first, and the alert still comes last although its text is the
    // same as before.
    ASSERT_GE(got.size(), 2u);
    EXPECT_TRUE(got.back() == (Heard{ EVENT_SYSTEM_ALERT, 5 })) << Show(got);
    EXPECT_TRUE(got.front() == (Heard DESTROY(-11))) << Show(got);
}

// A Take that leaves the total as it was (the ace now counts 1) changes no
// value: seven and ace of spades make 18, and so do they with a ten.
TEST_F(AccessEventsTest, ATotalThatStaysTellsNoValueChange)
{
    Start();
    Command(VS_NEWGAME);
    TableState.Hand[SEAT_HUMAN][1] = 1002;
    TableState.Hand[SEAT_HUMAN][2] = 1009;
    TableState.Hand[SEAT_HUMAN][3] = 3005;
    // The answer is arranged before the command that opens the dialog, because the command does
    // not come back until the dialog has been closed.
    ExpectAnswer(IDCANCEL);
    Command(VS_PAR);   // the table told as it now is
    Listen();
    Command(VS_TAKE);
    // The total was 7 + 11 = 18 and becomes 7 + 10 + 1 = 18. VALUE(4) is missing from the list
    // because a value event goes with a changed text, not with a taken card.
    std::vector<Heard> taken = { CREATE(-43), REORDER(4), TOLD };
    std::vector<Heard> got = Take();
    EXPECT_EQ(got, taken) << Show(got);
    Held root(Root());
    Held status(ChildObject(root.p, CHILD_STATUS));
    EXPECT_EQ(Name(status.p), L"Вы взяли десятку бубен: 18 очков.") << Utf8(Name(status.p));
}

// What does not change the table's texts tells nothing; a new name tells
// its seat's name.
TEST_F(AccessEventsTest, OnlyWhatChangedIsTold)
{
    Start();
    Command(VS_NEWGAME);
    Listen();
    ExpectAnswer(IDOK);
    Command(VS_STAT);
    ExpectAnswer(IDCANCEL);
    Command(VS_PAR);
    Repaint();
    Command(VS_OPEN);   // not allowed before Pass
    // One check for everything above: looking at the statistics, cancelling the parameters,
    // repainting and a refused command must together produce no event.
    EXPECT_EQ(Take(), std::vector<Heard>()) << Show(gEvents);
    Expect([](HWND dlg) {
        SetDlgItemTextW(dlg, IDC_NAME2, L"Ёлка");
        ClickButton(dlg, IDOK);
    });
    Command(VS_PAR);
    // The name change of seat 2 stands alone. The status line keeps its old sentence, so there is
    // no TOLD.
    std::vector<Heard> renamed = { NAMED(2) };
    std::vector<Heard> got = Take();
    EXPECT_EQ(got, renamed) << Show(got);
    Held root(Root());
    Held top(ChildObject(root.p, SEAT_TOP));
    EXPECT_EQ(Name(top.p), L"Ёлка");
}

// A reader's way: the object of each event, read through it, says the new
// text (the deal of TEST_DEAL_SECOND).
TEST_F(AccessEventsTest, TheObjectOfAnEventSaysTheNewText)
{
    struct Told {
        DWORD event;
        long id;
        const wchar_t *text;   // the value of a value change, else the name
    };
    // clang-format off
    const std::vector<Told> take = {
        { EVENT_OBJECT_CREATE, -43, L"семёрка червей" },
        { EVENT_OBJECT_VALUECHANGE, 4, L"Количество ваших очков: 18" },
        { EVENT_SYSTEM_ALERT, 5, L"Вы взяли семёрку червей: 18 очков." },
    };
    const std::vector<Told> pass = {
        { EVENT_OBJECT_CREATE, -23, szTestFaceDown },
        { EVENT_OBJECT_CREATE, -33, szTestFaceDown },
        { EVENT_OBJECT_VALUECHANGE, 1, L"У меня 19" },
        { EVENT_OBJECT_VALUECHANGE, 2, L"Очко !!!" },
        { EVENT_OBJECT_VALUECHANGE, 3, L"Очко !!!" },
        { EVENT_SYSTEM_ALERT, 5,
          L"Ход передан. Гурвон: 2 карты, 19 очков; Мелитак: 3 карты, 21 очко; Тарвиль: 3 карты, 21 очко." },
    };
    // clang-format on
    Start();
    Command(VS_NEWGAME);
    Listen();
    for (int command : { VS_TAKE, VS_PASS }) {
        Command(command);
        const std::vector<Told> &want = command == VS_TAKE ? take : pass;
        // Counts the wanted events that were met and read. Without it an event that never came
        // would go unnoticed, because the loop looks just at those that did.
        size_t nRead = 0;
        for (const Heard &e : Take()) {
            for (const Told &t : want) {
                // Events outside the wanted list, such as the reorder of a seat, are passed over;
                // their order is tested elsewhere.
                if (t.event != e.event || t.id != e.id)
                    continue;
                IAccessible *acc = NULL;
                VARIANT child;
                VariantInit(&child);
                ASSERT_EQ(
                    AccessibleObjectFromEvent(hwnd, (DWORD)OBJID_CLIENT, (DWORD)e.id, &acc, &child),
                    S_OK);
                Held held(acc);
                // The system may answer with the child's own object and CHILDID_SELF, or with a
                // parent and a child id. Passing the id on to Name and Value makes both readings
                // come to the same text.
                long id = V_VT(&child) == VT_I4 ? V_I4(&child) : CHILDID_SELF;
                std::wstring through =
                    e.event == EVENT_OBJECT_VALUECHANGE ? Value(acc, id) : Name(acc, id);
                EXPECT_EQ(through, t.text) << e.id << ": " << Utf8(through);
                nRead++;
            }
        }
        EXPECT_EQ(nRead, want.size()) << "command " << command;
    }
}

// ---- objects that are gone ----

TEST_F(AccessTest, ObjectsOfALastDealFailCleanly)
{
    Start();
    Command(VS_NEWGAME);
    Held root(Root());
    Held human(ChildObject(root.p, SEAT_HUMAN));
    Held old(ChildObject(human.p, 1));
    ASSERT_NE(old.p, (IAccessible *)NULL);
    // The first card is still held across the new deal, so its memory stays valid while the card
    // it stood for is gone. Its methods must then report RPC_E_DISCONNECTED, not the text of the
    // new card in that place.
    Command(VS_NEWGAME);
    EXPECT_EQ(GetText(old.p, &IAccessible::get_accName).hr, RPC_E_DISCONNECTED);
    EXPECT_EQ(Role(old.p), -1);
    HRESULT hr = S_OK;
    Location(old.p, CHILDID_SELF, &hr);
    EXPECT_EQ(hr, RPC_E_DISCONNECTED);
    LONG n = 0;
    EXPECT_EQ(old->get_accChildCount(&n), RPC_E_DISCONNECTED);
    IDispatch *parent = NULL;
    EXPECT_EQ(old->get_accParent(&parent), RPC_E_DISCONNECTED);
    EXPECT_EQ(parent, (IDispatch *)NULL);
    // The seat lives on, with the new deal's card in that place.
    Held now(ChildObject(human.p, 1));
    ASSERT_NE(now.p, (IAccessible *)NULL);
    // The old object has not been released, so its address cannot have been used again and a
    // difference here really means two objects.
    EXPECT_FALSE(Same(now.p, old.p));
    EXPECT_EQ(Name(now.p), TestName(TableState.Hand[SEAT_HUMAN][1]));
    // With the window every object goes, and a new window has its own.
    DestroyNow();
    // The root and a seat outlive a deal but not the window. Held references keep the objects
    // answering after it is destroyed, with the error and nothing else.
    EXPECT_EQ(GetText(root.p, &IAccessible::get_accName).hr, RPC_E_DISCONNECTED);
    EXPECT_EQ(GetText(human.p, &IAccessible::get_accValue).hr, RPC_E_DISCONNECTED);
    EXPECT_EQ(GetText(now.p, &IAccessible::get_accName).hr, RPC_E_DISCONNECTED);
    VARIANT v;
    VariantInit(&v);
    EXPECT_EQ(root->accHitTest(0, 0, &v), RPC_E_DISCONNECTED);
    CreateWindowNow();
    Held fresh(Root());
    EXPECT_FALSE(Same(fresh.p, root.p));
    EXPECT_EQ(Name(fresh.p), L"Вессарина");
    // The new window does not bring the old root back to life; a reader has to ask again for a
    // fresh one.
    EXPECT_EQ(GetText(root.p, &IAccessible::get_accName).hr, RPC_E_DISCONNECTED);
}

// ---- which objects the window answers for ----

TEST_F(AccessTest, OnlyTheClientAreaIsTheTablesOwn)
{
    Start();
    for (LONG id :
         { OBJID_WINDOW, OBJID_SYSMENU, OBJID_TITLEBAR, OBJID_MENU, OBJID_VSCROLL, OBJID_CARET,
           OBJID_CURSOR, OBJID_NATIVEOM, -25L /* UI Automation's root */, 1L, 0L }) {
        // Equality with DefWindowProcW shows that the window passes these ids on untouched, so the
        // title bar, menu and the rest keep the system's own objects.
        LRESULT own = SendMessageW(hwnd, WM_GETOBJECT, 0, (LPARAM)id);
        LRESULT system = DefWindowProcW(hwnd, WM_GETOBJECT, 0, (LPARAM)id);
        EXPECT_EQ(own, system) << "object id " << id;
    }
    Held root(Root());
    EXPECT_NE(root.p, (IAccessible *)NULL);
    // Once the exit has run the window answers no reader.
    Command(VS_EXIT);
    QuitPosted();
    IAccessible *late = NULL;
    // The system may still offer a standard object for the client area, so the test does not ask
    // for NULL. What counts is that it is not the table's root, and that the old root is
    // disconnected.
    AccessibleObjectFromWindow(hwnd, OBJID_CLIENT, IID_IAccessible, (void **)&late);
    Held lateHeld(late);
    EXPECT_FALSE(Same(late, root.p));
    EXPECT_EQ(GetText(root.p, &IAccessible::get_accName).hr, RPC_E_DISCONNECTED);
}

// Every function the objects look up at run time is one Windows XP has.
TEST(AccessImportsTest, EveryFunctionLookedUpIsInXp)
{
    // The list has one export per line, and a line starting with # is a remark. It is read as it
    // lies on disk, so a carriage return left by Windows line ends is cut off; otherwise no entry
    // would match.
    std::ifstream list(XP_EXPORTS_FILE);
    ASSERT_TRUE(list.is_open()) << XP_EXPORTS_FILE;
    std::set<std::string> known;
    std::string line;
    while (std::getline(list, line)) {
        if (!line.empty() && line.back() == '\r')
            line.pop_back();
        if (!line.empty() && line[0] != '#')
            known.insert(line);
    }
    // An entry must equal a whole line of the list, letter for letter. The set holds each line
    // once, so the count is 0 or 1.
    for (const char *entry : szAccessImports)
        EXPECT_EQ(known.count(entry), 1u) << entry << " is not in " << XP_EXPORTS_FILE;
}

}   // namespace
