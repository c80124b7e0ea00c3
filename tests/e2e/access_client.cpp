// A screen reader's view of the built game, in a process of its own, as
// NVDA or JAWS reads a program through Microsoft Active Accessibility: the
// game's client object from AccessibleObjectFromWindow, its children, and
// the events the game sends, received out of context. The end-to-end test
// (access_test.sh) asks it, at each moment of a game played with keys,
// whether the table's objects say what the screen shows, which it reads
// off a screenshot with the probe, and nothing more; the benchmarks run it
// as a reader that reads every object the events name.
//
//   access_client serve    answers the commands below, one a line on
//                          standard input, its words apart by tabs; after
//                          each answer the byte 0x1E and the exit code on
//                          a line; ends at an empty line or the end of input
//   access_client read     reads as a screen reader does, until standard
//                          input ends: every event of a window of the
//                          game's class, and the object it names read
//                          through it (name, value, role, state); then
//                          prints how many events and objects it read
//
// Commands:
//   listen                 receives every event from now on (recorded,
//                          looked at by "events")
//   names N1 N2 N3 N4      the seat names the table shows (UTF-8)
//   modules                "oleacc.dll N ole32.dll N oleaut32.dll N": which
//                          of them the game has loaded (1) or not (0)
//   tree                   the whole tree of objects, a line each
//   check MOMENT S1 S2 S3 S4 [won|lost]
//                          the tree against the screen: Sk is what the
//                          probe read at seat k, its cards apart by commas,
//                          each the bitmap ids that fit it ("2006", "1",
//                          "3001/3002"), "-" for none. MOMENT is dealt,
//                          taken, passed, opened or over (after the result
//                          box); opened and over name the result
//   events MOMENT S1 S2 S3 S4
//                          the events recorded since the last "events":
//                          those MOMENT must have sent, in order, and each
//                          one's object read through it agrees with the tree;
//                          MOMENT as above, or again (a new deal after one)
//   hold                   keeps the object of the human's first card
//   held                   every call on it must fail: its deal is gone
// Every fault found is a line "FAULT: ..." and exit code 1.
#include <windows.h>
#include <oleacc.h>
#include <tlhelp32.h>
#include <stdio.h>
#include <stdlib.h>
#include <string.h>
#include <shellapi.h>
#include <string>
#include <vector>
#include "tests/common/card_names.h"
#include "tools/common/game_window.h"

// ---- output, as UTF-8 ----

static std::string Utf8(const std::wstring &text)
{
    int n = WideCharToMultiByte(CP_UTF8, 0, text.c_str(), (int)text.size(), NULL, 0, NULL, NULL);
    std::string out(n > 0 ? n : 0, '\0');
    if (n > 0)
        WideCharToMultiByte(CP_UTF8, 0, text.c_str(), (int)text.size(), &out[0], n, NULL, NULL);
    return out;
}

static std::wstring Wide(const char *utf8)
{
    int n = MultiByteToWideChar(CP_UTF8, 0, utf8, -1, NULL, 0);
    std::wstring out(n > 0 ? n : 1, L'\0');
    if (n > 0)
        MultiByteToWideChar(CP_UTF8, 0, utf8, -1, &out[0], n);
    out.resize(wcslen(out.c_str()));
    return out;
}

static void Say(const std::wstring &text)
{
    std::string bytes = Utf8(text) + "\n";
    fwrite(bytes.data(), 1, bytes.size(), stdout);
}

static int nFaults;

static void Fault(const std::wstring &text)
{
    Say(L"FAULT: " + text);
    nFaults++;
}

static std::wstring Num(long n)
{
    return std::to_wstring(n);
}

static std::wstring Hex(long n)
{
    WCHAR sz[16];
    swprintf(sz, 16, L"0x%08lx", (unsigned long)n);
    return sz;
}

// ---- objects ----

static VARIANT Child(long id)
{
    VARIANT v;
    V_VT(&v) = VT_I4;
    V_I4(&v) = id;
    return v;
}

static IAccessible *AccOf(VARIANT *v)
{
    IAccessible *acc = NULL;
    if (V_VT(v) == VT_DISPATCH && V_DISPATCH(v) != NULL)
        V_DISPATCH(v)->QueryInterface(IID_IAccessible, (void **)&acc);
    VariantClear(v);
    return acc;
}

static bool Same(IUnknown *a, IUnknown *b)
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

// A text property: S_OK and a text, or nothing at all. "Empty" is any way
// of saying none: S_FALSE, a failure, a NULL or empty string.
struct Text {
    HRESULT hr;
    std::wstring text;
    bool Empty() const
    {
        return hr != S_OK || text.empty();
    }
};

static Text TextFrom(HRESULT hr, BSTR b)
{
    Text t = { hr, L"" };
    if (b != NULL) {
        t.text = b;
        SysFreeString(b);
    }
    return t;
}

// Every property of an object (or of its child id) a reader can ask for.
struct Props {
    Text name, value, description, help, keys, action;
    HRESULT hrRole, hrState, hrPlace, hrCount, hrTopic;
    long role, state, count;
    RECT place;   // screen: left, top, right, bottom
    std::wstring topicFile;
};

static Props Read(IAccessible *acc, long id = CHILDID_SELF)
{
    Props p;
    VARIANT c = Child(id), v;
    BSTR b = NULL;
    HRESULT hr = acc->get_accName(c, &b);
    p.name = TextFrom(hr, b);
    b = NULL;
    hr = acc->get_accValue(c, &b);
    p.value = TextFrom(hr, b);
    b = NULL;
    hr = acc->get_accDescription(c, &b);
    p.description = TextFrom(hr, b);
    b = NULL;
    hr = acc->get_accHelp(c, &b);
    p.help = TextFrom(hr, b);
    b = NULL;
    hr = acc->get_accKeyboardShortcut(c, &b);
    p.keys = TextFrom(hr, b);
    b = NULL;
    hr = acc->get_accDefaultAction(c, &b);
    p.action = TextFrom(hr, b);
    VariantInit(&v);
    p.hrRole = acc->get_accRole(c, &v);
    p.role = V_VT(&v) == VT_I4 ? V_I4(&v) : -1;
    VariantClear(&v);
    p.hrState = acc->get_accState(c, &v);
    p.state = V_VT(&v) == VT_I4 ? V_I4(&v) : -1;
    VariantClear(&v);
    LONG x = 0, y = 0, w = 0, h = 0;
    p.hrPlace = acc->accLocation(&x, &y, &w, &h, c);
    SetRect(&p.place, x, y, x + w, y + h);
    LONG n = 0;
    p.hrCount = id == CHILDID_SELF ? acc->get_accChildCount(&n) : E_INVALIDARG;
    p.count = n;
    b = NULL;
    LONG topic = 0;
    p.hrTopic = acc->get_accHelpTopic(&b, c, &topic);
    p.topicFile = TextFrom(S_OK, b).text;
    return p;
}

static std::wstring Describe(const Props &p)
{
    return L"role " + Num(p.role) + L" name \"" + p.name.text + L"\" value \"" + p.value.text +
           L"\" description \"" + p.description.text + L"\" state " + Hex(p.state) + L" place " +
           Num(p.place.left) + L"," + Num(p.place.top) + L"," + Num(p.place.right - p.place.left) +
           L"x" + Num(p.place.bottom - p.place.top) + L" children " + Num(p.count);
}

// The game's window, its thread and its process.
static HWND hGame;
static DWORD idGameThread, idGameProcess;

static bool FindTheGame(void)
{
    hGame = FindGame();
    idGameThread = hGame != NULL ? GetWindowThreadProcessId(hGame, &idGameProcess) : 0;
    return hGame != NULL;
}

static IAccessible *RootObject(void)
{
    IAccessible *acc = NULL;
    if (!FindTheGame() ||
        FAILED(AccessibleObjectFromWindow(hGame, OBJID_CLIENT, IID_IAccessible, (void **)&acc)))
        return NULL;
    return acc;
}

// The table's objects, read at one moment: [0] the root, [1..4] the seats,
// [5] the status line, [6..8] the buttons; cards[seat][i], i from 1.
struct Tree {
    IAccessible *node[9];
    IAccessible *cards[5][6];
    int nCards[5];
};

static void FreeTree(Tree *t)
{
    for (IAccessible *p : t->node)
        if (p != NULL)
            p->Release();
    for (auto &seat : t->cards)
        for (IAccessible *p : seat)
            if (p != NULL)
                p->Release();
    memset(t, 0, sizeof *t);
}

// Through AccessibleChildren, as a reader walks a tree.
static bool ReadTree(Tree *t)
{
    memset(t, 0, sizeof *t);
    t->node[0] = RootObject();
    if (t->node[0] == NULL) {
        Fault(L"no client object from the game's window");
        return false;
    }
    VARIANT kids[9];
    LONG got = 0;
    HRESULT hr = AccessibleChildren(t->node[0], 0, 9, kids, &got);
    if (FAILED(hr) || got != 8) {
        Fault(L"the root has " + Num(got) + L" children, not 8 (" + Hex(hr) + L")");
        for (LONG i = 0; i < got; i++)
            VariantClear(&kids[i]);
        return false;
    }
    for (int i = 1; i <= 8; i++) {
        t->node[i] = AccOf(&kids[i - 1]);
        if (t->node[i] == NULL) {
            Fault(L"the root's child " + Num(i) + L" is not an object of its own");
            return false;
        }
    }
    for (int seat = 1; seat <= 4; seat++) {
        VARIANT cards[6];
        LONG n = 0;
        AccessibleChildren(t->node[seat], 0, 6, cards, &n);
        t->nCards[seat] = (int)n;
        for (int i = 1; i <= n && i <= 5; i++) {
            t->cards[seat][i] = AccOf(&cards[i - 1]);
            if (t->cards[seat][i] == NULL)
                Fault(L"card " + Num(i) + L" of seat " + Num(seat) + L" is not an object");
        }
    }
    return true;
}

static void PrintTree(const Tree *t)
{
    static const wchar_t *const szWhat[9] = { L"root",     L"seat 1",   L"seat 2",
                                              L"seat 3",   L"seat 4",   L"status",
                                              L"button 1", L"button 2", L"button 3" };
    for (int i = 0; i <= 8; i++) {
        if (t->node[i] == NULL)
            continue;
        Say(std::wstring(szWhat[i]) + L": " + Describe(Read(t->node[i])));
        for (int k = 1; i >= 1 && i <= 4 && k <= t->nCards[i]; k++)
            if (t->cards[i][k] != NULL)
                Say(L"  card " + Num(k) + L": " + Describe(Read(t->cards[i][k])));
    }
}

// ---- the screen, as the probe read it ----

// The ids that fit each card of a seat; a back is 1..12, a face 1001..4009.
typedef std::vector<std::vector<int>> Seen;

static Seen ParseSeat(const char *arg)
{
    Seen seen;
    if (strcmp(arg, "-") == 0)
        return seen;
    std::string s = arg;
    size_t start = 0;
    while (start <= s.size()) {
        size_t comma = s.find(',', start);
        std::string card =
            s.substr(start, comma == std::string::npos ? std::string::npos : comma - start);
        std::vector<int> ids;
        for (size_t p = 0; p < card.size();) {
            size_t slash = card.find('/', p);
            ids.push_back(
                atoi(card.substr(p, slash == std::string::npos ? std::string::npos : slash - p)
                         .c_str()));
            p = slash == std::string::npos ? card.size() : slash + 1;
        }
        seen.push_back(ids);
        if (comma == std::string::npos)
            break;
        start = comma + 1;
    }
    return seen;
}

static bool IsFace(int id)
{
    return id >= 1001 && id <= 4009 && id % 1000 >= 1 && id % 1000 <= 9;
}

static int Points(int id)
{
    static const int points[10] = { 0, 6, 7, 8, 9, 10, 2, 3, 4, 11 };
    return points[id % 1000];
}

// The total as the rules make it, -1 when a card's face is not known.
static int SeenTotal(const Seen &cards)
{
    int sum = 0, aces = 0;
    for (const std::vector<int> &ids : cards) {
        if (ids.empty() || !IsFace(ids[0]))
            return -1;
        if (Points(ids[0]) == 11)
            aces++;
        else
            sum += Points(ids[0]);
    }
    for (int i = 0; i < aces; i++)
        sum += sum + 11 <= 21 ? 11 : 1;
    return sum;
}

// ---- what the table should say ----

static std::wstring szSeatName[5];
static int nTotalShown[5];    // the computers' totals as Pass showed them
static int nCardsBefore[5];   // at the last "events", for the next deal's destroys

static const wchar_t *const szButton[4] = { L"", L"Взять еще", L"Передать ход", L"Открыть карты" };
static const wchar_t *const szPrefix[4] = { L"", L"У меня ", L"Моих ", L"Я набрал " };

static std::wstring CardName(int id)
{
    return szTestCardName[id / 1000][id % 1000];
}

// Everything a face-down card may say: its fixed name, its role and state,
// where it lies, and nothing more.
static void CheckFaceDown(const std::wstring &where, IAccessible *card)
{
    Props p = Read(card);
    if (p.name.hr != S_OK || p.name.text != szTestFaceDown)
        Fault(where + L" lies face down but is named \"" + p.name.text + L"\"");
    const Text *other[5] = { &p.value, &p.description, &p.help, &p.keys, &p.action };
    for (const Text *t : other)
        if (!t->Empty())
            Fault(where + L" lies face down but says \"" + t->text + L"\"");
    if (p.role != ROLE_SYSTEM_LISTITEM || p.state != STATE_SYSTEM_READONLY)
        Fault(where + L" lies face down: " + Describe(p));
    if (SUCCEEDED(p.hrTopic) && !p.topicFile.empty())
        Fault(where + L" lies face down but has a help topic in " + p.topicFile);
    if (p.hrCount != S_OK || p.count != 0)
        Fault(where + L" has children");
}

static void CheckCards(const Tree *t, int seat, const Seen &seen, POINT origin)
{
    std::wstring at = L"seat " + Num(seat);
    if (t->nCards[seat] != (int)seen.size()) {
        Fault(at + L" has " + Num(t->nCards[seat]) + L" cards, the screen shows " +
              Num((long)seen.size()));
        return;
    }
    bool column = seat == 1 || seat == 3;
    POINT first = { seat == 1 ? 30 : seat == 3 ? 530 : 235, column ? 100 : seat == 2 ? 20 : 330 };
    for (int i = 1; i <= t->nCards[seat]; i++) {
        IAccessible *card = t->cards[seat][i];
        if (card == NULL)
            continue;
        std::wstring where = at + L" card " + Num(i);
        const std::vector<int> &ids = seen[i - 1];
        if (!ids.empty() && IsFace(ids[0])) {
            Props p = Read(card);
            bool named = false;
            for (int id : ids)
                named = named || (IsFace(id) && p.name.text == CardName(id));
            if (!named || p.role != ROLE_SYSTEM_LISTITEM)
                Fault(where + L" shows its face, but " + Describe(p));
        } else {
            CheckFaceDown(where, card);
        }
        // Where it lies, and what a point on its visible part hits.
        Props p = Read(card);
        int x = origin.x + first.x + (column ? 0 : 30 * (i - 1));
        int y = origin.y + first.y + (column ? 30 * (i - 1) : 0);
        if (p.place.left != x || p.place.top != y || p.place.right != x + 71 ||
            p.place.bottom != y + 96)
            Fault(where + L" is said to lie at " + Describe(p));
        bool last = i == t->nCards[seat];
        POINT pt = { x + (last || column ? 35 : 15), y + (last || !column ? 48 : 15) };
        VARIANT v;
        VariantInit(&v);
        t->node[seat]->accHitTest(pt.x, pt.y, &v);
        IAccessible *hit = AccOf(&v);
        if (!Same(hit, card))
            Fault(where + L": the seat's hit test at its visible part finds another object");
        if (hit != NULL)
            hit->Release();
        VariantInit(&v);
        t->node[0]->accHitTest(pt.x, pt.y, &v);
        hit = AccOf(&v);
        if (!Same(hit, t->node[seat]))
            Fault(where + L": the root's hit test there finds no seat " + Num(seat));
        if (hit != NULL)
            hit->Release();
        IDispatch *parent = NULL;
        if (FAILED(card->get_accParent(&parent)) || !Same(parent, t->node[seat]))
            Fault(where + L": its parent is not its seat");
        if (parent != NULL)
            parent->Release();
    }
    // No card beyond those in play, by any id.
    for (int i = t->nCards[seat] + 1; i <= 5; i++) {
        IDispatch *d = NULL;
        if (SUCCEEDED(t->node[seat]->get_accChild(Child(i), &d)) && d != NULL) {
            Fault(at + L" gives a card " + Num(i) + L" that is not in play");
            d->Release();
        }
        d = NULL;
        if (SUCCEEDED(t->node[0]->get_accChild(Child(-(seat * 10 + i)), &d)) && d != NULL) {
            Fault(L"the root gives card " + Num(i) + L" of " + at + L", not in play");
            d->Release();
        }
    }
}

static bool StartsWith(const std::wstring &text, const std::wstring &start)
{
    return text.compare(0, start.size(), start) == 0;
}

static bool Contains(const std::wstring &text, const std::wstring &part)
{
    return text.find(part) != std::wstring::npos;
}

static void CheckSeatTexts(const Tree *t, int seat, const char *moment, const Seen &seen)
{
    Props p = Read(t->node[seat]);
    std::wstring at = L"seat " + Num(seat);
    if (p.role != ROLE_SYSTEM_GROUPING || p.name.text != szSeatName[seat])
        Fault(at + L" should be the grouping \"" + szSeatName[seat] + L"\": " + Describe(p));
    bool passed = strcmp(moment, "passed") == 0;
    bool opened = strcmp(moment, "opened") == 0 || strcmp(moment, "over") == 0;
    std::wstring value = p.value.Empty() ? L"" : p.value.text;
    if (seat == 4) {
        int total = SeenTotal(seen);
        if (value != L"Количество ваших очков: " + Num(total))
            Fault(L"the human's value is \"" + value + L"\", the cards make " + Num(total));
    } else if (passed || opened) {
        int shown = value == L"Очко !!!" ? 21 : -1;
        if (StartsWith(value, szPrefix[seat]) && value.size() > wcslen(szPrefix[seat]))
            shown = _wtoi(value.c_str() + wcslen(szPrefix[seat]));
        if (shown < 0 || (shown == 21 && value != L"Очко !!!"))
            Fault(at + L"'s value is \"" + value + L"\", not a total as the table draws it");
        if (passed)
            nTotalShown[seat] = shown;
        if (opened && (shown != nTotalShown[seat] || shown != SeenTotal(seen)))
            Fault(at + L" shows " + value + L", it showed " + Num(nTotalShown[seat]) +
                  L" after Pass and its faces make " + Num(SeenTotal(seen)));
    } else if (!value.empty()) {
        Fault(at + L"'s total is hidden, but its value is \"" + value + L"\"");
    }
    std::wstring turn = seat != 4 || opened ? L"" : passed ? L"ход передан" : L"ваш ход";
    std::wstring said = p.description.Empty() ? L"" : p.description.text;
    if (said != turn)
        Fault(at + L"'s description is \"" + said + L"\", not \"" + turn + L"\"");
}

static void CheckStatus(const Tree *t, const char *moment, Seen seen[5], const char *result)
{
    std::wstring status = Read(t->node[5]).name.text;
    std::wstring hand = L"";
    int n = (int)seen[4].size();
    bool ok = true;
    if (strcmp(moment, "dealt") == 0) {
        ok = n == 2 && StartsWith(status, L"Новая игра. У вас " + CardName(seen[4][0][0]) + L" и " +
                                              CardName(seen[4][1][0]) + L", " +
                                              Num(SeenTotal(seen[4])) + L" ");
    } else if (strcmp(moment, "taken") == 0) {
        int id = seen[4][n - 1][0];
        ok = StartsWith(status, std::wstring(L"Вы взяли ") + szTestCardTaken[id / 1000][id % 1000] +
                                    L": " + Num(SeenTotal(seen[4])) + L" ");
    } else if (strcmp(moment, "passed") == 0) {
        ok = StartsWith(status, L"Ход передан. ");
        for (int seat = 1; seat <= 3; seat++)
            ok = ok &&
                 Contains(status, szSeatName[seat] + L": " + Num((long)seen[seat].size()) + L" ") &&
                 Contains(status, L", " + Num(nTotalShown[seat]) + L" ");
    } else {
        std::wstring won =
            result != NULL && strcmp(result, "won") == 0 ? L"Вы выиграли." : L"Вы проиграли.";
        ok = status == L"Карты открыты. " + won;
    }
    if (!ok)
        Fault(L"the status line after " + Wide(moment) + L" says \"" + status + L"\"");
}

// The buttons are the system's objects of their windows: their names, and
// whether they can be pressed now, are what the windows say.
static void CheckButtons(const Tree *t)
{
    for (int id = 1; id <= 3; id++) {
        Props p = Read(t->node[5 + id]);
        bool enabled = IsWindowEnabled(GetDlgItem(hGame, id)) != 0;
        bool unavailable = (p.state & STATE_SYSTEM_UNAVAILABLE) != 0;
        if (p.name.text != szButton[id] || enabled == unavailable)
            Fault(L"button " + Num(id) + (enabled ? L" (enabled): " : L" (disabled): ") +
                  Describe(p));
    }
}

// First and last child, and each child's next and previous sibling.
static void CheckNavigation(const Tree *t)
{
    VARIANT v;
    VariantInit(&v);
    t->node[0]->accNavigate(NAVDIR_FIRSTCHILD, Child(CHILDID_SELF), &v);
    IAccessible *to = AccOf(&v);
    if (!Same(to, t->node[1]))
        Fault(L"the root's first child is not seat 1");
    if (to != NULL)
        to->Release();
    VariantInit(&v);
    t->node[0]->accNavigate(NAVDIR_LASTCHILD, Child(CHILDID_SELF), &v);
    to = AccOf(&v);
    if (to == NULL || Read(to).name.text != szButton[3])
        Fault(L"the root's last child is not the button \"Открыть карты\"");
    if (to != NULL)
        to->Release();
    for (int i = 1; i <= 5; i++) {
        VariantInit(&v);
        HRESULT hr = t->node[i]->accNavigate(NAVDIR_NEXT, Child(CHILDID_SELF), &v);
        to = AccOf(&v);
        bool ok =
            i < 5 ? Same(to, t->node[i + 1]) : to != NULL && Read(to).name.text == szButton[1];
        if (!ok)
            Fault(L"the root's child " + Num(i) + L" has another next sibling (" + Hex(hr) + L")");
        if (to != NULL)
            to->Release();
        VariantInit(&v);
        hr = t->node[i]->accNavigate(NAVDIR_PREVIOUS, Child(CHILDID_SELF), &v);
        to = AccOf(&v);
        ok = i > 1 ? Same(to, t->node[i - 1]) : hr == S_FALSE && to == NULL;
        if (!ok)
            Fault(L"the root's child " + Num(i) + L" has another previous sibling (" + Hex(hr) +
                  L")");
        if (to != NULL)
            to->Release();
        IDispatch *parent = NULL;
        if (FAILED(t->node[i]->get_accParent(&parent)) || !Same(parent, t->node[0]))
            Fault(L"the root's child " + Num(i) + L" has another parent");
        if (parent != NULL)
            parent->Release();
    }
}

// The focus as the game's thread has it, and as the root tells it.
static void CheckFocus(const Tree *t)
{
    GUITHREADINFO info;
    info.cbSize = sizeof info;
    if (!GetGUIThreadInfo(idGameThread, &info))
        return;
    VARIANT v;
    VariantInit(&v);
    HRESULT hr = t->node[0]->get_accFocus(&v);
    IAccessible *focus = AccOf(&v);
    if (info.hwndFocus == hGame && !Same(focus, t->node[4]))
        Fault(L"the main window has the focus, but the root's focus is not the human's seat (" +
              Hex(hr) + L")");
    for (int id = 1; id <= 3; id++) {
        if (info.hwndFocus != GetDlgItem(hGame, id))
            continue;
        if (focus == NULL || Read(focus).name.text != szButton[id])
            Fault(L"button " + Num(id) + L" has the focus, the root's focus is elsewhere (" +
                  Hex(hr) + L")");
    }
    if (focus != NULL)
        focus->Release();
}

static int CmdCheck(int argc, char **argv)
{
    const char *moment = argv[2];
    Seen seen[5];
    for (int seat = 1; seat <= 4; seat++)
        seen[seat] = ParseSeat(argv[2 + seat]);
    Tree t;
    if (ReadTree(&t)) {
        Props root = Read(t.node[0]);
        if (root.role != ROLE_SYSTEM_CLIENT || root.name.text != L"Вессарина" || root.count != 8)
            Fault(L"the root: " + Describe(root));
        for (int seat = 1; seat <= 4; seat++) {
            CheckSeatTexts(&t, seat, moment, seen[seat]);
            POINT origin = { 0, 0 };
            ClientToScreen(hGame, &origin);
            CheckCards(&t, seat, seen[seat], origin);
        }
        Props status = Read(t.node[5]);
        if (status.role != ROLE_SYSTEM_STATICTEXT)
            Fault(L"the status line: " + Describe(status));
        CheckStatus(&t, moment, seen, argc > 7 ? argv[7] : NULL);
        CheckButtons(&t);
        CheckNavigation(&t);
        CheckFocus(&t);
    }
    if (nFaults > 0)
        PrintTree(&t);
    FreeTree(&t);
    return nFaults > 0 ? 1 : 0;
}

static int CmdTree(void)
{
    Tree t;
    if (ReadTree(&t))
        PrintTree(&t);
    FreeTree(&t);
    return nFaults > 0 ? 1 : 0;
}

// ---- events ----

struct Event {
    DWORD event;
    HWND hwnd;
    LONG idObject, idChild;
    bool bBox;   // of a message box's window
};

static std::vector<Event> recorded;
static HWINEVENTHOOK hHook;
static DWORD idMainThread;
#define WM_EVENTS (WM_APP + 2)   // events were recorded: the loop may look at them

// It only records: Wine may call it again while a call below waits, and a
// reader that asks the objects inside its callback reads them half-made.
static void CALLBACK OnEvent(HWINEVENTHOOK, DWORD event, HWND hwnd, LONG idObject, LONG idChild,
                             DWORD, DWORD)
{
    WCHAR szClass[16] = L"";
    if (hwnd != NULL)
        GetClassNameW(GetAncestor(hwnd, GA_ROOT), szClass, 16);
    if (recorded.empty())
        PostThreadMessageW(idMainThread, WM_EVENTS, 0, 0);
    recorded.push_back({ event, hwnd, idObject, idChild, wcscmp(szClass, L"#32770") == 0 });
}

static int CmdListen(void)
{
    if (hHook == NULL)
        hHook = SetWinEventHook(EVENT_MIN, EVENT_MAX, NULL, OnEvent, 0, 0,
                                WINEVENT_OUTOFCONTEXT | WINEVENT_SKIPOWNPROCESS);
    return hHook != NULL ? 0 : 1;
}

static std::wstring EventName(DWORD event)
{
    switch (event) {
    case EVENT_OBJECT_CREATE:
        return L"create";
    case EVENT_OBJECT_DESTROY:
        return L"destroy";
    case EVENT_OBJECT_SHOW:
        return L"show";
    case EVENT_OBJECT_HIDE:
        return L"hide";
    case EVENT_OBJECT_REORDER:
        return L"reorder";
    case EVENT_OBJECT_FOCUS:
        return L"focus";
    case EVENT_OBJECT_NAMECHANGE:
        return L"name";
    case EVENT_OBJECT_VALUECHANGE:
        return L"value";
    case EVENT_OBJECT_DESCRIPTIONCHANGE:
        return L"description";
    case EVENT_SYSTEM_ALERT:
        return L"alert";
    }
    return Hex((long)event);
}

typedef std::pair<DWORD, LONG> Expected;   // an event and its child id

static void ExpectCards(std::vector<Expected> *list, DWORD event, int seat, int from, int to)
{
    for (int i = from; i <= to; i++)
        list->push_back(Expected(event, -(seat * 10 + i)));
}

// What a moment must have sent, in this order (others may come between).
static std::vector<Expected> ExpectedEvents(const char *moment, Seen seen[5])
{
    std::vector<Expected> list;
    int n[5];
    for (int seat = 1; seat <= 4; seat++)
        n[seat] = (int)seen[seat].size();
    if (strcmp(moment, "dealt") == 0 || strcmp(moment, "again") == 0) {
        for (int seat = 1; strcmp(moment, "again") == 0 && seat <= 4; seat++)
            ExpectCards(&list, EVENT_OBJECT_DESTROY, seat, 1, nCardsBefore[seat]);
        for (int seat = 1; seat <= 4; seat++)
            ExpectCards(&list, EVENT_OBJECT_CREATE, seat, 1, n[seat]);
        for (int seat = 1; seat <= 4; seat++)
            list.push_back(Expected(EVENT_OBJECT_REORDER, seat));
    } else if (strcmp(moment, "taken") == 0) {
        ExpectCards(&list, EVENT_OBJECT_CREATE, 4, n[4], n[4]);
        list.push_back(Expected(EVENT_OBJECT_REORDER, 4));
        // Only a total that changed: an ace that now counts 1 can leave it as it was.
        Seen before(seen[4].begin(), seen[4].end() - (n[4] > 0 ? 1 : 0));
        if (SeenTotal(before) != SeenTotal(seen[4]))
            list.push_back(Expected(EVENT_OBJECT_VALUECHANGE, 4));
    } else if (strcmp(moment, "passed") == 0) {
        for (int seat = 1; seat <= 3; seat++)
            ExpectCards(&list, EVENT_OBJECT_CREATE, seat, 3, n[seat]);
        for (int seat = 1; seat <= 3; seat++)
            list.push_back(Expected(EVENT_OBJECT_VALUECHANGE, seat));
        list.push_back(Expected(EVENT_OBJECT_DESCRIPTIONCHANGE, 4));
    } else if (strcmp(moment, "opened") == 0) {
        for (int seat = 1; seat <= 3; seat++)
            ExpectCards(&list, EVENT_OBJECT_NAMECHANGE, seat, 1, n[seat]);
        list.push_back(Expected(EVENT_OBJECT_DESCRIPTIONCHANGE, 4));
    }
    if (strcmp(moment, "over") == 0) {
        list.push_back(Expected(EVENT_OBJECT_FOCUS, 4));
    } else {
        list.push_back(Expected(EVENT_OBJECT_NAMECHANGE, 5));
        list.push_back(Expected(EVENT_SYSTEM_ALERT, 5));
    }
    return list;
}

// The object an event names, read through the event as a reader reads it,
// and the same object found by walking the tree: they must agree.
static void CheckThroughEvent(const Event &e, const Tree *t)
{
    IAccessible *acc = NULL;
    VARIANT child;
    VariantInit(&child);
    HRESULT hr =
        AccessibleObjectFromEvent(e.hwnd, (DWORD)e.idObject, (DWORD)e.idChild, &acc, &child);
    std::wstring what = EventName(e.event) + L" " + Num(e.idChild);
    if (FAILED(hr) || acc == NULL) {
        Fault(L"the object of the event " + what + L" cannot be had (" + Hex(hr) + L")");
        return;
    }
    long id = V_VT(&child) == VT_I4 ? V_I4(&child) : CHILDID_SELF;
    Props through = Read(acc, id);
    acc->Release();
    IAccessible *inTree = NULL;
    if (e.idChild >= CHILDID_SELF && e.idChild <= 5)
        inTree = t->node[e.idChild];
    else if (e.idChild < 0 && -e.idChild / 10 <= 4 && -e.idChild % 10 <= t->nCards[-e.idChild / 10])
        inTree = t->cards[-e.idChild / 10][-e.idChild % 10];
    if (inTree == NULL) {
        Fault(L"the event " + what + L" names no object of the table");
        return;
    }
    Props walked = Read(inTree);
    if (through.name.text != walked.name.text || through.value.text != walked.value.text ||
        through.description.text != walked.description.text)
        Fault(L"the event " + what + L" reads " + Describe(through) + L"; the tree reads " +
              Describe(walked));
    else
        Say(L"  " + what + L": \"" + through.name.text + L"\" \"" + through.value.text + L"\"");
}

static int CmdEvents(char **argv)
{
    const char *moment = argv[2];
    Seen seen[5];
    for (int seat = 1; seat <= 4; seat++)
        seen[seat] = ParseSeat(argv[2 + seat]);
    if (hGame == NULL)
        FindTheGame();
    std::vector<Event> events;
    events.swap(recorded);
    std::vector<Expected> want = ExpectedEvents(moment, seen);
    size_t next = 0, iFirstBox = events.size(), iLastWanted = 0;
    for (size_t i = 0; i < events.size(); i++) {
        const Event &e = events[i];
        if (e.bBox && iFirstBox == events.size())
            iFirstBox = i;
        if (e.hwnd != hGame || e.idObject != OBJID_CLIENT)
            continue;
        Say(L"event " + EventName(e.event) + L" " + Num(e.idChild));
        if (next < want.size() && e.event == want[next].first && e.idChild == want[next].second) {
            next++;
            iLastWanted = i;
        }
    }
    if (next < want.size())
        Fault(Wide(moment) + L": no event " + EventName(want[next].first) + L" " +
              Num(want[next].second) + L" where it was due (" + Num((long)next) + L" of " +
              Num((long)want.size()) + L" came in order)");
    if (strcmp(moment, "opened") == 0 && iLastWanted > iFirstBox)
        Fault(L"opened: the table's events came after the result box's first event");
    Tree t;
    if (ReadTree(&t)) {
        for (const Event &e : events)
            if (e.hwnd == hGame && e.idObject == OBJID_CLIENT && e.event != EVENT_OBJECT_DESTROY &&
                e.event != EVENT_OBJECT_REORDER)
                CheckThroughEvent(e, &t);
    }
    FreeTree(&t);
    for (int seat = 1; seat <= 4; seat++)
        nCardsBefore[seat] = (int)seen[seat].size();
    return nFaults > 0 ? 1 : 0;
}

// ---- a card held across a deal ----

static IAccessible *pHeld;

static int CmdHold(void)
{
    Tree t;
    int status = 1;
    if (ReadTree(&t) && t.cards[4][1] != NULL) {
        pHeld = t.cards[4][1];
        pHeld->AddRef();
        Say(L"holding \"" + Read(pHeld).name.text + L"\"");
        status = 0;
    }
    FreeTree(&t);
    return status;
}

static int CmdHeld(void)
{
    if (pHeld == NULL)
        return 1;
    Props p = Read(pHeld);
    HRESULT calls[] = { p.name.hr, p.value.hr, p.hrRole, p.hrState, p.hrPlace, p.hrCount };
    for (HRESULT hr : calls)
        if (SUCCEEDED(hr))
            Fault(L"a card of the last deal still answers: " + Describe(p));
    Say(L"the card of the last deal: name " + Hex(p.name.hr) + L", role " + Hex(p.hrRole) +
        L", place " + Hex(p.hrPlace));
    pHeld->Release();
    pHeld = NULL;
    return nFaults > 0 ? 1 : 0;
}

// ---- the game's modules ----

static int CmdModules(void)
{
    if (!FindTheGame())
        return 1;
    static const wchar_t *const szDll[3] = { L"oleacc.dll", L"ole32.dll", L"oleaut32.dll" };
    int loaded[3] = { 0, 0, 0 };
    HANDLE hSnap = CreateToolhelp32Snapshot(TH32CS_SNAPMODULE, idGameProcess);
    if (hSnap == INVALID_HANDLE_VALUE)
        return 1;
    MODULEENTRY32W me;
    me.dwSize = sizeof me;
    for (BOOL ok = Module32FirstW(hSnap, &me); ok; ok = Module32NextW(hSnap, &me))
        for (int i = 0; i < 3; i++)
            loaded[i] = loaded[i] || lstrcmpiW(me.szModule, szDll[i]) == 0;
    CloseHandle(hSnap);
    Say(std::wstring(szDll[0]) + L" " + Num(loaded[0]) + L" " + szDll[1] + L" " + Num(loaded[1]) +
        L" " + szDll[2] + L" " + Num(loaded[2]));
    return 0;
}

// ---- serving the commands ----

static int RunCommand(int argc, char **argv)
{
    nFaults = 0;
    if (argc >= 2 && strcmp(argv[1], "listen") == 0)
        return CmdListen();
    if (argc >= 6 && strcmp(argv[1], "names") == 0) {
        for (int seat = 1; seat <= 4; seat++)
            szSeatName[seat] = Wide(argv[1 + seat]);
        return 0;
    }
    if (argc >= 2 && strcmp(argv[1], "modules") == 0)
        return CmdModules();
    if (argc >= 2 && strcmp(argv[1], "tree") == 0)
        return CmdTree();
    if (argc >= 7 && strcmp(argv[1], "check") == 0)
        return CmdCheck(argc, argv);
    if (argc >= 7 && strcmp(argv[1], "events") == 0)
        return CmdEvents(argv);
    if (argc >= 2 && strcmp(argv[1], "hold") == 0)
        return CmdHold();
    if (argc >= 2 && strcmp(argv[1], "held") == 0)
        return CmdHeld();
    fprintf(stderr, "usage: access_client serve|read; commands listen|names|modules|tree|check|"
                    "events|hold|held\n");
    return 2;
}

#define WM_LINE (WM_APP + 1)   // lParam: a line of input (malloc'd), or NULL at its end

// Standard input is read on a thread of its own: the main thread waits in
// its message loop, where the events and COM's calls arrive.
static DWORD WINAPI ReadLines(LPVOID idMain)
{
    static char line[4096];
    while (fgets(line, sizeof line, stdin) != NULL) {
        line[strcspn(line, "\r\n")] = '\0';
        if (line[0] == '\0')
            break;
        PostThreadMessageW((DWORD)(UINT_PTR)idMain, WM_LINE, 0, (LPARAM)_strdup(line));
    }
    PostThreadMessageW((DWORD)(UINT_PTR)idMain, WM_LINE, 0, 0);
    return 0;
}

static void Answer(char *line)
{
    std::vector<char *> args(1, (char *)"access_client");
    for (char *word = line; word != NULL;) {
        char *tab = strchr(word, '\t');
        if (tab != NULL)
            *tab++ = '\0';
        args.push_back(word);
        word = tab;
    }
    args.push_back(NULL);
    int status = RunCommand((int)args.size() - 1, args.data());
    printf("\x1e%d\n", status);
    fflush(stdout);
}

// ---- a reader, for the benchmarks ----

static long nEventsRead, nObjectsRead;

static void ReadLikeAReader(void)
{
    std::vector<Event> events;
    events.swap(recorded);
    for (const Event &e : events) {
        WCHAR szClass[16] = L"";
        GetClassNameW(e.hwnd, szClass, 16);
        if (wcscmp(szClass, L"Vessarine") != 0)
            continue;
        nEventsRead++;
        IAccessible *acc = NULL;
        VARIANT child;
        VariantInit(&child);
        if (FAILED(AccessibleObjectFromEvent(e.hwnd, (DWORD)e.idObject, (DWORD)e.idChild, &acc,
                                             &child)) ||
            acc == NULL)
            continue;
        Read(acc, V_VT(&child) == VT_I4 ? V_I4(&child) : CHILDID_SELF);
        acc->Release();
        nObjectsRead++;
    }
}

int main(void)
{
    int argc = 0;
    LPWSTR *wargv = CommandLineToArgvW(GetCommandLineW(), &argc);
    bool bRead = argc == 2 && wcscmp(wargv[1], L"read") == 0;
    bool bServe = argc == 2 && wcscmp(wargv[1], L"serve") == 0;
    LocalFree(wargv);
    if (!bRead && !bServe) {
        fprintf(stderr, "usage: access_client serve|read\n");
        return 2;
    }
    CoInitialize(NULL);
    idMainThread = GetCurrentThreadId();
    if (bRead)
        CmdListen();
    CreateThread(NULL, 0, ReadLines, (LPVOID)(UINT_PTR)idMainThread, 0, NULL);
    MSG msg;
    while (GetMessageW(&msg, NULL, 0, 0)) {
        if (msg.message == WM_LINE && msg.hwnd == NULL) {
            char *line = (char *)msg.lParam;
            if (line == NULL)
                break;
            if (bServe)
                Answer(line);
            free(line);
            continue;
        }
        DispatchMessageW(&msg);
        if (bRead)
            ReadLikeAReader();
    }
    if (bRead)
        printf("read %ld events, %ld objects\n", nEventsRead, nObjectsRead);
    if (pHeld != NULL)
        pHeld->Release();
    if (hHook != NULL)
        UnhookWinEvent(hHook);
    CoUninitialize();
    return 0;
}
