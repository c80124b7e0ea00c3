// Help (F1): WinHelp opens vessar.hlp from the current directory at its
// contents page; without the file winhlp32 reports it and the game goes on.
// winhlp32 is another process, so a watcher thread finds and answers its
// windows.
#include "engine/game.h"
#include "engine/outcome.h"
#include "tests/ui/ui_fixture.h"
#include "tests/common/cp1251.h"

namespace {

struct HelpWatch {
    bool bSawHelpWindow = false;
    bool bSawErrorBox = false;
    std::string helpCaption;
};

struct FindErrorBox {
    DWORD pid;
    HWND found;
};

BOOL CALLBACK FindBoxOfProcess(HWND w, LPARAM lp)
{
    FindErrorBox *f = (FindErrorBox *)lp;
    DWORD pid = 0;
    GetWindowThreadProcessId(w, &pid);
    char cls[16];
    GetClassNameA(w, cls, sizeof cls);
    if (pid == f->pid && lstrcmpA(cls, "#32770") == 0 && IsWindowVisible(w)) {
        f->found = w;
        return FALSE;
    }
    return TRUE;
}

// Finds a visible dialog of another process: winhlp32's error box.
HWND FindForeignBox(void)
{
    FindErrorBox f = { GetCurrentProcessId(), NULL };
    // FindBoxOfProcess matches one process id; look at every top-level window.
    for (HWND w = GetTopWindow(NULL); w != NULL; w = GetWindow(w, GW_HWNDNEXT)) {
        DWORD pid = 0;
        GetWindowThreadProcessId(w, &pid);
        char cls[16];
        GetClassNameA(w, cls, sizeof cls);
        if (pid != f.pid && lstrcmpA(cls, "#32770") == 0 && IsWindowVisible(w))
            return w;
    }
    return NULL;
}

// File present: wait for winhlp32's main window, let it settle, check that
// it shows no error box, and close it. An error box instead (the file not
// found) is answered, so that WinHelp returns and the test fails.
DWORD WINAPI WatchForHelpWindow(LPVOID param)
{
    HelpWatch *w = (HelpWatch *)param;
    for (int i = 0; i < 600; i++) {
        HWND box = FindForeignBox();
        if (box != NULL) {
            w->bSawErrorBox = true;
            PostMessageA(box, WM_COMMAND, IDNO, 0);
            return 0;
        }
        HWND help = FindWindowA("MS_WINHELP", NULL);
        if (help != NULL && IsWindowVisible(help)) {
            w->bSawHelpWindow = true;
            char buf[256] = "";
            GetWindowTextA(help, buf, sizeof buf);
            w->helpCaption = buf;
            FindErrorBox f = { 0, NULL };
            GetWindowThreadProcessId(help, &f.pid);
            HANDLE proc = OpenProcess(PROCESS_QUERY_INFORMATION | SYNCHRONIZE, FALSE, f.pid);
            if (proc != NULL)
                WaitForInputIdle(proc, 10000);
            EnumWindows(FindBoxOfProcess, (LPARAM)&f);
            w->bSawErrorBox = f.found != NULL;
            if (f.found != NULL)
                PostMessageA(f.found, WM_COMMAND, IDOK, 0);
            PostMessageA(help, WM_CLOSE, 0, 0);
            // A winhlp32 still running would take the next WinHelp call itself.
            if (proc != NULL) {
                WaitForSingleObject(proc, 30000);
                CloseHandle(proc);
            }
            return 0;
        }
        Sleep(100);
    }
    return 0;
}

class HelpTest : public UiTest {
  protected:
    HelpWatch RunHelp(void)
    {
        HelpWatch w;
        HANDLE thread = CreateThread(NULL, 0, WatchForHelpWindow, &w, 0, NULL);
        Command(VS_HELP);
        while (MsgWaitForMultipleObjects(1, &thread, FALSE, INFINITE, QS_ALLINPUT) != WAIT_OBJECT_0)
            PumpMessages();
        CloseHandle(thread);
        return w;
    }
};

// The current directory: the scratch folder itself (0), or one whose path
// is that long. The viewer reads a help path of up to 127 characters (116
// and "\\vessar.hlp"); from 249 on the help file's own path passes MAX_PATH.
class HelpFolderTest : public HelpTest, public ::testing::WithParamInterface<size_t> {};

TEST_P(HelpFolderTest, HelpOpensTheHelpFileFromTheCurrentDirectory)
{
    std::string source = DistPath("vessar.hlp");
    ASSERT_TRUE(FileExists(source)) << source << " is missing: build the native tree first";
    if (GetParam() != 0)
        EnterFolderOfLength(GetParam());
    CopyHere(source, "vessar.hlp");
    UseSkin("skin_full.dll");
    CreateWindowNow();
    HelpWatch w = RunHelp();
    EXPECT_TRUE(w.bSawHelpWindow) << "no winhlp32 window";
    EXPECT_FALSE(w.bSawErrorBox) << "winhlp32 reported an error";
    EXPECT_FALSE(w.helpCaption.empty());
}

INSTANTIATE_TEST_SUITE_P(Folders, HelpFolderTest,
                         ::testing::Values(0, 116, 117, 180, 248, 250, 258));

// Where the help file is not there, or no path the viewer reads leads to
// it, the viewer would ask a question of its own inside WinHelp, and the
// game would stand still until it was answered. The game says so in a box
// of its own instead, and goes on.
enum NoHelp { kMissing, kFolderOfItsName, kHeldByAnotherProgram, kBeyondTheViewersReach };

// Answers a box of the help viewer's, should one come, so that the game
// goes on and the test can tell.
struct ViewerBoxWatch {
    volatile LONG bDone = 0;
    volatile LONG bSawBox = 0;
};

DWORD WINAPI AnswerViewerBox(LPVOID param)
{
    ViewerBoxWatch *w = (ViewerBoxWatch *)param;
    while (!w->bDone) {
        HWND box = FindForeignBox();
        if (box != NULL) {
            InterlockedExchange(&w->bSawBox, 1);
            PostMessageA(box, WM_COMMAND, IDNO, 0);
        }
        Sleep(100);
    }
    HWND help = FindWindowA("MS_WINHELP", NULL);
    if (help != NULL)
        PostMessageA(help, WM_CLOSE, 0, 0);
    return 0;
}

class NoHelpTest : public HelpTest, public ::testing::WithParamInterface<NoHelp> {};

TEST_P(NoHelpTest, TheGamesOwnBoxSaysSoAndTheGameGoesOn)
{
    HANDLE hHeld = INVALID_HANDLE_VALUE;
    switch (GetParam()) {
    case kMissing:
        break;
    case kFolderOfItsName:
        ASSERT_TRUE(CreateDirectoryA("vessar.hlp", NULL));
        break;
    case kHeldByAnotherProgram:
        CopyHere(DistPath("vessar.hlp"), "vessar.hlp");
        hHeld = CreateFileA("vessar.hlp", GENERIC_READ, 0, NULL, OPEN_EXISTING, 0, NULL);
        ASSERT_NE(hHeld, INVALID_HANDLE_VALUE);
        break;
    case kBeyondTheViewersReach:
        // 250 characters of names that are short already: no path of the
        // file is within the 127 characters the viewer reads.
        EnterFolderOfLength(250, true);
        CopyHere(DistPath("vessar.hlp"), "vessar.hlp");
        break;
    }
    UseSkin("skin_full.dll");
    if (HasFatalFailure())
        return;
    CreateWindowNow();
    Command(VS_NEWGAME);
    ExpectAnswer(IDOK);
    ViewerBoxWatch watch;
    HANDLE thread = CreateThread(NULL, 0, AnswerViewerBox, &watch, 0, NULL);
    ASSERT_NE(thread, (HANDLE)NULL);
    Command(VS_HELP);
    InterlockedExchange(&watch.bDone, 1);
    WaitForSingleObject(thread, INFINITE);
    CloseHandle(thread);
    if (hHeld != INVALID_HANDLE_VALUE)
        CloseHandle(hHeld);
    EXPECT_FALSE(watch.bSawBox) << "the help viewer asked a question of its own";
    ASSERT_EQ(Seen().size(), 1u) << "no box of the game's";
    EXPECT_EQ(Seen()[0].caption, ToCp1251(u8"Вессарина"));
    EXPECT_EQ(Seen()[0].text, ToCp1251(u8"Не могу найти файл помощи vessar.hlp в папке игры.\n"
                                       u8"Та же помощь есть в файле vessar.htm."));
    EXPECT_TRUE(Seen()[0].bIcon);
    EXPECT_EQ(FindWindowA("MS_WINHELP", NULL), (HWND)NULL) << "the help viewer was started";
    Command(VS_PASS);
    EXPECT_EQ(TableState.bShowScores, 1);
    EXPECT_TRUE(ButtonEnabled(VS_OPEN));
    Command(VS_EXIT);
    EXPECT_TRUE(QuitPosted()) << "the exit completes";
}

const char *const kNoHelpNames[] = { "Missing", "FolderOfItsName", "HeldByAnotherProgram",
                                     "BeyondTheViewersReach" };

INSTANTIATE_TEST_SUITE_P(Ways, NoHelpTest,
                         ::testing::Values(kMissing, kFolderOfItsName, kHeldByAnotherProgram,
                                           kBeyondTheViewersReach),
                         [](const ::testing::TestParamInfo<NoHelp> &test) {
                             return std::string(kNoHelpNames[test.param]);
                         });

}   // namespace
