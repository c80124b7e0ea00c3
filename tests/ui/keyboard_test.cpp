// The play buttons from the keyboard: keys go through the program's own
// message loop (accelerators first) to the window that has the focus, as
// the keyboard sends them. Tab and Shift+Tab move among the enabled
// buttons, Space and Enter press the focused one, Esc, the arrows and
// letters do nothing, and the focus follows the game, the modal windows and
// the mouse.
#include "tests/ui/ui_fixture.h"
#include <sstream>
#include "engine/game.h"
#include "storage/settings.h"

namespace {

#define SHIFTED 0x10000   // with Shift held

struct KeyName {
    const char *name;
    UINT vk;
};

const KeyName kKeys[] = {
    { "Tab", VK_TAB },     { "S-Tab", VK_TAB | SHIFTED },
    { "Space", VK_SPACE }, { "Enter", VK_RETURN },
    { "Esc", VK_ESCAPE },  { "Left", VK_LEFT },
    { "Right", VK_RIGHT }, { "Up", VK_UP },
    { "Down", VK_DOWN },   { "A", 'A' },
    { "N", 'N' },          { "Y", 'Y' },
    { "F2", VK_F2 },       { "F3", VK_F3 },
    { "F5", VK_F5 },       { "F7", VK_F7 },
};

class KeyboardTest : public UiTest {
  protected:
    void Start()
    {
        UseSkin("skin_full.dll");
        CreateWindowNow();
        ASSERT_EQ(GetActiveWindow(), hwnd) << "the game's window is not the active one";
    }

    // Whatever the loop has queued (the characters of a key), through the loop.
    void RunQueue(void)
    {
        MSG msg;
        while (PeekMessageW(&msg, NULL, 0, 0, PM_REMOVE)) {
            if (msg.message == WM_QUIT) {
                PostQuitMessage((int)msg.wParam);
                return;
            }
            DispatchLoopMessage(hwnd, &msg);
        }
    }

    // Down and up, each to the window that has the focus at that moment.
    void Key(UINT key)
    {
        BYTE state[256];
        GetKeyboardState(state);
        BYTE shift = state[VK_SHIFT];
        state[VK_SHIFT] = (key & SHIFTED) ? 0x80 : 0;
        SetKeyboardState(state);
        UINT vk = key & 0xFFFF;
        LPARAM scan = (LPARAM)MapVirtualKeyW(vk, MAPVK_VK_TO_VSC) << 16;
        MSG down = { FocusWindow(), WM_KEYDOWN, vk, scan | 1, 0, { 0, 0 } };
        DispatchLoopMessage(hwnd, &down);
        RunQueue();
        MSG up = { FocusWindow(), WM_KEYUP, vk, (LPARAM)(scan | 1 | 0xC0000000), 0, { 0, 0 } };
        DispatchLoopMessage(hwnd, &up);
        RunQueue();
        GetKeyboardState(state);
        state[VK_SHIFT] = shift;
        SetKeyboardState(state);
    }

    HWND FocusWindow(void)
    {
        return GetFocus() != NULL ? GetFocus() : hwnd;
    }

    // The left button pressed and let go on a play button.
    void Click(int id)
    {
        HWND h = GetDlgItem(hwnd, id);
        MSG down = { h, WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(60, 15), 0, { 0, 0 } };
        DispatchLoopMessage(hwnd, &down);
        MSG up = { h, WM_LBUTTONUP, 0, MAKELPARAM(60, 15), 0, { 0, 0 } };
        DispatchLoopMessage(hwnd, &up);
        RunQueue();
    }

    // Keys and clicks ("click:ID"), separated by blanks.
    void Press(const char *script)
    {
        std::istringstream in(script);
        for (std::string word; in >> word;) {
            if (word.compare(0, 6, "click:") == 0) {
                Click(atoi(word.c_str() + 6));
                continue;
            }
            bool known = false;
            for (const KeyName &k : kKeys)
                if (word == k.name) {
                    Key(k.vk);
                    known = true;
                }
            ASSERT_TRUE(known) << "no key " << word;
        }
    }

    // The play button with the focus, 0 for the table itself, -1 for none
    // or another window.
    int FocusedButton(void)
    {
        HWND h = GetFocus();
        if (h == hwnd)
            return 0;
        for (int id = VS_TAKE; id <= VS_OPEN; id++)
            if (h == GetDlgItem(hwnd, id))
                return id;
        return -1;
    }

    std::string Enabled(void)
    {
        std::string s;
        for (int id = VS_TAKE; id <= VS_OPEN; id++)
            s += ButtonEnabled(id) ? '1' : '0';
        return s;
    }

    // Only the focused button shows the focus (its focus rectangle).
    void ExpectFocusShownOnlyBy(int idFocused)
    {
        for (int id = VS_TAKE; id <= VS_OPEN; id++) {
            LRESULT state = SendMessageW(GetDlgItem(hwnd, id), BM_GETSTATE, 0, 0);
            EXPECT_EQ((state & BST_FOCUS) != 0, id == idFocused) << "button " << id;
        }
    }
};

// Tab four times, then Shift+Tab four times, with each set of enabled
// buttons: those the game gives, and the others as set directly.
struct TabCase {
    const char *name;
    std::vector<int> steps;
    const char *enabled;    // take pass open, as the steps leave them or as set
    bool bSet;              // enabled is set directly, and the focus put on nStart
    int nStart;             // the focus before the first Tab (0 the table)
    const char *tabs;       // the focus after each Tab
    const char *backTabs;   // after each Shift+Tab
};

class TabOrderTest : public KeyboardTest, public ::testing::WithParamInterface<TabCase> {
  protected:
    std::string FocusAfter(const char *key)
    {
        std::string seen;
        for (int n = 0; n < 4; n++) {
            Press(key);
            seen += (n ? " " : "") + std::to_string(FocusedButton());
            int id = FocusedButton();
            if (id > 0)
                ExpectFocusShownOnlyBy(id);
        }
        return seen;
    }
};

TEST_P(TabOrderTest, TabMovesAmongTheEnabledButtonsInTheirOrder)
{
    const TabCase &c = GetParam();
    Start();
    Play(c.steps);
    if (c.bSet) {
        for (int id = VS_TAKE; id <= VS_OPEN; id++)
            EnableWindow(GetDlgItem(hwnd, id), c.enabled[id - 1] == '1');
        SetFocus(GetDlgItem(hwnd, c.nStart));
    }
    ASSERT_EQ(Enabled(), c.enabled);
    ASSERT_EQ(FocusedButton(), c.nStart);
    EXPECT_EQ(FocusAfter("Tab"), c.tabs) << "Tab";
    EXPECT_EQ(FocusAfter("S-Tab"), c.backTabs) << "Shift+Tab";
    EXPECT_EQ(Enabled(), c.enabled) << "Tab pressed a button";
}

INSTANTIATE_TEST_SUITE_P(
    Sets, TabOrderTest,
    ::testing::Values(
        TabCase{ "BeforeTheFirstGame", {}, "000", false, 0, "0 0 0 0", "0 0 0 0" },
        TabCase{ "Turn", { VS_NEWGAME }, "110", false, 1, "2 1 2 1", "2 1 2 1" },
        TabCase{ "FiveCards",
                 { VS_NEWGAME, VS_TAKE, VS_TAKE, VS_TAKE },
                 "010",
                 false,
                 2,
                 "2 2 2 2",
                 "2 2 2 2" },
        TabCase{
            "ComputersHaveDrawn", { VS_NEWGAME, VS_PASS }, "001", false, 3, "3 3 3 3", "3 3 3 3" },
        TabCase{
            "CardsOpen", { VS_NEWGAME, VS_PASS, VS_OPEN }, "000", false, 0, "0 0 0 0", "0 0 0 0" },
        TabCase{ "AllThree", { VS_NEWGAME }, "111", true, 1, "2 3 1 2", "1 3 2 1" },
        TabCase{ "TakeAndOpen", { VS_NEWGAME }, "101", true, 1, "3 1 3 1", "3 1 3 1" },
        TabCase{ "PassAndOpen", { VS_NEWGAME }, "011", true, 3, "2 3 2 3", "2 3 2 3" },
        TabCase{ "TakeOnly", { VS_NEWGAME }, "100", true, 1, "1 1 1 1", "1 1 1 1" }),
    [](const ::testing::TestParamInfo<TabCase> &test) { return std::string(test.param.name); });

// Keys (and clicks) from a state of the game: what they press, and where
// the focus is afterwards.
struct KeyCase {
    const char *name;
    std::vector<int> steps;   // commands first
    const char *keys;
    std::vector<int> answers;   // the boxes and dialogs the keys bring, answered in turn
    int nFocus;                 // the focused button afterwards, 0 the table
    const char *enabled;
    int nHumanCards;
    int nGames;
};

class KeyPressTest : public KeyboardTest, public ::testing::WithParamInterface<KeyCase> {};

TEST_P(KeyPressTest, KeysPressOnlyTheFocusedButton)
{
    const KeyCase &c = GetParam();
    Start();
    Play(c.steps);
    size_t nSeen = Seen().size();
    for (int id : c.answers)
        ExpectAnswer(id);
    Press(c.keys);
    EXPECT_EQ(FocusedButton(), c.nFocus);
    EXPECT_EQ(Enabled(), c.enabled);
    EXPECT_EQ(TableState.nCards[SEAT_HUMAN], c.nHumanCards);
    EXPECT_EQ(Statistics.nGames, c.nGames);
    if (c.nFocus > 0)
        ExpectFocusShownOnlyBy(c.nFocus);
    EXPECT_EQ(Seen().size() - nSeen, c.answers.size()) << "boxes and dialogs the keys brought";
}

// The test deal: the human stands at 11 with two cards, 24 with five.
INSTANTIATE_TEST_SUITE_P(
    Keys, KeyPressTest,
    ::testing::Values(
        // Space and Enter press the focused button, one press each.
        KeyCase{ "SpaceTakes", { VS_NEWGAME }, "Space", {}, 1, "110", 3, 1 },
        KeyCase{ "EnterTakes", { VS_NEWGAME }, "Enter", {}, 1, "110", 3, 1 },
        KeyCase{ "SpacePasses", { VS_NEWGAME }, "Tab Space", {}, 3, "001", 2, 1 },
        KeyCase{ "EnterPasses", { VS_NEWGAME }, "Tab Enter", {}, 3, "001", 2, 1 },
        KeyCase{ "ShiftTabThenSpacePasses", { VS_NEWGAME }, "S-Tab Space", {}, 3, "001", 2, 1 },
        KeyCase{ "SpaceOpensAndNoLeavesTheTable",
                 { VS_NEWGAME, VS_PASS },
                 "Space",
                 { IDNO },
                 0,
                 "000",
                 2,
                 1 },
        KeyCase{ "EnterOpensAndYesDealsAgain",
                 { VS_NEWGAME, VS_PASS },
                 "Enter",
                 { IDYES },
                 1,
                 "110",
                 2,
                 2 },
        // A disabled button passes the focus on: at five cards, at Pass, at Open.
        KeyCase{ "FifthCardMovesTheFocusToPass",
                 { VS_NEWGAME },
                 "Space Space Enter",
                 {},
                 2,
                 "010",
                 5,
                 1 },
        KeyCase{ "FiveCardsThenSpacePasses",
                 { VS_NEWGAME },
                 "Space Space Space Space",
                 {},
                 3,
                 "001",
                 5,
                 1 },
        // Nothing else does anything on the table, wherever the focus is.
        KeyCase{ "EscAtTakeDoesNothing", { VS_NEWGAME }, "Esc", {}, 1, "110", 2, 1 },
        KeyCase{ "EscAtPassDoesNotPass", { VS_NEWGAME }, "Tab Esc", {}, 2, "110", 2, 1 },
        KeyCase{ "ArrowsDoNothing",
                 { VS_NEWGAME },
                 "Left Right Up Down Tab Left Right Up Down",
                 {},
                 2,
                 "110",
                 2,
                 1 },
        KeyCase{ "LettersDoNothing", { VS_NEWGAME }, "A N Y Tab A N Y", {}, 2, "110", 2, 1 },
        KeyCase{
            "EscAtOpenDoesNothing", { VS_NEWGAME, VS_PASS }, "Esc Left Up A", {}, 3, "001", 2, 1 },
        KeyCase{ "KeysAtTheTableBeforeAGame", {}, "Enter Space Tab Esc", {}, 0, "000", 0, 0 },
        KeyCase{ "KeysAtTheOpenedTable",
                 { VS_NEWGAME, VS_PASS, VS_OPEN },
                 "Enter Space Tab",
                 {},
                 0,
                 "000",
                 2,
                 1 },
        // New game puts the focus on Take, by its key from any button.
        KeyCase{ "F2PutsTheFocusOnTake", {}, "F2", {}, 1, "110", 2, 1 },
        KeyCase{ "F2FromPassOnTake", { VS_NEWGAME }, "Tab F2", {}, 1, "110", 2, 2 },
        KeyCase{ "F2FromOpenOnTake", { VS_NEWGAME, VS_PASS }, "F2", {}, 1, "110", 2, 2 },
        KeyCase{
            "F2FromTheOpenedTable", { VS_NEWGAME, VS_PASS, VS_OPEN }, "F2", {}, 1, "110", 2, 2 },
        // A modal window gives the focus back to the button it came from;
        // its key works from a play button.
        KeyCase{ "StatisticsBackToPass", { VS_NEWGAME }, "Tab F3", { IDOK }, 2, "110", 2, 1 },
        KeyCase{ "NamesBackToPass", { VS_NEWGAME }, "Tab F5", { IDCANCEL }, 2, "110", 2, 1 },
        KeyCase{ "BackChooserBackToOpen", { VS_NEWGAME, VS_PASS }, "F7", { IDOK }, 3, "001", 2, 1 },
        KeyCase{ "StatisticsBackToTake", { VS_NEWGAME }, "F3 Space", { IDOK }, 1, "110", 3, 1 },
        KeyCase{ "StatisticsBackToTheTable", {}, "F3 Tab", { IDOK }, 0, "000", 0, 0 },
        // After a click the keyboard goes on from the clicked button.
        KeyCase{ "ClickOnTakeThenTab", { VS_NEWGAME }, "Tab click:1 Tab", {}, 2, "110", 3, 1 },
        KeyCase{ "ClickOnPassThenSpaceOpens",
                 { VS_NEWGAME },
                 "click:2 Space",
                 { IDNO },
                 0,
                 "000",
                 2,
                 1 },
        KeyCase{ "ClickThenModalBackToTheClicked",
                 { VS_NEWGAME },
                 "click:1 F3 Enter",
                 { IDOK },
                 1,
                 "110",
                 4,
                 1 }),
    [](const ::testing::TestParamInfo<KeyCase> &test) { return std::string(test.param.name); });

// The focus of a window that is not active: kept for its return, and
// carried on if its button went meanwhile.
TEST_F(KeyboardTest, FocusComesBackWhenTheWindowIsActivatedAgain)
{
    Start();
    Command(VS_NEWGAME);
    Press("Tab");
    ASSERT_EQ(FocusedButton(), VS_PASS);
    HWND other = CreateWindowExW(0, L"static", L"other", WS_POPUP | WS_VISIBLE, 0, 0, 50, 50, NULL,
                                 NULL, NULL, NULL);
    SetActiveWindow(other);
    ASSERT_EQ(GetActiveWindow(), other);
    Command(VS_PASS);   // as another program can post it
    EXPECT_EQ(GetFocus(), other) << "the focus moved into the inactive window";
    SetActiveWindow(hwnd);
    EXPECT_EQ(FocusedButton(), VS_OPEN) << "Pass is gone: the next enabled button";
    DestroyWindow(other);
}

}   // namespace
