// The three dialogs driven through their commands: the back chooser's scroll
// codes and its ways of closing, the names dialog, and About ignoring Esc.
#include "tests/ui/pixels.h"
#include "tests/ui/ui_fixture.h"
#include <string.h>
#include "engine/game.h"
#include "storage/settings.h"

namespace {

// Drives the modal dialogs of a live game window and checks what they leave in Settings, on the
// table and in the saved file. A test calls Start, hands Expect a callback that works the open
// dialog, then sends the command that opens it. The dialog is worked and closed inside that
// Command call, so results are checked after it returns. Callbacks pass their findings out through
// locals captured by reference. Settings, Statistics and TableState are shared with the program
// under test, so tests change them after Start. CloseDialog turns an enum value into a click, key
// or message, which lets one test body cover several ways out.
class DialogTest : public UiTest {
  protected:
    void Start()
    {
        UseSkin("skin_full.dll");
        CreateWindowNow();
        Command(VS_NEWGAME);
    }

    // The first card of the left seat, compared with back n.
    bool LeftSeatShowsBack(int n)
    {
        // The bitmap belongs to this function, so it is deleted once RenderBitmap has turned it
        // into pixels.
        HBITMAP hb = LoadBitmapA(GetModuleHandleA(NULL), MAKEINTRESOURCEA(n));
        Pixels back = RenderBitmap(hwnd, hb);
        DeleteObject(hb);
        Pixels shot = CaptureClient(hwnd);
        // Both rectangles are 71 x 30 (101 - 30 by 130 - 100) and must stay the same size to be
        // comparable. Only the top 30 rows of the card are looked at.
        RECT strip = { 30, 100, 101, 130 }, top = { 0, 0, 71, 30 };
        return FirstDifference(Crop(shot, strip), Crop(back, top)) == "";
    }
};

// Ways to leave a dialog, as the player does them, and a notification from
// a control with OK's id, which is no way to leave it.
enum Close { kOkClick, kEnter, kCancelClick, kEsc, kCloseBox, kCancelCommand, kOkNotification };

// A key as the dialog's own loop hands it to the dialog manager.
void PressKey(HWND dlg, WPARAM vk)
{
    // The message is addressed to the focused control, because IsDialogMessageA acts on messages
    // for the dialog or its children. An lParam of 1 is a repeat count of one. The dialog manager
    // turns Enter into the default button's command and Esc into IDCANCEL, so the focus must be
    // inside the dialog.
    MSG msg = { GetFocus(), WM_KEYDOWN, vk, 0x00000001, 0, { 0, 0 } };
    IsDialogMessageA(dlg, &msg);
}

void CloseDialog(HWND dlg, Close how)
{
    switch (how) {
    case kOkClick:
        ClickButton(dlg, IDOK);
        break;
    case kCancelClick:
        ClickButton(dlg, IDCANCEL);
        break;
    case kEnter:
        PressKey(dlg, VK_RETURN);
        break;
    case kEsc:
        PressKey(dlg, VK_ESCAPE);
        break;
    case kCloseBox:
        SendMessageA(dlg, WM_SYSCOMMAND, SC_CLOSE, 0);
        break;
    case kCancelCommand:
        // The same command that Esc leads to, sent straight to the dialog without the keyboard or
        // a button.
        SendMessageA(dlg, WM_COMMAND, IDCANCEL, 0);
        break;
    case kOkNotification:
        // The low word is IDOK but the high word is not BN_CLICKED. A dialog procedure that looks
        // at the id alone would take this for a click on OK.
        SendMessageA(dlg, WM_COMMAND, MAKEWPARAM(IDOK, BN_SETFOCUS), 0);
        break;
    }
}

// One scroll message: the back before it, the code and thumb position sent, and the back expected.
// nTo may lie outside 1 to 12, because a start outside the range is not always pulled into it.
struct ScrollCase {
    int nFrom;
    WORD code;
    WORD pos;
    int nTo;
};

// WithParamInterface is used instead of TestWithParam because DialogTest already brings in the
// test base class, and a second copy would make the fixture ambiguous.
class ScrollTest : public DialogTest, public ::testing::WithParamInterface<ScrollCase> {};

TEST_P(ScrollTest, ScrollCodesMoveTheBackWithinItsRange)
{
    const ScrollCase &c = GetParam();
    Start();
    Settings.nCloak = c.nFrom;
    int nDuring = 0, nScrollPos = 0, nRangeMin = 0, nRangeMax = 0;
    Expect([&](HWND dlg) {
        GetScrollRange(GetDlgItem(dlg, IDC_CLOAKSCROLL), SB_CTL, &nRangeMin, &nRangeMax);
        SendMessageA(dlg, WM_HSCROLL, MAKEWPARAM(c.code, c.pos), 0);
        // Read before OK is clicked, so the test proves that scrolling itself changes the setting,
        // not the closing of the dialog.
        nDuring = Settings.nCloak;
        nScrollPos = GetScrollPos(GetDlgItem(dlg, IDC_CLOAKSCROLL), SB_CTL);
        ClickButton(dlg, IDOK);
    });
    Command(VS_CLOAK);
    EXPECT_EQ(nRangeMin, 1);
    EXPECT_EQ(nRangeMax, 12);
    EXPECT_EQ(nDuring, c.nTo) << "nCloak changes while scrolling";
    // The bar's range ends at 12, so it cannot stand at 39, the result of one step left from 40.
    // Its position is compared only for backs within the range.
    if (c.nTo >= 1 && c.nTo <= 12) {
        EXPECT_EQ(nScrollPos, c.nTo);
    }
    EXPECT_EQ(Settings.nCloak, c.nTo) << "OK keeps it";
}

// A line moves by 1 and a page by 3, then the limit in the direction of travel applies: 5 - 3 = 2,
// 2 - 3 = -1 becomes 1, 8 + 3 = 11, 10 + 3 = 13 becomes 12. Moving left checks the lower limit
// alone, so 40 gives 39, while moving right from 40 gives 12. The thumb codes take the position
// sent, and SB_ENDSCROLL and SB_TOP change nothing.
INSTANTIATE_TEST_SUITE_P(
    Codes, ScrollTest,
    ::testing::Values(ScrollCase{ 1, SB_LINELEFT, 0, 1 }, ScrollCase{ 6, SB_LINELEFT, 0, 5 },
                      ScrollCase{ 2, SB_PAGELEFT, 0, 1 }, ScrollCase{ 3, SB_PAGELEFT, 0, 1 },
                      ScrollCase{ 4, SB_PAGELEFT, 0, 1 }, ScrollCase{ 5, SB_PAGELEFT, 0, 2 },
                      ScrollCase{ 12, SB_LINERIGHT, 0, 12 }, ScrollCase{ 6, SB_LINERIGHT, 0, 7 },
                      ScrollCase{ 10, SB_PAGERIGHT, 0, 12 }, ScrollCase{ 11, SB_PAGERIGHT, 0, 12 },
                      ScrollCase{ 9, SB_PAGERIGHT, 0, 12 }, ScrollCase{ 8, SB_PAGERIGHT, 0, 11 },
                      ScrollCase{ 4, SB_THUMBTRACK, 7, 7 }, ScrollCase{ 4, SB_THUMBPOSITION, 9, 9 },
                      ScrollCase{ 4, SB_ENDSCROLL, 0, 4 }, ScrollCase{ 4, SB_TOP, 0, 4 },
                      ScrollCase{ 40, SB_LINELEFT, 0, 39 }, ScrollCase{ 40, SB_LINERIGHT, 0, 12 },
                      ScrollCase{ 40, SB_PAGERIGHT, 0, 12 }, ScrollCase{ -3, SB_LINELEFT, 0, 1 }));

struct CloakCloseCase {
    // Becomes the suffix of the test's name, so it must be unique in the table and hold no spaces
    // or punctuation.
    const char *name;
    Close how;
    int nKept;
};

class CloakCloseTest : public DialogTest, public ::testing::WithParamInterface<CloakCloseCase> {};

TEST_P(CloakCloseTest, OkKeepsTheNewBackAndCancelRestoresTheOld)
{
    const CloakCloseCase &c = GetParam();
    Start();
    Settings.nCloak = 4;
    Command(VS_NEWGAME);
    Expect([&](HWND dlg) {
        // Moves the back from 4 to 9 before leaving, so a kept and a restored value differ
        // whichever way the dialog closes.
        SendMessageA(dlg, WM_HSCROLL, MAKEWPARAM(SB_THUMBTRACK, 9), 0);
        CloseDialog(dlg, c.how);
    });
    Command(VS_CLOAK);
    EXPECT_EQ(Settings.nCloak, c.nKept);
    EXPECT_TRUE(LeftSeatShowsBack(c.nKept)) << "the table is repainted with the back kept";
}

INSTANTIATE_TEST_SUITE_P(Ways, CloakCloseTest,
                         ::testing::Values(CloakCloseCase{ "OkButton", kOkClick, 9 },
                                           CloakCloseCase{ "Enter", kEnter, 9 },
                                           CloakCloseCase{ "CancelButton", kCancelClick, 4 },
                                           CloakCloseCase{ "Esc", kEsc, 4 },
                                           CloakCloseCase{ "CloseBox", kCloseBox, 4 }),
                         [](const ::testing::TestParamInfo<CloakCloseCase> &test) {
                             return std::string(test.param.name);
                         });

TEST_F(DialogTest, CancelRestoresABackFromOutsideTheRange)
{
    Start();
    Settings.nCloak = 40;
    Expect([](HWND dlg) {
        // The step takes 40 to 39, so Cancel has a change to undo. It must bring back exactly 40,
        // not the nearest valid back, 12.
        SendMessageA(dlg, WM_HSCROLL, MAKEWPARAM(SB_LINELEFT, 0), 0);
        ClickButton(dlg, IDCANCEL);
    });
    Command(VS_CLOAK);
    EXPECT_EQ(Settings.nCloak, 40);
}

// The preview is drawn into the static that comes first with id 1, and it
// shows no back while the number names none.
TEST_F(DialogTest, PreviewFollowsTheScrollBar)
{
    Start();
    Settings.nCloak = 2;
    bool bPreviewIsStatic = false, bSawBack = false, bEmptyOutside = false;
    Expect([&](HWND dlg) {
        char cls[16];
        GetClassNameA(hCloakPreview, cls, sizeof cls);
        // GetDlgItem returns the first child with the id, and IDOK is 1 too, so the order of the
        // controls decides whether the preview or the button is found.
        bPreviewIsStatic = lstrcmpiA(cls, "Static") == 0 && GetDlgItem(dlg, 1) == hCloakPreview;
        SendMessageA(dlg, WM_HSCROLL, MAKEWPARAM(SB_THUMBTRACK, 7), 0);
        RECT rc;
        GetClientRect(hCloakPreview, &rc);
        Pixels shot = CaptureClient(hCloakPreview);
        // Back 7 as the preview draws it: scaled to the client less 10 each way.
        HBITMAP scaled = StretchBitmap(LoadBitmapResource(7), rc.right - 10, rc.bottom - 10);
        Pixels want = RenderBitmap(hCloakPreview, scaled);
        DeleteObject(scaled);
        // The picture is centred in what the client leaves over. For a client of 100 x 120 the
        // scaled back is 90 x 110, so inner runs from (5, 5) to (95, 115), right and bottom
        // excluded.
        RECT inner = { (rc.right - want.w) / 2, (rc.bottom - want.h) / 2, 0, 0 };
        inner.right = inner.left + want.w;
        inner.bottom = inner.top + want.h;
        bSawBack = FirstDifference(Crop(shot, inner), want) == "";
        // The number is set behind the dialog's back, and SB_ENDSCROLL, which leaves it alone,
        // then makes the dialog draw the preview for 40.
        Settings.nCloak = 40;
        SendMessageA(dlg, WM_HSCROLL, MAKEWPARAM(SB_ENDSCROLL, 0), 0);
        shot = CaptureClient(hCloakPreview);
        // Point (2, 2) lies in the margin of 5 pixels around the picture, so it shows the bare
        // face of the control. The centre matches it when no back was drawn.
        bEmptyOutside = shot.At(rc.right / 2, rc.bottom / 2) == shot.At(2, 2);
        ClickButton(dlg, IDCANCEL);
    });
    Command(VS_CLOAK);
    EXPECT_TRUE(bPreviewIsStatic);
    EXPECT_TRUE(bSawBack) << "back 7 in the preview";
    EXPECT_TRUE(bEmptyOutside) << "no back for 40";
    // Cancel restores the back the dialog opened with, even after the direct write of 40.
    EXPECT_EQ(Settings.nCloak, 2);
}

struct NamesCloseCase {
    const char *name;
    Close how;
    bool bKept;
};

class NamesCloseTest : public DialogTest, public ::testing::WithParamInterface<NamesCloseCase> {};

TEST_P(NamesCloseTest, OkTakesAllFourNamesAndCancelNone)
{
    const NamesCloseCase &c = GetParam();
    Start();
    std::string shown[5];
    Expect([&](HWND dlg) {
        // Slot 0 is filler, so a seat number from 1 to 4 indexes these arrays as it does
        // Settings.szNames.
        const int ids[5] = { 0, IDC_NAME1, IDC_NAME2, IDC_NAME3, IDC_NAME4 };
        const char *typed[5] = { "", "Left", "", "Right one", "Me" };
        for (int seat = 1; seat <= 4; seat++) {
            // The edit is read before it is overwritten, which shows that the dialog opened with
            // the names in force.
            shown[seat] = WindowText(GetDlgItem(dlg, ids[seat]));
            SetDlgItemTextA(dlg, ids[seat], typed[seat]);
        }
        CloseDialog(dlg, c.how);
    });
    Command(VS_PAR);
    const char *defaults[5] = { "", "Гурвон", "Мелитак", "Тарвиль", "Игрок" };
    const char *typed[5] = { "", "Left", "", "Right one", "Me" };
    for (int seat = 1; seat <= 4; seat++) {
        EXPECT_EQ(shown[seat], defaults[seat]) << "edit of seat " << seat;
        EXPECT_STREQ(Settings.szNames[seat], c.bKept ? typed[seat] : defaults[seat])
            << "seat " << seat;
    }
}

INSTANTIATE_TEST_SUITE_P(Ways, NamesCloseTest,
                         ::testing::Values(NamesCloseCase{ "OkButton", kOkClick, true },
                                           NamesCloseCase{ "Enter", kEnter, true },
                                           NamesCloseCase{ "CancelButton", kCancelClick, false },
                                           NamesCloseCase{ "Esc", kEsc, false },
                                           NamesCloseCase{ "CloseBox", kCloseBox, false }),
                         [](const ::testing::TestParamInfo<NamesCloseCase> &test) {
                             return std::string(test.param.name);
                         });

TEST_F(DialogTest, NamesDialogRefusesASixteenthCharacter)
{
    Start();
    Expect([](HWND dlg) {
        HWND edit = GetDlgItem(dlg, IDC_NAME4);
        SetWindowTextA(edit, "");
        // Sixteen characters are sent one by one as typing, because an edit's length limit holds
        // for typed input but not for text set by a program. Fifteen of them must remain.
        for (int i = 0; i < 16; i++)
            SendMessageA(edit, WM_CHAR, '1', 1);
        ClickButton(dlg, IDOK);
    });
    Command(VS_PAR);
    EXPECT_STREQ(Settings.szNames[4], "111111111111111");
}

TEST_F(DialogTest, NamesDialogPlacesTheHumanApartFromTheOthers)
{
    Start();
    RECT own = {}, others = {}, edit[4] = {};
    Expect([&](HWND dlg) {
        GetWindowRect(GetDlgItem(dlg, IDC_OWNGROUP), &own);
        GetWindowRect(GetDlgItem(dlg, IDC_NAMESGROUP), &others);
        // Relies on the ids of the other three edits following IDC_NAME4 without a gap. Index 0 is
        // the human's edit.
        for (int i = 0; i < 4; i++)
            GetWindowRect(GetDlgItem(dlg, IDC_NAME4 + i), &edit[i]);
        ClickButton(dlg, IDCANCEL);
    });
    Command(VS_PAR);
    // The rectangles are all in screen coordinates, so they compare without mapping. Touching the
    // border of the box counts as inside.
    auto inside = [](const RECT &in, const RECT &box) {
        return in.left >= box.left && in.right <= box.right && in.top >= box.top &&
               in.bottom <= box.bottom;
    };
    EXPECT_TRUE(inside(edit[0], own)) << "the human's name in \"Ваше имя\"";
    for (int i = 1; i < 4; i++)
        EXPECT_TRUE(inside(edit[i], others)) << "seat " << i;
    EXPECT_LT(edit[1].top, edit[2].top);
    EXPECT_LT(edit[2].top, edit[3].top);
}

TEST_F(DialogTest, EmptyNameIsTakenAsItIs)
{
    Start();
    Expect([](HWND dlg) {
        SetDlgItemTextA(dlg, IDC_NAME2, "");
        ClickButton(dlg, IDOK);
    });
    Command(VS_PAR);
    EXPECT_STREQ(Settings.szNames[2], "");
    EXPECT_STREQ(Settings.szNames[1], "Гурвон");
}

// A text expander or a clipboard tool puts line breaks into the open names
// dialog's edits, as other programs can (WM_SETTEXT, EM_REPLACESEL). OK takes
// the names without them, and the statistics saved after them survive the
// next start.
TEST_F(DialogTest, LineBreaksPutIntoTheNameEditsNeverReachTheNames)
{
    Start();
    // The statistics differ from the zeros that st starts with below, so a count that was not read
    // back cannot pass.
    Settings.nCloak = 7;
    Statistics.nGames = 40;
    Statistics.nWins = 25;
    Statistics.nLosses = 15;
    struct Injection {
        int id;
        UINT message;
        const WCHAR *text;
        const char *name;
    };
    const Injection injections[5] = {
        { 0, 0, NULL, NULL },
        { IDC_NAME1, WM_SETTEXT, L"Аня\nX", "АняX" },
        { IDC_NAME2, WM_SETTEXT, L"\r\nБорис", "Борис" },
        { IDC_NAME3, EM_REPLACESEL, L"Ве\tра\r", "Вера" },
        { IDC_NAME4, EM_REPLACESEL, L"Глеб\n", "Глеб" },
    };
    std::string held[5];
    Expect([&](HWND dlg) {
        for (int seat = 1; seat <= 4; seat++) {
            HWND edit = GetDlgItem(dlg, injections[seat].id);
            // EM_REPLACESEL replaces just the selection, so the whole default name is selected
            // first. Without this the new text would be inserted into the old name. WM_SETTEXT
            // does not depend on the selection.
            SendMessageW(edit, EM_SETSEL, 0, -1);
            SendMessageW(edit, injections[seat].message, TRUE, (LPARAM)injections[seat].text);
            held[seat] = WindowText(edit);
        }
        ClickButton(dlg, IDOK);
    });
    Command(VS_PAR);
    for (int seat = 1; seat <= 4; seat++) {
        // Guards the test itself: had the edit dropped the control characters on its own, the
        // check of the names would say nothing about OK.
        EXPECT_NE(held[seat].find_first_of("\r\n\t"), std::string::npos)
            << "seat " << seat << ": the edit took the control characters";
        // The characters are removed, not turned into spaces or used to cut the name short: a line
        // break before the X still leaves the X joined to the name.
        EXPECT_STREQ(Settings.szNames[seat], injections[seat].name) << "seat " << seat;
    }

    ASSERT_TRUE(SaveSettings(Settings, Statistics));
    // Loading goes into fresh copies, so the values checked below come from the saved settings and
    // not from the globals still in memory.
    SETTINGS s = DefaultSettings;
    STATISTICS st = { 0, 0, 0 };
    ASSERT_EQ(LoadSettings(s, st), SETTINGS_READ);
    for (int seat = 1; seat <= 4; seat++)
        EXPECT_STREQ(s.szNames[seat], injections[seat].name) << "seat " << seat << " read back";
    EXPECT_EQ(s.nCloak, 7);
    EXPECT_EQ(st.nGames, 40);
    EXPECT_EQ(st.nWins, 25);
    EXPECT_EQ(st.nLosses, 15);
}

// Parameters and Card back repaint even when cancelled; About does not.
struct RepaintCase {
    const char *name;
    int command;
    Close how;
    bool bRepaints;
};

class RepaintAfterDialogTest : public DialogTest,
                               public ::testing::WithParamInterface<RepaintCase> {};

TEST_P(RepaintAfterDialogTest, TableIsRepaintedAfterTheDialogsThatChangeIt)
{
    const RepaintCase &c = GetParam();
    Start();
    TableState.szSummaOchkov[SEAT_HUMAN] = 99;   // a repaint brings back 11
    Expect([&](HWND dlg) { CloseDialog(dlg, c.how); });
    Command(c.command);
    // The planted 99 acts as a marker: it survives only if nothing recalculated the human's
    // points, so a repaint is detected without comparing pixels.
    EXPECT_EQ(TableState.szSummaOchkov[SEAT_HUMAN], c.bRepaints ? 11 : 99);
}

INSTANTIATE_TEST_SUITE_P(
    Dialogs, RepaintAfterDialogTest,
    ::testing::Values(RepaintCase{ "ParametersCancelled", VS_PAR, kCancelClick, true },
                      RepaintCase{ "CardBackCancelled", VS_CLOAK, kCancelClick, true },
                      RepaintCase{ "AboutClosed", VS_ABOUT, kOkClick, false }),
    [](const ::testing::TestParamInfo<RepaintCase> &test) { return std::string(test.param.name); });

struct AboutCase {
    const char *name;
    Close how;
    // False means the dialog must still be visible after the attempt, and the test then closes it
    // with OK.
    bool bCloses;
};

class AboutTest : public DialogTest, public ::testing::WithParamInterface<AboutCase> {};

TEST_P(AboutTest, OnlyOkOrEnterClosesAbout)
{
    const AboutCase &c = GetParam();
    Start();
    bool bStillUp = false;
    std::string caption;
    Expect([&](HWND dlg) {
        caption = WindowText(dlg);
        CloseDialog(dlg, c.how);
        // EndDialog hides the dialog at once; a dialog still shown was not ended.
        bStillUp = IsWindowVisible(dlg) != 0;
        // A dialog that refused to close still has to be ended here, or Command would not return.
        // bStillUp was recorded first, so this click does not affect the result.
        if (bStillUp)
            ClickButton(dlg, IDOK);
    });
    Command(VS_ABOUT);
    EXPECT_EQ(caption, "О программе");
    EXPECT_EQ(bStillUp, !c.bCloses);
}

INSTANTIATE_TEST_SUITE_P(
    Ways, AboutTest,
    ::testing::Values(AboutCase{ "OkButton", kOkClick, true }, AboutCase{ "Enter", kEnter, true },
                      AboutCase{ "Esc", kEsc, false },
                      AboutCase{ "CancelCommand", kCancelCommand, false },
                      AboutCase{ "OkIdWithANotificationCode", kOkNotification, false }),
    [](const ::testing::TestParamInfo<AboutCase> &test) { return std::string(test.param.name); });

}   // namespace
