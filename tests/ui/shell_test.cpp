// The main window: creation, the command dispatch through whole games, the
// play buttons' states, the result box, New game from every state, the exit
// sequence and the skin library.
#include "tests/ui/ui_fixture.h"
#include <string.h>
#include "engine/game.h"
#include "engine/outcome.h"
#include "storage/settings.h"
#include "tests/common/cp1251.h"
#include "tests/ui/pixels.h"

namespace {

// Drives the game's real window inside the test process. A typical test puts a skin in the current
// folder, creates the window, sends menu and button commands, and then reads the game's globals
// (TableState, Statistics, Settings, hSkin) and the button states. Message boxes are met by
// queuing a reply with ExpectAnswer before the command that opens one; Seen() then lists what was
// shown. Because the skin and vessar.ini are looked up in the current folder, files have to be in
// place before the window is created. The path tests at the end need no window and call the path
// functions directly.
struct Buttons {
    bool take, pass, open;
};

// A macro rather than a function, so that a failure reports the line of the test that used it. The
// argument is bracketed because some callers pass a conditional expression.
#define EXPECT_BUTTONS(b)                                                                          \
    do {                                                                                           \
        EXPECT_EQ(ButtonEnabled(VS_TAKE), (b).take) << "take";                                     \
        EXPECT_EQ(ButtonEnabled(VS_PASS), (b).pass) << "pass";                                     \
        EXPECT_EQ(ButtonEnabled(VS_OPEN), (b).open) << "open";                                     \
    } while (0)

// The four button patterns of a game: nothing enabled before the first deal and once the cards are
// open; take and pass during the turn; pass alone with five cards in hand; open alone after the
// computer seats have drawn.
const Buttons kNone = { false, false, false };
const Buttons kTurn = { true, true, false };
const Buttons kFive = { false, true, false };
const Buttons kDrawn = { false, false, true };

class ShellTest : public UiTest {};

TEST_F(ShellTest, WindowIsTheFixedTableWithThreeDisabledButtons)
{
    UseSkin("skin_full.dll");
    CreateWindowNow();
    char cls[32];
    GetClassNameA(hwnd, cls, sizeof cls);
    EXPECT_STREQ(cls, "Vessarine");
    EXPECT_TRUE(IsWindowUnicode(hwnd)) << "texts reach the window as UTF-16";
    EXPECT_EQ(WindowText(hwnd), ToCp1251(u8"Вессарина"));

    LONG style = GetWindowLongA(hwnd, GWL_STYLE);
    // The mask includes the maximize box and the sizing frame, so their absence is checked too:
    // that is what keeps the table at its fixed size.
    EXPECT_EQ(style & (WS_CAPTION | WS_SYSMENU | WS_MINIMIZEBOX | WS_MAXIMIZEBOX | WS_THICKFRAME),
              WS_CAPTION | WS_SYSMENU | WS_MINIMIZEBOX);
    RECT rc;
    GetWindowRect(hwnd, &rc);
    EXPECT_EQ(rc.right - rc.left, 640);
    EXPECT_EQ(rc.bottom - rc.top, 480);
    // Centred in the area a maximized window would have: if that is 1024 wide, the left edge is
    // (1024 - 640) / 2 = 192.
    EXPECT_EQ(rc.left, (GetSystemMetrics(SM_CXFULLSCREEN) - 640) / 2);
    EXPECT_EQ(rc.top, (GetSystemMetrics(SM_CYFULLSCREEN) - 480) / 2);
    EXPECT_TRUE(IsWindowVisible(hwnd));
    EXPECT_NE(GetMenu(hwnd), (HMENU)NULL);
    EXPECT_EQ(GetClassLongPtrA(hwnd, GCLP_HICON) != 0, true);

    struct {
        int id;
        const char *text;
        int x, y;
    } buttons[] = {
        { VS_TAKE, u8"Взять еще", 185, 240 },
        { VS_PASS, u8"Передать ход", 305, 240 },
        { VS_OPEN, u8"Открыть карты", 245, 270 },
    };
    for (const auto &b : buttons) {
        SCOPED_TRACE(b.id);
        HWND h = GetDlgItem(hwnd, b.id);
        ASSERT_NE(h, (HWND)NULL);
        // hButton is indexed by command id, so the same number finds the control in the window and
        // in the array.
        EXPECT_EQ(h, hButton[b.id]);
        EXPECT_EQ(WindowText(h), ToCp1251(b.text));
        GetClassNameA(h, cls, sizeof cls);
        EXPECT_EQ(lstrcmpiA(cls, "Button"), 0);
        // WS_CHILD and WS_VISIBLE only (WS_DISABLED comes from EnableWindow).
        EXPECT_EQ(GetWindowLongA(h, GWL_STYLE) & ~WS_DISABLED, WS_CHILD | WS_VISIBLE);
        GetWindowRect(h, &rc);
        // Converts both corners of the rectangle in one call, from screen to client coordinates,
        // which the expected positions use.
        MapWindowPoints(NULL, hwnd, (POINT *)&rc, 2);
        EXPECT_EQ(rc.left, b.x);
        EXPECT_EQ(rc.top, b.y);
        EXPECT_EQ(rc.right - rc.left, 120);
        EXPECT_EQ(rc.bottom - rc.top, 30);
    }
    EXPECT_BUTTONS(kNone);
    HDC hdc = GetDC(hwnd);
    EXPECT_EQ(nBitsPixel, GetDeviceCaps(hdc, BITSPIXEL));
    ReleaseDC(hwnd, hdc);
    EXPECT_EQ(TableState.bNewDeck, 1);
    EXPECT_TRUE(Seen().empty());
}

// A start-up that cannot make the main window ends with an error box that
// says so and leaves no window, and no settings file read or written: a
// class of the game's name that other code of the process registered first,
// or a window the system refuses to make (here a CBT hook, as an injected
// DLL could). Once the cause is gone, the next start-up makes the window.
struct StartUpFailureCase {
    const char *name;
    // Sets up the cause before the start-up; restore must undo it completely, since the same test
    // then starts the game successfully.
    void (*arrange)(void);
    void (*restore)(void);
    const char *text;   // the box's, in UTF-8
};

const WCHAR kClass[] = L"Vessarine";
HHOOK hRefuseHook;

// Takes the class name with a plain DefWindowProc class, so that the game's own registration
// fails.
void RegisterOtherClass(void)
{
    // The result is ignored: when no earlier test has registered the class there is nothing to
    // remove.
    UnregisterClassW(kClass, GetModuleHandleW(NULL));   // the game's, from an earlier test
    WNDCLASSEXW wc;
    memset(&wc, 0, sizeof wc);
    wc.cbSize = sizeof wc;
    wc.lpfnWndProc = DefWindowProcW;
    wc.hInstance = GetModuleHandleW(NULL);
    wc.lpszClassName = kClass;
    ASSERT_NE(RegisterClassExW(&wc), 0);
}

void UnregisterOtherClass(void)
{
    EXPECT_TRUE(UnregisterClassW(kClass, GetModuleHandleW(NULL)));
}

// At HCBT_CREATEWND wParam is the window being made, and a nonzero return makes its creation fail.
// Only the game's class is refused; windows of other classes go on to the next hook.
LRESULT CALLBACK RefuseMainWindow(int code, WPARAM wParam, LPARAM lParam)
{
    WCHAR cls[32] = L"";
    if (code == HCBT_CREATEWND && GetClassNameW((HWND)wParam, cls, 32) > 0 &&
        lstrcmpW(cls, kClass) == 0)
        return 1;
    return CallNextHookEx(hRefuseHook, code, wParam, lParam);
}

void HookWindowCreation(void)
{
    // Hooks the current thread alone, so no module handle is needed and other threads and
    // processes are unaffected.
    hRefuseHook = SetWindowsHookExW(WH_CBT, RefuseMainWindow, NULL, GetCurrentThreadId());
    ASSERT_NE(hRefuseHook, (HHOOK)NULL);
}

void UnhookWindowCreation(void)
{
    UnhookWindowsHookEx(hRefuseHook);
}

class StartUpFailureTest : public UiTest,
                           public ::testing::WithParamInterface<StartUpFailureCase> {};

TEST_P(StartUpFailureTest, EndsWithABoxAndNoWindow)
{
    const StartUpFailureCase &c = GetParam();
    const std::string kFile = "Ann\r\nBob\r\nCid\r\nDan\r\n7\r\n5\r\n2\r\n3";
    ASSERT_TRUE(WriteFileBytes("vessar.ini", kFile));
    UseSkin("skin_full.dll");
    c.arrange();
    // An ASSERT inside arrange leaves only that function, so the test has to look for the failure
    // itself before it goes on.
    if (HasFatalFailure())
        return;
    ExpectAnswer(IDOK);
    hwnd = CreateMainWindow(GetModuleHandleA(NULL), SW_SHOWNORMAL);
    // Undone before the first check, because the ASSERT below could leave the test with the hook
    // or the foreign class still in place.
    c.restore();
    EXPECT_EQ(hwnd, (HWND)NULL);
    ASSERT_EQ(Seen().size(), 1u) << "one box";
    EXPECT_EQ(Seen()[0].caption, ToCp1251(u8"Вессарина"));
    EXPECT_EQ(Seen()[0].text, ToCp1251(c.text));
    EXPECT_TRUE(Seen()[0].bIcon) << "the error icon";
    EXPECT_EQ(FindWindowW(kClass, NULL), (HWND)NULL);
    // The file names seat 1 "Ann", so a name still at its default shows the file was not read; the
    // unchanged bytes below show it was not written.
    EXPECT_STREQ(Settings.szNames[1], DefaultSettings.szNames[1]) << "the settings were read";
    EXPECT_EQ(FileBytes("vessar.ini"), kFile);

    // Drops the error box from the list, so that the next check sees only boxes of the second
    // start-up.
    ClearSeen();
    CreateWindowNow();
    EXPECT_TRUE(Seen().empty());
    EXPECT_STREQ(Settings.szNames[1], "Ann");
}

INSTANTIATE_TEST_SUITE_P(
    Causes, StartUpFailureTest,
    ::testing::Values(StartUpFailureCase{ "ClassNameTaken", RegisterOtherClass,
                                          UnregisterOtherClass,
                                          u8"Не могу зарегистрировать класс окна игры.\n"
                                          u8"Игра не запустится." },
                      StartUpFailureCase{ "WindowRefused", HookWindowCreation, UnhookWindowCreation,
                                          u8"Не могу создать окно игры.\nИгра не запустится." }),
    [](const ::testing::TestParamInfo<StartUpFailureCase> &test) {
        return std::string(test.param.name);
    });

TEST_F(ShellTest, HelpPathIsTheCurrentDirectoryAndTheHelpFile)
{
    UseSkin("skin_full.dll");
    CreateWindowNow();
    WCHAR wdir[PATH_SIZE];
    // The fixture holds the folder in the ANSI code page while the game keeps its help path in
    // UTF-16, so the folder is widened before the comparison.
    ASSERT_GT(MultiByteToWideChar(CP_ACP, 0, dir.c_str(), -1, wdir, PATH_SIZE), 0);
    EXPECT_EQ(std::wstring(szHelpPath), std::wstring(wdir) + L"\\vessar.hlp");
}

TEST_F(ShellTest, StartUpReadsTheSettingsFile)
{
    // One value to a line: four names, then the numbers. The checks below tie 7 to the card back,
    // 5 to the games and the last line, 3, to the losses.
    ASSERT_TRUE(WriteFileBytes("vessar.ini", "Ann\r\nBob\r\nCid\r\nDan\r\n7\r\n5\r\n2\r\n3"));
    UseSkin("skin_full.dll");
    CreateWindowNow();
    EXPECT_STREQ(Settings.szNames[1], "Ann");
    EXPECT_STREQ(Settings.szNames[4], "Dan");
    EXPECT_EQ(Settings.nCloak, 7);
    EXPECT_EQ(Statistics.nGames, 5);
    EXPECT_EQ(Statistics.nLosses, 3);
}

// Whole games on the test deal, passing after 0..3 takes.
struct GameCase {
    int nTakes;
    // The human's total after nTakes cards. The test deal gives 11 with two cards, then 18, 21 and
    // 24, so the cards taken count 7, 3 and 3.
    int nHumanTotal;
    bool bWin;
};

class WholeGameTest : public UiTest, public ::testing::WithParamInterface<GameCase> {};

// Follows one game through its states and checks at each step both the buttons and the counters.
// The game is counted when it is dealt, so nGames is 1 from the start and still 1 after the
// result.
TEST_P(WholeGameTest, CommandsDriveTheGameAndTheButtons)
{
    const GameCase &c = GetParam();
    UseSkin("skin_full.dll");
    CreateWindowNow();

    Command(VS_NEWGAME);
    EXPECT_BUTTONS(kTurn);
    EXPECT_EQ(TableState.nCards[SEAT_HUMAN], 2);
    EXPECT_EQ(TableState.bNewDeck, 0);
    EXPECT_EQ(TableState.szSummaOchkov[SEAT_HUMAN], 11) << "the repaint stores the human's total";
    EXPECT_EQ(Statistics.nGames, 1);

    for (int i = 1; i <= c.nTakes; i++) {
        Command(VS_TAKE);
        EXPECT_EQ(TableState.nCards[SEAT_HUMAN], 2 + i);
        // The third take brings 2 + 3 = 5 cards, the most a hand may hold, and only passing
        // remains.
        EXPECT_BUTTONS(2 + i == 5 ? kFive : kTurn);
    }
    EXPECT_EQ(TableState.szSummaOchkov[SEAT_HUMAN], c.nHumanTotal);

    Command(VS_PASS);
    EXPECT_BUTTONS(kDrawn);
    EXPECT_EQ(TableState.bShowScores, 1);
    // Indexed by seat number, so element 0 is not used. The values hold for all four cases: the
    // computer seats draw the same cards however many the human took.
    const int cards[4] = { 0, 2, 3, 3 }, totals[4] = { 0, 19, 21, 21 };
    for (int seat = 1; seat <= 3; seat++) {
        EXPECT_EQ(TableState.nCards[seat], cards[seat]) << "seat " << seat;
        EXPECT_EQ(TableState.szSummaOchkov[seat], totals[seat]) << "seat " << seat;
    }

    // Answering No keeps the finished game on the table. Yes would deal the next one and reset the
    // state checked below.
    ExpectAnswer(IDNO);
    Command(VS_OPEN);
    ASSERT_EQ(Seen().size(), 1u);
    const SeenDialog &box = Seen()[0];
    EXPECT_EQ(box.caption, ToCp1251(u8"Вессарина"));
    EXPECT_FALSE(box.bIcon);
    const char *sentence =
        c.bWin ? u8"Как ни странно, но Вы выиграли !" : u8"Мы сожалеем, но Вы проиграли игру !";
    EXPECT_NE(box.text.find(ToCp1251(sentence)), std::string::npos) << box.text;
    // The tabs on both sides make the total match as a whole column, not as part of a longer
    // number.
    EXPECT_NE(box.text.find("\t" + std::to_string(c.nHumanTotal) + "\t"), std::string::npos);
    EXPECT_EQ(box.text, std::string(szStatistics));

    EXPECT_EQ(TableState.bCardsOpen, 1);
    EXPECT_BUTTONS(kNone);
    EXPECT_EQ(Statistics.nGames, 1);
    EXPECT_EQ(Statistics.nWins, c.bWin ? 1 : 0);
    EXPECT_EQ(Statistics.nLosses, c.bWin ? 0 : 1);
}

INSTANTIATE_TEST_SUITE_P(Takes, WholeGameTest,
                         ::testing::Values(GameCase{ 0, 11, false },   // under 16
                                           GameCase{ 1, 18, false },   // a computer seat holds 21
                                           GameCase{ 2, 21,
                                                     true },   // 21 wins whatever the others hold
                                           GameCase{ 3, 24, false }));   // over 21

TEST_F(ShellTest, YesInTheResultBoxDealsTheNextGameAtOnce)
{
    UseSkin("skin_full.dll");
    CreateWindowNow();
    Command(VS_NEWGAME);
    // Two takes bring 11 + 7 + 3 = 21, a win, so a loss wrongly counted at the next deal would
    // show in nLosses.
    Command(VS_TAKE);
    Command(VS_TAKE);
    Command(VS_PASS);
    ExpectAnswer(IDYES);
    Command(VS_OPEN);
    EXPECT_EQ(Seen().size(), 1u);
    EXPECT_EQ(Statistics.nGames, 2);
    EXPECT_EQ(Statistics.nWins, 1);
    EXPECT_EQ(Statistics.nLosses, 0) << "the decided game is not counted again";
    EXPECT_EQ(TableState.bCardsOpen, 0);
    EXPECT_EQ(TableState.bShowScores, 0);
    EXPECT_EQ(TableState.nCards[SEAT_HUMAN], 2);
    EXPECT_BUTTONS(kTurn);
}

// New game from each state of a game: the steps that reach the state, and
// whether leaving it counts a loss.
struct StateCase {
    const char *name;
    // The commands that lead from a new window to the state under test, in order; empty means that
    // no game has been dealt.
    std::vector<int> steps;
    bool bLossCounted;
};

class NewGameTest : public UiTest, public ::testing::WithParamInterface<StateCase> {};

TEST_P(NewGameTest, DealsAFreshGameAndCountsAnUnfinishedOne)
{
    const StateCase &c = GetParam();
    UseSkin("skin_full.dll");
    CreateWindowNow();
    Play(c.steps);
    // The copy is taken after the steps, so the checks measure only what the last New game adds.
    // In "CardsOpenAfterNo" the loss is already in the copy and must not be counted twice.
    STATISTICS before = Statistics;
    Command(VS_NEWGAME);
    EXPECT_EQ(Statistics.nGames, before.nGames + 1);
    EXPECT_EQ(Statistics.nLosses, before.nLosses + (c.bLossCounted ? 1 : 0));
    EXPECT_EQ(Statistics.nWins, before.nWins);
    for (int seat = 1; seat <= 4; seat++)
        EXPECT_EQ(TableState.nCards[seat], 2) << "seat " << seat;
    EXPECT_EQ(TableState.bNewDeck, 0);
    EXPECT_EQ(TableState.bShowScores, 0);
    EXPECT_EQ(TableState.bCardsOpen, 0);
    EXPECT_BUTTONS(kTurn);
}

INSTANTIATE_TEST_SUITE_P(
    States, NewGameTest,
    ::testing::Values(StateCase{ "NoGameYet", {}, false },
                      StateCase{ "TurnWithTwoCards", { VS_NEWGAME }, true },
                      StateCase{
                          "TurnWithFiveCards", { VS_NEWGAME, VS_TAKE, VS_TAKE, VS_TAKE }, true },
                      StateCase{ "ComputersHaveDrawn", { VS_NEWGAME, VS_PASS }, true },
                      StateCase{ "CardsOpenAfterNo", { VS_NEWGAME, VS_PASS, VS_OPEN }, false }),
    [](const ::testing::TestParamInfo<StateCase> &test) { return std::string(test.param.name); });

TEST_F(ShellTest, StatisticsShowsTheCountersAndLeavesTheTable)
{
    UseSkin("skin_full.dll");
    CreateWindowNow();
    // Three games with one win and one loss leave one undecided. After the deal below, the box
    // must show 4 games, 1 win and 2 losses.
    Statistics.nGames = 3;
    Statistics.nWins = 1;
    Statistics.nLosses = 1;
    Command(VS_NEWGAME);
    TableState.szSummaOchkov[SEAT_HUMAN] = 99;   // only a repaint would restore 11
    ExpectAnswer(IDOK);
    Command(VS_STAT);
    ASSERT_EQ(Seen().size(), 1u);
    EXPECT_EQ(Seen()[0].caption, ToCp1251(u8"Вессарина"));
    EXPECT_FALSE(Seen()[0].bIcon);
    const std::string &text = Seen()[0].text;
    size_t games = text.find(ToCp1251(u8"Всего игр:\t4"));
    size_t wins = text.find(ToCp1251(u8"Выигрышей:\t1"));
    size_t losses = text.find(ToCp1251(u8"Проигрышей:\t2"));
    EXPECT_NE(games, std::string::npos) << text;
    EXPECT_NE(wins, std::string::npos) << text;
    EXPECT_NE(losses, std::string::npos) << text;
    // Comparing the positions checks the order of the three lines without fixing the rest of the
    // text.
    EXPECT_LT(games, wins);
    EXPECT_LT(wins, losses);
    EXPECT_EQ(TableState.szSummaOchkov[SEAT_HUMAN], 99) << "Statistics must not repaint";
    EXPECT_BUTTONS(kTurn);
}

TEST_F(ShellTest, UnknownCommandChangesNothing)
{
    UseSkin("skin_full.dll");
    CreateWindowNow();
    Command(VS_NEWGAME);
    TABLESTATE before = TableState;
    // Neither 4 nor 108 is a command of the game. The whole TableState is compared with a copy, so
    // a change to any of its fields would show.
    EXPECT_EQ(SendMessageA(hwnd, WM_COMMAND, 4, 0), 0);
    EXPECT_EQ(SendMessageA(hwnd, WM_COMMAND, 108, 0), 0);
    EXPECT_EQ(memcmp(&before, &TableState, sizeof before), 0);
    EXPECT_BUTTONS(kTurn);
}

TEST_F(ShellTest, AcceleratorKeysIssueTheirCommands)
{
    UseSkin("skin_full.dll");
    CreateWindowNow();
    // A hand-made key press: the low word of lParam is the repeat count and the next byte the scan
    // code. The accelerator lookup goes by wParam, so the F3 press below changes only that.
    MSG msg = { hwnd, WM_KEYDOWN, VK_F2, 0x003C0001, 0, { 0, 0 } };
    // Sends WM_COMMAND itself and returns once it has been handled, so the counters can be checked
    // at once without a message loop.
    EXPECT_TRUE(TranslateAcceleratorA(hwnd, hAccel, &msg));
    EXPECT_EQ(Statistics.nGames, 1);
    EXPECT_BUTTONS(kTurn);

    ExpectAnswer(IDOK);
    msg.wParam = VK_F3;
    EXPECT_TRUE(TranslateAcceleratorA(hwnd, hAccel, &msg));
    EXPECT_EQ(Seen().size(), 1u) << "F3 shows the statistics";
}

// The exit sequence, reached by the Exit command and by closing the window.
struct ExitCase {
    const char *name;
    bool bByCommand;
};

class ExitTest : public UiTest, public ::testing::WithParamInterface<ExitCase> {
  protected:
    // Both ways out run through the same checks; they differ in what becomes of the window, which
    // closing destroys and the Exit command does not.
    void Exit()
    {
        if (GetParam().bByCommand)
            Command(VS_EXIT);
        else
            SendMessageA(hwnd, WM_CLOSE, 0, 0);
    }
};

TEST_P(ExitTest, SavesTheSettingsFreesTheSkinAndQuits)
{
    UseSkin("skin_full.dll");
    CreateWindowNow();
    // Makes sure there is a skin to free; otherwise the NULL check after the exit would prove
    // nothing.
    ASSERT_NE(hSkin, (HMODULE)NULL);
    Command(VS_NEWGAME);
    strcpy(Settings.szNames[4], "Test");
    Settings.nCloak = 5;
    Exit();

    EXPECT_EQ(hSkin, (HMODULE)NULL);
    MSG msg;
    // Filtered to WM_QUIT, so other waiting messages stay in the queue. Removing it keeps the quit
    // from reaching a later message loop on this thread.
    ASSERT_TRUE(PeekMessageA(&msg, NULL, WM_QUIT, WM_QUIT, PM_REMOVE)) << "no quit message";
    EXPECT_EQ(msg.wParam, 0u);
    EXPECT_EQ(IsWindow(hwnd) != 0, GetParam().bByCommand)
        << "Exit leaves the window to the process end";

    // Reads the file back into separate copies, since the globals still hold the changed values
    // and would hide a failed save.
    SETTINGS saved = DefaultSettings;
    STATISTICS stats = { 0, 0, 0 };
    ASSERT_TRUE(FileExists("vessar.ini"));
    LoadSettings(saved, stats);
    EXPECT_STREQ(saved.szNames[4], "Test");
    EXPECT_EQ(saved.nCloak, 5);
    EXPECT_EQ(stats.nGames, 1);
    EXPECT_TRUE(Seen().empty());

    // A paint arriving after the exit sequence must not touch the freed skin.
    if (IsWindow(hwnd))
        Repaint();
}

TEST_P(ExitTest, TellsThePlayerWhenTheSettingsCannotBeWritten)
{
    UseSkin("skin_full.dll");
    CreateWindowNow();
    // A folder of that name makes the save fail. The player is told, but the skin must still be
    // freed and the quit posted.
    ASSERT_TRUE(CreateDirectoryA("vessar.ini", NULL));   // nothing can replace a folder
    ExpectAnswer(IDOK);
    Exit();
    ASSERT_EQ(Seen().size(), 1u);
    EXPECT_EQ(Seen()[0].caption, ToCp1251(u8"Вессарина"));
    EXPECT_TRUE(Seen()[0].bIcon);
    EXPECT_NE(Seen()[0].text.find("vessar.ini"), std::string::npos) << Seen()[0].text;
    EXPECT_EQ(hSkin, (HMODULE)NULL) << "the exit still completes";
    EXPECT_TRUE(QuitPosted());
    RemoveDirectoryA("vessar.ini");   // so the window's final teardown can save
}

INSTANTIATE_TEST_SUITE_P(Ways, ExitTest,
                         ::testing::Values(ExitCase{ "ExitCommand", true },
                                           ExitCase{ "CloseWindow", false }),
                         [](const ::testing::TestParamInfo<ExitCase> &test) {
                             return std::string(test.param.name);
                         });

TEST_F(ShellTest, MissingSkinIsReportedOnceBeforeTheWindowShowsAndPlayGoesOn)
{
    // No skin is put in the folder here, so the load fails and the error box needs an answer
    // before the window can appear.
    ExpectAnswer(IDOK);
    CreateWindowNow();
    ASSERT_EQ(Seen().size(), 1u);
    EXPECT_EQ(Seen()[0].text, ToCp1251(u8"Не могу загрузить скин"));
    EXPECT_EQ(Seen()[0].caption, ToCp1251(u8"Вессарина"));
    EXPECT_TRUE(Seen()[0].bIcon);
    EXPECT_FALSE(Seen()[0].bOwnerVisible) << "the box comes before the window shows";
    EXPECT_EQ(hSkin, (HMODULE)NULL);

    Command(VS_NEWGAME);
    // One take leaves the human at 18 against seats holding 21, a loss. Without a skin the game
    // must still be decided and counted exactly once.
    Command(VS_TAKE);
    Command(VS_PASS);
    ExpectAnswer(IDNO);
    Command(VS_OPEN);
    EXPECT_EQ(Seen().size(), 2u) << "only the result box follows";
    EXPECT_EQ(Statistics.nGames, 1);
    EXPECT_EQ(Statistics.nWins + Statistics.nLosses, 1);
}

TEST_F(ShellTest, SkinIsLoadedWithoutRunningItsCode)
{
    UseSkin("skin_full.dll");
    CreateWindowNow();
    EXPECT_NE(hSkin, (HMODULE)NULL);
    Command(VS_NEWGAME);
    EXPECT_FALSE(FileExists("skin-code-ran")) << "the skin's entry point ran";
    // A module mapped only as data still serves the resource functions, which is all the game
    // needs from a skin.
    HBITMAP h = LoadBitmapA(hSkin, MAKEINTRESOURCEA(2));
    EXPECT_NE(h, (HBITMAP)NULL) << "its pictures are still there";
    DeleteObject(h);
    EXPECT_TRUE(Seen().empty());

    // The mark does appear when the same file is loaded as a library.
    HMODULE hLib = LoadLibraryA((dir + "\\player.dll").c_str());
    ASSERT_NE(hLib, (HMODULE)NULL);
    // Without this counter-check, the test above would also pass with a skin whose entry point
    // leaves no mark at all.
    EXPECT_TRUE(FileExists("skin-code-ran"));
    FreeLibrary(hLib);
}

// A folder whose path leaves no room for "\\player.dll" within MAX_PATH
// (249 to 258 characters) is one Windows runs the game in all the same:
// the skin and the help are found there, by the folder's short form.
class DeepFolderTest : public UiTest, public ::testing::WithParamInterface<size_t> {};

TEST_P(DeepFolderTest, SkinAndHelpAreFoundInTheFolder)
{
    // Has to come first, because the skin and the help file are copied into whatever folder is
    // current.
    EnterFolderOfLength(GetParam());
    UseSkin("skin_full.dll");
    CopyHere(DistPath("vessar.hlp"), "vessar.hlp");
    if (HasFatalFailure())
        return;
    CreateWindowNow();
    EXPECT_EQ(Seen().size(), 0u) << "a box at start: " << (Seen().empty() ? "" : Seen()[0].text);
    EXPECT_NE(hSkin, (HMODULE)NULL) << "the skin is not loaded";
    Command(VS_NEWGAME);
    Pixels shot = CaptureClient(hwnd);
    for (int n = 1; n <= 3; n++) {
        // The pictures stand 165 pixels apart, at x = 110, 275 and 440. A table-green pixel inside
        // a place counts as bare, so a missing or too small picture fails.
        int x = 110 + 165 * (n - 1);
        int bare = 0;
        for (DWORD v : Crop(shot, RECT{ x, 120, x + 80, 225 }).px)
            bare += (v & 0xFFFFFF) == kGreen;
        EXPECT_EQ(bare, 0) << "picture " << n << " is not drawn";
    }
    // The help path names this folder's help file, and fits what WinHelp takes.
    WCHAR cwd[PATH_SIZE], szLong[2 * PATH_SIZE];
    ASSERT_EQ(GetCurrentDirectoryW(PATH_SIZE, cwd), (DWORD)GetParam());
    EXPECT_LT(wcslen(szHelpPath), (size_t)MAX_PATH);
    // Expands the short form for the comparison below. The call fails for a path that does not
    // exist, so it also proves the help file is there.
    ASSERT_GT(GetLongPathNameW(szHelpPath, szLong, 2 * PATH_SIZE), 0u)
        << "the help path names no file";
    EXPECT_EQ(std::wstring(szLong), std::wstring(cwd) + L"\\vessar.hlp");
}

// 248 characters still leave room for the long form.
INSTANTIATE_TEST_SUITE_P(Lengths, DeepFolderTest, ::testing::Values(248, 249, 250, 258));

// The three pictures of skin_full.dll, each one solid colour, at the
// middle of their places on the table.
void ExpectTheTestSkinsPictures(HWND hwnd)
{
    // The sample points lie 40 pixels into each 80-pixel place: 110 + 40 = 150, then 315 and 480.
    // The colours are yellow, blue and magenta, none of them the green of the table.
    Pixels shot = CaptureClient(hwnd);
    EXPECT_EQ(shot.At(150, 170) & 0xFFFFFF, 0xFFFF00u) << "picture 1";
    EXPECT_EQ(shot.At(315, 170) & 0xFFFFFF, 0x0000FFu) << "picture 2";
    EXPECT_EQ(shot.At(480, 170) & 0xFFFFFF, 0xFF00FFu) << "picture 3";
}

class ShortNameTest : public UiTest {};

// Folders side by side whose short names Wine makes alike (four letters, a
// "~" and a hash of the name: these six share one), beside a game folder
// whose path is 254 characters long. The short name opens the first of
// them in the folder's order; the game runs in another one, and the skin
// and the help it finds are its own: skin_full.dll's colours where the
// others hold the shipped portraits, and the only vessar.hlp among them.
TEST_F(ShortNameTest, SkinAndHelpAreTheFoldersOwnBesideFoldersOfItsShortName)
{
    const wchar_t *const kSiblings[] = { L"game-folder-02022", L"game-folder-02982",
                                         L"game-folder-03138", L"game-folder-03898",
                                         L"game-folder-09386", L"game-folder-12098" };
    // Each sibling's name has 17 characters; with the backslash before it that is 18, which brings
    // the game folder to 254.
    EnterFolderOfLength(254 - 18);
    WCHAR parent[PATH_SIZE];
    ASSERT_GT(GetCurrentDirectoryW(PATH_SIZE, parent), 0u);
    std::wstring shortName;
    for (const wchar_t *name : kSiblings) {
        std::wstring path = std::wstring(parent) + L"\\" + name;
        // A plain path to a new folder must stay under 248 characters; the prefix lifts that limit
        // for these of 254.
        ASSERT_TRUE(CreateDirectoryW((L"\\\\?\\" + path).c_str(), NULL));
        WCHAR szShort[PATH_SIZE];
        ASSERT_GT(GetShortPathNameW(path.c_str(), szShort, PATH_SIZE), 0u);
        std::wstring last = wcsrchr(szShort, L'\\') + 1;
        if (shortName.empty())
            shortName = last;
        // The test depends on the names colliding. If they stop doing so, it fails here instead of
        // passing without having tested anything.
        ASSERT_TRUE(last == shortName) << "the folders' names no longer share a short name";
    }
    WCHAR szOpened[2 * PATH_SIZE];
    ASSERT_GT(GetLongPathNameW((std::wstring(parent) + L"\\" + shortName).c_str(), szOpened,
                               2 * PATH_SIZE),
              0u);
    // Expanding the shared short name shows which sibling it really opens; the game must run in a
    // different one.
    std::wstring first = wcsrchr(szOpened, L'\\') + 1, game;
    for (const wchar_t *name : kSiblings) {
        ASSERT_TRUE(SetCurrentDirectoryW((std::wstring(parent) + L"\\" + name).c_str()));
        // Picks the first sibling that the short name does not open: if it opens 02022, the game
        // goes to 02982. That folder alone gets the test skin and the help file.
        if (game.empty() && first != name) {
            game = name;
            UseSkin("skin_full.dll");
            CopyHere(DistPath("vessar.hlp"), "vessar.hlp");
        } else {
            CopyHere(DistPath("player.dll"), "player.dll");
        }
    }
    // The loop ends in the last sibling, so the game's folder has to be made current again before
    // the start.
    ASSERT_TRUE(SetCurrentDirectoryW((std::wstring(parent) + L"\\" + game).c_str()));
    if (HasFatalFailure())
        return;
    CreateWindowNow();
    EXPECT_TRUE(Seen().empty()) << "a box at start: " << (Seen().empty() ? "" : Seen()[0].text);
    Command(VS_NEWGAME);
    ExpectTheTestSkinsPictures(hwnd);
    EXPECT_LT(wcslen(szHelpPath), (size_t)MAX_PATH);
    EXPECT_NE(GetFileAttributesW(szHelpPath), INVALID_FILE_ATTRIBUTES)
        << "the help path leads to no help file";
}

// A folder 250 characters deep of names that are short names already: it
// has no shorter form, and no path within MAX_PATH leads to its files. The
// skin is found all the same, and freed at the exit.
TEST_F(ShortNameTest, SkinIsFoundInADeepFolderOfShortNames)
{
    EnterFolderOfLength(250, true);
    WCHAR cwd[PATH_SIZE], szShort[PATH_SIZE];
    ASSERT_GT(GetCurrentDirectoryW(PATH_SIZE, cwd), 0u);
    ASSERT_GT(GetShortPathNameW(cwd, szShort, PATH_SIZE), 0u);
    // Checks the premise: the short path equals the long one, so a shorter form cannot be what
    // finds the skin.
    ASSERT_TRUE(std::wstring(szShort) == cwd) << "the folder has a shorter form";
    UseSkin("skin_full.dll");
    if (HasFatalFailure())
        return;
    CreateWindowNow();
    EXPECT_TRUE(Seen().empty()) << "a box at start: " << (Seen().empty() ? "" : Seen()[0].text);
    ASSERT_NE(hSkin, (HMODULE)NULL);
    Command(VS_NEWGAME);
    ExpectTheTestSkinsPictures(hwnd);
    EXPECT_FALSE(FileExists("skin-code-ran")) << "the skin's entry point ran";
    Command(VS_EXIT);
    EXPECT_EQ(hSkin, (HMODULE)NULL);
    EXPECT_TRUE(QuitPosted());
}

// Paths built from the current directory: a path that does not fit is
// refused, never cut short.
struct PathCase {
    // Length of the directory part alone, including the "C:\" at its start. The separator and the
    // 10 characters of the file name come on top.
    size_t nDirLength;
    bool bFits;
};

class PathTest : public ::testing::TestWithParam<PathCase> {};

TEST_P(PathTest, BuildsOnlyPathsThatFit)
{
    const PathCase &c = GetParam();
    // The folder need not exist: the test is about lengths only.
    std::wstring dirName = L"C:\\" + std::wstring(c.nDirLength - 3, L'd');
    WCHAR out[PATH_SIZE];
    // Filled with letters, so that the empty string expected after a refusal must have been
    // written by the call and is not left over from a zeroed buffer.
    wmemset(out, L'x', PATH_SIZE);
    int ok = BuildPathInDir(out, PATH_SIZE, dirName.c_str(), L"vessar.hlp");
    EXPECT_EQ(ok != 0, c.bFits);
    if (c.bFits)
        EXPECT_EQ(std::wstring(out), dirName + L"\\vessar.hlp");
    else
        EXPECT_EQ(std::wstring(out), L"");
}

// 248 + 1 + 10 characters and the NUL are exactly 260 UTF-16 units.
INSTANTIATE_TEST_SUITE_P(Lengths, PathTest,
                         ::testing::Values(PathCase{ 3, true }, PathCase{ 200, true },
                                           PathCase{ 248, true }, PathCase{ 249, false },
                                           PathCase{ 259, false }, PathCase{ 1000, false }));

TEST(PathRefusal, EmptyDirectoryGivesNoPath)
{
    WCHAR out[PATH_SIZE] = L"junk";
    EXPECT_EQ(BuildPathInDir(out, PATH_SIZE, L"", L"player.dll"), 0);
    EXPECT_EQ(std::wstring(out), L"");
    // A refused path comes back empty, and loading from it gives no module, so the two calls can
    // follow each other without a check in between.
    EXPECT_EQ(LoadSkinLibrary(out), (HMODULE)NULL);
}

}   // namespace
