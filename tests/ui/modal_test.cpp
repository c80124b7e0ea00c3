// The main window while one of its own modal windows is up, and the ways a
// run ends: commands another program posts or sends meanwhile, Exit from
// inside a modal window, the exit sequence reached twice, a posted WM_QUIT,
// and the session ending while the back chooser shows a back not chosen.
#include "tests/ui/ui_fixture.h"
#include <string.h>
#include "engine/game.h"
#include "storage/settings.h"

namespace {

// Each command that would open a modal window or deal a game. There is no
// help file here: Help brings the game's own box.
const int kOpeners[] = { VS_NEWGAME, VS_STAT, VS_PAR, VS_CLOAK, VS_ABOUT, VS_OPEN, VS_HELP };

// A modal window of the main window's, and how it comes up and goes.
struct ModalCase {
    const char *name;
    const char *skin;         // the skin DLL, or NULL: the skin box comes up at start
    std::vector<int> steps;   // then these commands
    int idOpen;               // then this one opens it (0: the skin box at start)
    int idClose;              // the button that closes it
};

class ModalTest : public UiTest {
  protected:
    void Start(const ModalCase &c)
    {
        if (c.skin != NULL) {
            UseSkin(c.skin);
            CreateWindowNow();
            Play(c.steps);
        }
    }

    // Runs the action inside the modal window that the case opens.
    void WithModalUp(const ModalCase &c, DialogAction action)
    {
        Expect(action);
        if (c.idOpen == 0)
            CreateWindowNow();
        else
            Command(c.idOpen);
    }

    bool Saved(SETTINGS *s, STATISTICS *st)
    {
        *s = DefaultSettings;
        *st = STATISTICS{ 0, 0, 0 };
        return LoadSettings(*s, *st) == SETTINGS_READ;
    }
};

class ModalGuardTest : public ModalTest, public ::testing::WithParamInterface<ModalCase> {};

// Sent and posted alike: a modal window's own loop dispatches posted
// commands to the main window, one inside the other until the stack ran out.
TEST_P(ModalGuardTest, CommandsThatOpenAWindowOrDealAreDroppedWhileItIsUp)
{
    const ModalCase &c = GetParam();
    Start(c);
    size_t nSeen = Seen().size();
    TABLESTATE table;
    STATISTICS stats;
    WithModalUp(c, [&](HWND dlg) {
        HWND main = GetWindow(dlg, GW_OWNER);   // the skin box comes before hwnd is known
        table = TableState;
        stats = Statistics;
        for (int id : kOpeners)
            SendMessageA(main, WM_COMMAND, id, 0);
        for (int n = 0; n < 50; n++)
            for (int id : kOpeners)
                PostMessageA(main, WM_COMMAND, id, 0);
        // Queued after the posts: the window's loop hands them all on first.
        PostMessageA(dlg, WM_COMMAND, c.idClose, 0);
    });
    EXPECT_EQ(Seen().size(), nSeen + 1) << "another modal window came up inside the first";
    EXPECT_EQ(memcmp(&table, &TableState, sizeof table), 0) << "the table changed";
    EXPECT_EQ(Statistics.nGames, stats.nGames) << "a game was dealt";
    EXPECT_EQ(Statistics.nLosses, stats.nLosses);
    EXPECT_EQ(Statistics.nWins, stats.nWins);

    ExpectAnswer(IDOK);
    Command(VS_STAT);
    EXPECT_EQ(Seen().size(), nSeen + 2) << "Statistics works again once the window has closed";
    Command(VS_NEWGAME);
    EXPECT_EQ(Statistics.nGames, stats.nGames + 1) << "and so does New game";
}

// Exit from inside a modal window, as a posted Exit reaches the window: the
// exit sequence runs at once, and its quit ends the modal window's loop.
TEST_P(ModalGuardTest, ExitEndsTheGameOnceFromInsideIt)
{
    const ModalCase &c = GetParam();
    Start(c);
    STATISTICS stats;
    WithModalUp(c, [&](HWND dlg) {
        stats = Statistics;
        strcpy(Settings.szNames[4], "Exit");
        SendMessageA(GetWindow(dlg, GW_OWNER), WM_COMMAND, VS_EXIT, 0);
    });
    EXPECT_TRUE(QuitPosted()) << "the quit reached the main loop";
    EXPECT_EQ(hSkin, (HMODULE)NULL);
    SETTINGS s;
    STATISTICS st;
    ASSERT_TRUE(Saved(&s, &st));
    EXPECT_STREQ(s.szNames[4], "Exit");
    EXPECT_EQ(st.nGames, stats.nGames);
    EXPECT_EQ(st.nWins, stats.nWins);
    EXPECT_EQ(st.nLosses, stats.nLosses);
    EXPECT_EQ(Statistics.nGames, stats.nGames) << "no game dealt after the exit";

    ASSERT_TRUE(DeleteFileA("vessar.ini"));
    Command(VS_EXIT);
    SendMessageA(hwnd, WM_DESTROY, 0, 0);
    EXPECT_FALSE(FileExists("vessar.ini")) << "saved a second time";
    EXPECT_FALSE(QuitPosted()) << "a second quit";
}

INSTANTIATE_TEST_SUITE_P(
    Windows, ModalGuardTest,
    ::testing::Values(
        ModalCase{ "StatisticsBox", "skin_full.dll", { VS_NEWGAME }, VS_STAT, IDOK },
        ModalCase{ "NamesDialog", "skin_full.dll", { VS_NEWGAME }, VS_PAR, IDCANCEL },
        ModalCase{ "BackChooser", "skin_full.dll", { VS_NEWGAME }, VS_CLOAK, IDCANCEL },
        ModalCase{ "AboutBox", "skin_full.dll", { VS_NEWGAME }, VS_ABOUT, IDOK },
        ModalCase{ "NoHelpBox", "skin_full.dll", { VS_NEWGAME }, VS_HELP, IDOK },
        ModalCase{ "ResultBox", "skin_full.dll", { VS_NEWGAME, VS_PASS }, VS_OPEN, IDNO },
        ModalCase{ "SkinBoxAtStart", NULL, {}, 0, IDOK },
        // The first paint that misses a picture (skin 2) shows its box
        // from inside the paint of New game.
        ModalCase{ "SkinBoxAtPaint", "skin_partial.dll", {}, VS_NEWGAME, IDOK }),
    [](const ::testing::TestParamInfo<ModalCase> &test) { return std::string(test.param.name); });

// After Exit the window stays until the loop ends: whatever reaches it then
// saves nothing more, posts no second quit and deals no game.
struct AfterExitCase {
    const char *name;
    std::function<void(HWND)> reach;
};

class AfterExitTest : public ModalTest, public ::testing::WithParamInterface<AfterExitCase> {};

TEST_P(AfterExitTest, TheExitSequenceRunsOnce)
{
    UseSkin("skin_full.dll");
    CreateWindowNow();
    Command(VS_NEWGAME);
    Command(VS_EXIT);
    ASSERT_TRUE(QuitPosted());
    SETTINGS s;
    STATISTICS st;
    ASSERT_TRUE(Saved(&s, &st));
    EXPECT_EQ(st.nGames, 1);
    ASSERT_TRUE(DeleteFileA("vessar.ini"));

    GetParam().reach(hwnd);
    PumpMessages();
    EXPECT_FALSE(FileExists("vessar.ini")) << "saved a second time";
    EXPECT_FALSE(QuitPosted()) << "a second quit";
    EXPECT_EQ(Statistics.nGames, 1) << "a command ran after the exit";
    EXPECT_TRUE(Seen().empty());
}

INSTANTIATE_TEST_SUITE_P(
    Ways, AfterExitTest,
    ::testing::Values(
        AfterExitCase{ "ExitAgain", [](HWND w) { SendMessageA(w, WM_COMMAND, VS_EXIT, 0); } },
        AfterExitCase{ "ExitPostedManyTimes",
                       [](HWND w) {
                           for (int n = 0; n < 100; n++)
                               PostMessageA(w, WM_COMMAND, VS_EXIT, 0);
                       } },
        AfterExitCase{ "CloseBox", [](HWND w) { SendMessageA(w, WM_CLOSE, 0, 0); } },
        AfterExitCase{ "NewGameThenClose",
                       [](HWND w) {
                           PostMessageA(w, WM_COMMAND, VS_NEWGAME, 0);
                           PostMessageA(w, WM_CLOSE, 0, 0);
                       } },
        AfterExitCase{ "SessionEnd", [](HWND w) { SendMessageA(w, WM_ENDSESSION, TRUE, 0); } },
        AfterExitCase{ "LoopEnds",
                       [](HWND w) {
                           PostMessageA(w, WM_QUIT, 0, 0);
                           RunMessageLoop(w);
                       } }),
    [](const ::testing::TestParamInfo<AfterExitCase> &test) {
        return std::string(test.param.name);
    });

// A WM_QUIT posted by another program ends the loop with no WM_DESTROY; the
// session is saved all the same, once, whatever was up when it came.
struct QuitCase {
    const char *name;
    std::vector<int> steps;
    int idOpen;   // the command whose modal window is up when the quit comes, or 0
    int nGames, nLosses;
};

// A game lost (11 against the computers' 19, 21, 21), then one dealt.
const std::vector<int> kLostThenDealt = { VS_NEWGAME, VS_PASS, VS_OPEN, VS_NEWGAME };

class QuitTest : public ModalTest, public ::testing::WithParamInterface<QuitCase> {};

TEST_P(QuitTest, APostedQuitSavesTheSession)
{
    const QuitCase &c = GetParam();
    UseSkin("skin_full.dll");
    CreateWindowNow();
    Play(c.steps);
    strcpy(Settings.szNames[1], "Quit");
    if (c.idOpen != 0) {
        Expect([&](HWND) { PostMessageA(hwnd, WM_QUIT, 7, 0); });
        Command(c.idOpen);
    } else {
        PostMessageA(hwnd, WM_QUIT, 7, 0);
    }
    EXPECT_EQ(RunMessageLoop(hwnd), 7) << "the quit's code";
    EXPECT_EQ(hSkin, (HMODULE)NULL);
    SETTINGS s;
    STATISTICS st;
    ASSERT_TRUE(Saved(&s, &st)) << "nothing saved";
    EXPECT_STREQ(s.szNames[1], "Quit");
    EXPECT_EQ(st.nGames, c.nGames);
    EXPECT_EQ(st.nLosses, c.nLosses);

    ASSERT_TRUE(DeleteFileA("vessar.ini"));
    DestroyNow();
    EXPECT_FALSE(FileExists("vessar.ini")) << "saved a second time as the window went";
}

INSTANTIATE_TEST_SUITE_P(
    Moments, QuitTest,
    ::testing::Values(
        QuitCase{ "Idle", kLostThenDealt, 0, 2, 1 },
        QuitCase{ "StatisticsBox", kLostThenDealt, VS_STAT, 2, 1 },
        QuitCase{ "NamesDialog", kLostThenDealt, VS_PAR, 2, 1 },
        QuitCase{ "AboutBox", kLostThenDealt, VS_ABOUT, 2, 1 },
        QuitCase{
            "ResultBox", { VS_NEWGAME, VS_PASS, VS_OPEN, VS_NEWGAME, VS_PASS }, VS_OPEN, 2, 2 }),
    [](const ::testing::TestParamInfo<QuitCase> &test) { return std::string(test.param.name); });

// The back chooser open, scrolled from back 4 to 9, when the run ends: the
// back saved is the one the player had confirmed, not the one on show.
struct ChooserEndCase {
    const char *name;
    std::function<void(HWND main, HWND dlg)> end;
    bool bLoopToEnd;   // the run ends in the message loop, after the chooser
    int nSaved;
};

class ChooserEndTest : public ModalTest, public ::testing::WithParamInterface<ChooserEndCase> {};

TEST_P(ChooserEndTest, TheBackSavedIsTheOneConfirmed)
{
    const ChooserEndCase &c = GetParam();
    ASSERT_TRUE(WriteFileBytes("vessar.ini", "Ann\r\nBob\r\nCid\r\nDan\r\n4\r\n5\r\n2\r\n3"));
    UseSkin("skin_full.dll");
    CreateWindowNow();
    Command(VS_NEWGAME);   // so that the file holds this session only once it is saved
    int nShown = 0;
    Expect([&](HWND dlg) {
        for (int n = 0; n < 5; n++)
            SendMessageA(dlg, WM_HSCROLL, SB_LINERIGHT, 0);
        nShown = Settings.nCloak;
        c.end(hwnd, dlg);
    });
    Command(VS_CLOAK);
    EXPECT_EQ(nShown, 9);
    if (c.bLoopToEnd)
        RunMessageLoop(hwnd);
    SETTINGS s;
    STATISTICS st;
    ASSERT_TRUE(Saved(&s, &st)) << "nothing saved";
    EXPECT_EQ(s.nCloak, c.nSaved);
    EXPECT_EQ(st.nGames, 6);
}

INSTANTIATE_TEST_SUITE_P(
    Ends, ChooserEndTest,
    ::testing::Values(
        ChooserEndCase{ "SessionEnds",
                        [](HWND w, HWND dlg) {
                            SendMessageA(w, WM_QUERYENDSESSION, 0, ENDSESSION_LOGOFF);
                            SendMessageA(w, WM_ENDSESSION, TRUE, ENDSESSION_LOGOFF);
                            ClickButton(dlg, IDCANCEL);
                        },
                        false, 4 },
        ChooserEndCase{ "WindowClosed", [](HWND w, HWND) { SendMessageA(w, WM_CLOSE, 0, 0); },
                        false, 4 },
        ChooserEndCase{ "Exit", [](HWND w, HWND) { SendMessageA(w, WM_COMMAND, VS_EXIT, 0); },
                        false, 4 },
        ChooserEndCase{ "QuitPosted", [](HWND w, HWND) { PostMessageA(w, WM_QUIT, 0, 0); }, true,
                        4 },
        ChooserEndCase{ "ConfirmedThenExit",
                        [](HWND w, HWND dlg) {
                            ClickButton(dlg, IDOK);
                            PostMessageA(w, WM_COMMAND, VS_EXIT, 0);
                        },
                        true, 9 }),
    [](const ::testing::TestParamInfo<ChooserEndCase> &test) {
        return std::string(test.param.name);
    });

}   // namespace
