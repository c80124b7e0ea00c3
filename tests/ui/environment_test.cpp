// The window against what surrounds it: a settings file that another
// program holds open, the session ending, commands posted by other
// programs, a hand-edited card back, and a skin with a huge picture.
#include "tests/ui/pixels.h"
#include "tests/ui/ui_fixture.h"
#include <string.h>
#include "engine/game.h"
#include "engine/outcome.h"
#include "storage/settings.h"
#include "tests/common/cp1251.h"
#include "tests/storage/file_age.h"
#include "res/texts.h"

namespace {

// Drives the game's real window in a scratch folder and checks how it copes with its surroundings.
// Each window test queues answers for the boxes it expects, creates the window, sends commands,
// then compares captured pixels, the recorded boxes, the global Settings, Statistics and
// TableState, and vessar.ini on disk. An answer has to be queued before the step that raises its
// box, and the skin chosen or built before the window is created. The header tests need no window
// and call BitmapHeaderFits directly on bytes built in memory.
const char kPlayerFile[] = "Ann\r\nBob\r\nCid\r\nDan\r\n7\r\n50\r\n20\r\n30";

class EnvironmentTest : public UiTest {
  protected:
    // Opens vessar.ini as a scanner or an editor does: no sharing at all.
    HANDLE HoldSettingsFile(void)
    {
        // Share mode 0 makes every further open of the file fail until this handle is closed, even
        // from the same process, so the game's own read fails too.
        HANDLE h = CreateFileA("vessar.ini", GENERIC_READ, 0, NULL, OPEN_EXISTING, 0, NULL);
        EXPECT_NE(h, INVALID_HANDLE_VALUE);
        return h;
    }

    // The game starts while the file is held; the box is answered, then the
    // file is let go of.
    void StartWithTheFileHeld(void)
    {
        // The file has to exist first, because the hold opens it with OPEN_EXISTING. The answer is
        // queued before the window is created, since the box comes up during creation.
        ASSERT_TRUE(WriteFileBytes("vessar.ini", kPlayerFile));
        HANDLE h = HoldSettingsFile();
        UseSkin("skin_full.dll");
        ExpectAnswer(IDOK);
        CreateWindowNow();
        // From here on the file could be written again, so a file that stays unchanged later shows
        // the game declining to save, not the lock stopping it.
        CloseHandle(h);
    }

    bool StatisticsAre(int games, int wins, int losses)
    {
        return Statistics.nGames == games && Statistics.nWins == wins &&
               Statistics.nLosses == losses;
    }
};

const char *const kUnreadText =
    u8"Не могу прочитать файл vessar.ini.\n"
    u8"Игра пойдет с начальными именами, рубашкой и статистикой, а файл останется как был: "
    u8"эта игра в него не запишется.";

TEST_F(EnvironmentTest, SettingsFileHeldAtStartIsReportedAndNeverWrittenOver)
{
    StartWithTheFileHeld();
    // Fatal on purpose: the checks below index the first box.
    ASSERT_EQ(Seen().size(), 1u);
    EXPECT_EQ(Seen()[0].caption, ToCp1251(u8"Вессарина"));
    EXPECT_EQ(Seen()[0].text, ToCp1251(kUnreadText));
    EXPECT_TRUE(Seen()[0].bIcon);
    EXPECT_FALSE(Seen()[0].bOwnerVisible) << "told at start, before the window shows";
    // A byte comparison of the whole struct, so no value from the held file may have reached any
    // field.
    EXPECT_EQ(memcmp(&Settings, &DefaultSettings, sizeof Settings), 0) << "the built-in values";
    EXPECT_TRUE(StatisticsAre(0, 0, 0));

    Command(VS_NEWGAME);
    Command(VS_PASS);
    ExpectAnswer(IDNO);
    Command(VS_OPEN);
    // Gives the exit a changed name to save, so a write would show as different bytes in the file.
    strcpy(Settings.szNames[4], "New");
    Command(VS_EXIT);
    EXPECT_TRUE(QuitPosted()) << "the exit completes";
    EXPECT_EQ(Seen().size(), 2u) << "only the result box followed";
    EXPECT_EQ(FileBytes("vessar.ini"), kPlayerFile) << "the player's file is left as it was";
}

TEST_F(EnvironmentTest, MissingSettingsFileIsStillTheSilentFirstRun)
{
    UseSkin("skin_full.dll");
    CreateWindowNow();
    EXPECT_TRUE(Seen().empty());
    Command(VS_NEWGAME);
    Command(VS_EXIT);
    SETTINGS s = DefaultSettings;
    STATISTICS st = { 0, 0, 0 };
    // SETTINGS_READ shows that the exit created the file. The game dealt above was never opened,
    // yet it counts as one game.
    EXPECT_EQ(LoadSettings(s, st), SETTINGS_READ) << "written at exit";
    EXPECT_EQ(st.nGames, 1);
}

// The session ending (log-off, shutdown): WM_QUERYENDSESSION is granted,
// and at WM_ENDSESSION the settings are saved as an exit saves them.
struct SessionCase {
    const char *name;
    bool bFileHeldAtStart;
    bool bFolderInTheWay;   // vessar.ini is a folder: the save fails
    // The wParam of WM_ENDSESSION: TRUE when the session really ends, FALSE when the ending was
    // called off after the query.
    WPARAM bEnding;
    bool bSaved;
};

class SessionEndTest : public EnvironmentTest, public ::testing::WithParamInterface<SessionCase> {};

TEST_P(SessionEndTest, SettingsAreSavedWhenTheSessionReallyEnds)
{
    const SessionCase &c = GetParam();
    if (c.bFileHeldAtStart) {
        StartWithTheFileHeld();
    } else {
        UseSkin("skin_full.dll");
        CreateWindowNow();
    }
    // Drops the box that a held file raises at start, so the emptiness check below covers just the
    // session messages.
    ClearSeen();
    Command(VS_NEWGAME);   // a game left unfinished
    strcpy(Settings.szNames[4], "Test");
    if (c.bFolderInTheWay) {
        // Made after the window has started, so loading meets a missing file and stays silent;
        // only the save runs into the folder.
        ASSERT_TRUE(CreateDirectoryA("vessar.ini", NULL));
    }

    EXPECT_EQ(SendMessageA(hwnd, WM_QUERYENDSESSION, 0, ENDSESSION_LOGOFF), TRUE);
    EXPECT_EQ(SendMessageA(hwnd, WM_ENDSESSION, c.bEnding, ENDSESSION_LOGOFF), 0);
    EXPECT_TRUE(Seen().empty()) << "no box may hold up the session's end";

    // A file is read back only where a save is due. With the file held at start, the player's
    // bytes must survive; after a cancelled ending there must be no file, as none existed at
    // start. With the folder in the way there is no file to compare.
    if (c.bSaved) {
        SETTINGS s = DefaultSettings;
        STATISTICS st = { 0, 0, 0 };
        ASSERT_EQ(LoadSettings(s, st), SETTINGS_READ);
        EXPECT_STREQ(s.szNames[4], "Test");
        EXPECT_EQ(st.nGames, 1) << "the unfinished game counted as the exit counts it";
        // The game was dealt but not finished, so it adds to the games and to neither wins nor
        // losses.
        EXPECT_EQ(st.nWins + st.nLosses, 0);
    } else if (c.bFileHeldAtStart) {
        EXPECT_EQ(FileBytes("vessar.ini"), kPlayerFile);
    } else if (!c.bFolderInTheWay) {
        EXPECT_FALSE(FileExists("vessar.ini")) << "a cancelled session end saves nothing";
    }
    EXPECT_TRUE(IsWindow(hwnd)) << "the window stays until the system ends the process";
    EXPECT_FALSE(QuitPosted());
    if (c.bFolderInTheWay)
        RemoveDirectoryA("vessar.ini");   // so the window's final teardown can save
}

INSTANTIATE_TEST_SUITE_P(
    Ways, SessionEndTest,
    ::testing::Values(SessionCase{ "Ends", false, false, TRUE, true },
                      SessionCase{ "Cancelled", false, false, FALSE, false },
                      SessionCase{ "FileCannotBeWritten", false, true, TRUE, false },
                      SessionCase{ "FileUnreadAtStart", true, false, TRUE, false }),
    [](const ::testing::TestParamInfo<SessionCase> &test) { return std::string(test.param.name); });

// Another folder put in the game folder's place under its name while the
// game runs: under Wine the current folder is only a path, and a link of
// that name leads the game's names into the folder it points to. Here that
// folder is made the current one. Exit tells the player that nothing was
// saved; the session's end saves nothing either, and shows no box; the other
// folder's files, its leftover of an hour ago too, stay as they were.
struct FolderSwapCase {
    const char *name;
    bool bSessionEnd;
};

class FolderSwapTest : public EnvironmentTest,
                       public ::testing::WithParamInterface<FolderSwapCase> {};

TEST_P(FolderSwapTest, TheFolderInTheGamesPlaceGetsNothing)
{
    const char *leftover = "other\\vessar.ini.4000000001-1-1.tmp";
    MakeDir("game");
    MakeDir("other");
    ASSERT_TRUE(WriteFileBytes("other\\vessar.ini", kPlayerFile));
    ASSERT_TRUE(WriteFileBytes(leftover, "Ann\r\nBo"));
    ASSERT_TRUE(SetFileAge(leftover, HOURS));
    ASSERT_TRUE(SetCurrentDirectoryA("game"));
    UseSkin("skin_full.dll");
    CreateWindowNow();
    Command(VS_NEWGAME);
    ASSERT_TRUE(SetCurrentDirectoryA("..\\other"));
    if (GetParam().bSessionEnd) {
        EXPECT_EQ(SendMessageA(hwnd, WM_QUERYENDSESSION, 0, ENDSESSION_LOGOFF), TRUE);
        SendMessageA(hwnd, WM_ENDSESSION, TRUE, ENDSESSION_LOGOFF);
        EXPECT_TRUE(Seen().empty()) << "no box may hold up the session's end";
    } else {
        ExpectAnswer(IDOK);
        Command(VS_EXIT);
        ASSERT_EQ(Seen().size(), 1u) << "no box said that nothing was saved";
        EXPECT_EQ(Seen()[0].text, VS_SAVE_FAILED_TEXT);
        EXPECT_TRUE(Seen()[0].bIcon);
    }
    EXPECT_EQ(FileBytes("vessar.ini"), kPlayerFile) << "the other folder's vessar.ini";
    EXPECT_EQ(FileBytes("vessar.ini.4000000001-1-1.tmp"), "Ann\r\nBo") << "its leftover";
    EXPECT_FALSE(FileExists("..\\game\\vessar.ini")) << "nothing is written anywhere";
    ASSERT_TRUE(SetCurrentDirectoryA("..\\game"));   // the window's final teardown saves at home
}

INSTANTIATE_TEST_SUITE_P(Moments, FolderSwapTest,
                         ::testing::Values(FolderSwapCase{ "Exit", false },
                                           FolderSwapCase{ "SessionEnd", true }),
                         [](const ::testing::TestParamInfo<FolderSwapCase> &test) {
                             return std::string(test.param.name);
                         });

// Play commands posted by another program in a state where the table does
// not offer them: nothing changes, no box comes up.
struct PostedCase {
    const char *name;
    // Commands played first to reach the state under test; the posted ones are then expected to
    // change nothing.
    std::vector<int> steps;
    std::vector<int> posted;
};

class PostedCommandTest : public EnvironmentTest,
                          public ::testing::WithParamInterface<PostedCase> {};

TEST_P(PostedCommandTest, CommandsTheTableDoesNotOfferDoNothing)
{
    const PostedCase &c = GetParam();
    UseSkin("skin_full.dll");
    CreateWindowNow();
    Play(c.steps);
    // A count, not a test for emptiness, because the steps of EverythingAfterOpen already raise a
    // result box of their own.
    size_t nBoxes = Seen().size();
    TABLESTATE table = TableState;
    STATISTICS stats = Statistics;
    // Indexed by command number, with slot 0 as filler; this and the loop at the end rely on
    // VS_TAKE, VS_PASS and VS_OPEN being 1, 2 and 3.
    bool buttons[4] = { false, ButtonEnabled(VS_TAKE), ButtonEnabled(VS_PASS),
                        ButtonEnabled(VS_OPEN) };
    // All are queued before any is handled, so a later command meets whatever state the earlier
    // one left. A zero lParam means no control handle, as with a menu command.
    for (int id : c.posted)
        ASSERT_TRUE(PostMessageA(hwnd, WM_COMMAND, id, 0));
    PumpMessages();
    EXPECT_EQ(memcmp(&table, &TableState, sizeof table), 0) << "the table changed";
    EXPECT_EQ(Statistics.nGames, stats.nGames);
    EXPECT_EQ(Statistics.nWins, stats.nWins);
    EXPECT_EQ(Statistics.nLosses, stats.nLosses);
    EXPECT_EQ(Seen().size(), nBoxes) << "a result box came up";
    for (int id = VS_TAKE; id <= VS_OPEN; id++)
        EXPECT_EQ(ButtonEnabled(id), buttons[id]) << "button " << id;
}

INSTANTIATE_TEST_SUITE_P(
    States, PostedCommandTest,
    ::testing::Values(
        PostedCase{ "NoGameYet", {}, { VS_TAKE, VS_PASS, VS_OPEN } },
        PostedCase{ "TwoOpensAfterADeal", { VS_NEWGAME }, { VS_OPEN, VS_OPEN } },
        PostedCase{
            "TakeWithFiveCards", { VS_NEWGAME, VS_TAKE, VS_TAKE, VS_TAKE }, { VS_TAKE, VS_OPEN } },
        PostedCase{ "TakeAndPassAfterPass", { VS_NEWGAME, VS_PASS }, { VS_TAKE, VS_PASS } },
        PostedCase{ "EverythingAfterOpen",
                    { VS_NEWGAME, VS_PASS, VS_OPEN },
                    { VS_OPEN, VS_TAKE, VS_PASS } }),
    [](const ::testing::TestParamInfo<PostedCase> &test) { return std::string(test.param.name); });

TEST_F(EnvironmentTest, PostedCommandsTheTableOffersRunAsClicksDo)
{
    UseSkin("skin_full.dll");
    CreateWindowNow();
    for (int id : { VS_NEWGAME, VS_TAKE, VS_PASS })
        ASSERT_TRUE(PostMessageA(hwnd, WM_COMMAND, id, 0));
    PumpMessages();
    // Two cards from the deal and one from the take, which also shows that the posted commands ran
    // in order.
    EXPECT_EQ(TableState.nCards[SEAT_HUMAN], 3);
    EXPECT_EQ(TableState.bShowScores, 1);
    EXPECT_TRUE(ButtonEnabled(VS_OPEN));
    ExpectAnswer(IDNO);
    ASSERT_TRUE(PostMessageA(hwnd, WM_COMMAND, VS_OPEN, 0));
    // Queued behind the first open, so it arrives once that one has been taken up, and must add
    // neither a second box nor a second result.
    ASSERT_TRUE(PostMessageA(hwnd, WM_COMMAND, VS_OPEN, 0));
    PumpMessages();
    EXPECT_EQ(Seen().size(), 1u);
    EXPECT_TRUE(StatisticsAre(1, 0, 1)) << "one game, one result";
}

// A back number outside 1..12 from a hand-edited file: the face-down cards
// show nothing (as a back that cannot be loaded), the chooser's preview is
// empty, and the number is kept and saved as it was read.
class HandEditedBackTest : public EnvironmentTest, public ::testing::WithParamInterface<int> {};

TEST_P(HandEditedBackTest, FaceDownCardsShowNoFaceAndTheNumberIsKept)
{
    const int nCloak = GetParam();
    UseSkin("skin_full.dll");
    CreateWindowNow();
    // Set in memory after creation, because creation loads the settings, and before the deal, so
    // that the cards are drawn with this number.
    Settings.nCloak = nCloak;
    Command(VS_NEWGAME);
    Pixels shot = CaptureClient(hwnd);
    // Two squares for each of the three other players. The second lies 30 pixels down or across
    // from the first, so the 30-pixel squares touch without overlapping.
    struct {
        int x, y;
    } places[] = { { 30, 100 }, { 30, 130 }, { 530, 100 }, { 530, 130 }, { 235, 20 }, { 265, 20 } };
    for (const auto &p : places) {
        int bare = 0;
        for (DWORD v : Crop(shot, RECT{ p.x, p.y, p.x + 30, p.y + 30 }).px)
            bare += v == kGreen;
        // All 900 pixels have to be table green; a single pixel of a wrongly loaded picture fails
        // the check.
        EXPECT_EQ(bare, 30 * 30) << "card at (" << p.x << ", " << p.y << ")";
    }
    int human = 0;
    for (DWORD v : Crop(shot, RECT{ 235, 330, 265, 360 }).px)
        human += v != kGreen;
    // Guards against a blank capture, which would pass the green checks above without proving
    // anything.
    EXPECT_GT(human, 0) << "the human's cards are still drawn";

    bool bPreviewEmpty = false;
    // Runs while the chooser is open, the time when its preview can be captured. If the chooser
    // never opens, the flag stays false and the test fails.
    Expect([&](HWND dlg) {
        RECT rc;
        GetClientRect(hCloakPreview, &rc);
        Pixels preview = CaptureClient(hCloakPreview);
        int marked = 0;
        // Compares every pixel with one reference pixel, so a preview of one even colour counts as
        // empty, whatever that colour is.
        for (DWORD v : preview.px)
            marked += v != preview.At(2, 2);
        bPreviewEmpty = marked == 0;
        // Cancelling leaves the odd number in Settings, which the save check below depends on.
        ClickButton(dlg, IDCANCEL);
    });
    Command(VS_CLOAK);
    EXPECT_TRUE(bPreviewEmpty) << "the chooser shows no bitmap for " << nCloak;

    Command(VS_EXIT);
    SETTINGS s = DefaultSettings;
    STATISTICS st = { 0, 0, 0 };
    LoadSettings(s, st);
    EXPECT_EQ(s.nCloak, nCloak) << "saved as it was read";
}

// 1001..4009 name faces, 0 and 13 nothing, -1 and 65537 fold onto 0xFFFF
// and 1 in a 16-bit resource number.
INSTANTIATE_TEST_SUITE_P(Numbers, HandEditedBackTest,
                         ::testing::Values(1001, 4009, 2005, 0, 13, -1, 65537));

// Skin picture headers: within 1,024 x 1,024 pixels and 4,096 a side, or
// refused before anything is loaded.
struct HeaderCase {
    const char *what;
    DWORD headerSize;   // 12: BITMAPCOREHEADER
    // A negative height means the rows are stored top-down, so its size without the sign is what
    // counts against the bound.
    long w, h;
    DWORD resourceSize;   // 0: the whole header
    bool bFits;
};

class SkinHeaderTest : public ::testing::TestWithParam<HeaderCase> {};

TEST_P(SkinHeaderTest, PicturesBeyondTheBoundDoNotFit)
{
    const HeaderCase &c = GetParam();
    // Room for the longest header in the table, 124 bytes. No pixels follow, as the check concerns
    // the header alone.
    BYTE data[128];
    memset(data, 0, sizeof data);
    if (c.headerSize == sizeof(BITMAPCOREHEADER)) {
        BITMAPCOREHEADER *core = (BITMAPCOREHEADER *)data;
        core->bcSize = 12;
        core->bcWidth = (WORD)c.w;
        core->bcHeight = (WORD)c.h;
        core->bcPlanes = 1;
        core->bcBitCount = 8;
    } else {
        BITMAPINFOHEADER *info = (BITMAPINFOHEADER *)data;
        // Longer headers begin with these same fields, so a size of 124 makes a V5 header with the
        // rest zero, and 0 makes an unknown kind.
        info->biSize = c.headerSize;
        info->biWidth = c.w;
        info->biHeight = c.h;
        info->biPlanes = 1;
        info->biBitCount = 24;
    }
    // An explicit resource size wins, otherwise the header's own size is used: a 40-byte header
    // with resource size 20 is passed as 20, and with 0 as 40.
    DWORD size = c.resourceSize != 0 ? c.resourceSize : (c.headerSize != 0 ? c.headerSize : 40);
    EXPECT_EQ(BitmapHeaderFits(data, size) != 0, c.bFits) << c.what;
}

// 1024 x 1024 and 4096 x 256 both come to exactly 1,048,576 pixels and fit; 1025 x 1024 is
// 1,049,600 and does not. 4097 x 1 is tiny but breaks the side limit. The most negative height has
// no positive counterpart in 32 bits, so simply flipping its sign cannot work.
INSTANTIATE_TEST_SUITE_P(
    Headers, SkinHeaderTest,
    ::testing::Values(HeaderCase{ "80 x 105", 40, 80, 105, 0, true },
                      HeaderCase{ "1024 x 1024", 40, 1024, 1024, 0, true },
                      HeaderCase{ "4096 x 256, a long strip", 40, 4096, 256, 0, true },
                      HeaderCase{ "top-down 80 x 105", 40, 80, -105, 0, true },
                      HeaderCase{ "V5 header 500 x 500", 124, 500, 500, 0, true },
                      HeaderCase{ "core header 71 x 96", 12, 71, 96, 0, true },
                      HeaderCase{ "1025 x 1024", 40, 1025, 1024, 0, false },
                      HeaderCase{ "top-down 1024 x 1025", 40, 1024, -1025, 0, false },
                      HeaderCase{ "4097 x 1", 40, 4097, 1, 0, false },
                      HeaderCase{ "8000 x 8000", 40, 8000, 8000, 0, false },
                      HeaderCase{ "30000 x 30000", 40, 30000, 30000, 0, false },
                      HeaderCase{ "core header 30000 x 30000", 12, 30000, 30000, 0, false },
                      HeaderCase{ "the most negative height", 40, 10, (long)0x80000000, 0, false },
                      HeaderCase{ "width 0", 40, 0, 100, 0, false },
                      HeaderCase{ "negative width", 40, -80, 105, 0, false },
                      HeaderCase{ "header longer than the resource", 40, 80, 105, 20, false },
                      HeaderCase{ "resource shorter than any header", 40, 80, 105, 8, false },
                      HeaderCase{ "unknown header size", 0, 80, 105, 40, false }));

// A two-colour bitmap resource of w x h pixels in one colour.
std::vector<BYTE> SolidDib(int w, int h, COLORREF colour)
{
    size_t stride = ((size_t)w + 31) / 32 * 4;
    // The header and the colours are filled beside the bytes and appended,
    // so that no pointer into the vector's storage is dereferenced.
    BITMAPINFOHEADER info = {};
    info.biSize = sizeof(BITMAPINFOHEADER);
    info.biWidth = w;
    info.biHeight = h;
    info.biPlanes = 1;
    info.biBitCount = 1;
    info.biCompression = BI_RGB;
    info.biClrUsed = 2;
    RGBQUAD colours[2];
    for (int i = 0; i < 2; i++)
        colours[i] = RGBQUAD{ GetBValue(colour), GetGValue(colour), GetRValue(colour), 0 };
    std::vector<BYTE> dib((const BYTE *)&info, (const BYTE *)(&info + 1));
    dib.insert(dib.end(), (const BYTE *)colours, (const BYTE *)(colours + 2));
    dib.resize(dib.size() + stride * h, 0);
    return dib;
}

struct HugeCase {
    int w, h;
    bool bDrawn;
};

class HugeSkinTest : public EnvironmentTest, public ::testing::WithParamInterface<HugeCase> {
  protected:
    // player.dll with pictures 1 and 3 as the test skins have them and
    // picture 2 of the given size, all put in with the resource updater.
    void MakeSkin(int w2, int h2)
    {
        std::string target = dir + "\\player.dll";
        ASSERT_TRUE(CopyFileA(SkinPath("skin_full.dll").c_str(), target.c_str(), FALSE));
        // TRUE drops the resources the copied skin already had, so the finished file holds just
        // the three pictures added below.
        HANDLE hUpdate = BeginUpdateResourceA(target.c_str(), TRUE);
        ASSERT_NE(hUpdate, (HANDLE)NULL);
        // Slot 0 is empty so that the index equals the resource number.
        std::vector<BYTE> pictures[4] = { {},
                                          SolidDib(20, 20, RGB(255, 255, 0)),
                                          SolidDib(w2, h2, RGB(0, 255, 0)),
                                          SolidDib(20, 20, RGB(255, 0, 255)) };
        for (int n = 1; n <= 3; n++)
            ASSERT_TRUE(UpdateResourceA(hUpdate, (LPCSTR)RT_BITMAP, MAKEINTRESOURCEA(n),
                                        MAKELANGID(LANG_NEUTRAL, SUBLANG_NEUTRAL),
                                        pictures[n].data(), (DWORD)pictures[n].size()));
        // FALSE writes the queued updates; until this call the file is unchanged, so it has to
        // come before the window loads the skin.
        ASSERT_TRUE(EndUpdateResourceA(hUpdate, FALSE));
    }
};

TEST_P(HugeSkinTest, AHugePictureCountsAsOneThatCannotBeLoaded)
{
    const HugeCase &c = GetParam();
    MakeSkin(c.w, c.h);
    // A failed ASSERT inside MakeSkin returns from that helper alone, so the test has to stop
    // itself here.
    if (HasFatalFailure())
        return;
    CreateWindowNow();
    ASSERT_NE(hSkin, (HMODULE)NULL);
    // Shows that the system accepts the picture, so a refusal further down comes from the game's
    // own bound.
    HBITMAP hPlain = LoadBitmapA(hSkin, MAKEINTRESOURCEA(2));
    EXPECT_NE(hPlain, (HBITMAP)NULL) << "the platform would load the picture";
    DeleteObject(hPlain);

    if (!c.bDrawn)
        ExpectAnswer(IDOK);
    Command(VS_NEWGAME);
    // Draws the table again, so a message repeated on each drawing would show up in the count
    // below.
    Repaint();
    Pixels shot = CaptureClient(hwnd);
    EXPECT_EQ(shot.At(150, 170), 0xFFFF00u) << "picture 1";
    EXPECT_EQ(shot.At(315, 170), c.bDrawn ? 0x00FF00u : kGreen) << "picture 2";
    // Picture 3 is small and sound, yet it is missing too when picture 2 is refused: drawing stops
    // at the first failure, and picture 1 stays.
    EXPECT_EQ(shot.At(480, 170), c.bDrawn ? 0xFF00FFu : kGreen) << "picture 3";
    ASSERT_EQ(Seen().size(), c.bDrawn ? 0u : 1u) << "the message, once";
    if (!c.bDrawn) {
        EXPECT_EQ(Seen()[0].text, "\tНе могу нарисовать скин\t");
    }

    // A pass and an open finish the hand after the refusal, and the result is counted as usual:
    // one game, one loss.
    Command(VS_PASS);
    ExpectAnswer(IDNO);
    Command(VS_OPEN);
    EXPECT_TRUE(StatisticsAre(1, 0, 1)) << "play goes on";
}

// The first two sizes sit exactly on the pixel limit, and 1025 x 1024 is one column past it.
INSTANTIATE_TEST_SUITE_P(Sizes, HugeSkinTest,
                         ::testing::Values(HugeCase{ 1024, 1024, true },
                                           HugeCase{ 4096, 256, true },
                                           HugeCase{ 1025, 1024, false },
                                           HugeCase{ 2048, 2048, false },
                                           HugeCase{ 8000, 8000, false }));

}   // namespace
