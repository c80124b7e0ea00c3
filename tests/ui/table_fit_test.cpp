// Every text of the table reads whole, whatever the system's fonts: the rule
// that places a text, the table as it always was wherever its texts fit,
// and the longest names and totals painted for real with the play buttons'
// captions. The suites named TextsFit run again under other locales and in
// a Wine prefix as wineboot makes it (tests/e2e/table_fit_test.sh).
#include "tests/ui/pixels.h"
#include "tests/ui/ui_fixture.h"
#include <stdio.h>
#include <stdlib.h>
#include <string.h>
#include "engine/game.h"
#include "storage/settings.h"

namespace {

// ---- the rule, in process: a client area 634 pixels wide ----

const RECT kTopCards = { 235, 20, 426, 116 };      // the top seat's five card places
const RECT kHumanCards = { 235, 330, 426, 426 };   // the human's

struct PlaceCase {
    const char *name;
    TEXTPLACE place;
    std::vector<SIZE> sizes;   // in the table's font, then in its narrower forms
    std::vector<RECT> obstacles;
    int form;   // the form it is drawn in, -1: none fits
    POINT pt;   // its top-left corner
};

void PrintTo(const PlaceCase &c, std::ostream *os)
{
    *os << c.name;
}

class PlaceTextTest : public ::testing::TestWithParam<PlaceCase> {};

TEST_P(PlaceTextTest, StaysMovesInOrIsNarrowedAtItsPlace)
{
    const PlaceCase &c = GetParam();
    POINT pt = { -999, -999 };
    int form = PlaceText(&c.place, c.sizes.data(), (int)c.sizes.size(), 634, c.obstacles.data(),
                         (int)c.obstacles.size(), &pt);
    EXPECT_EQ(form, c.form);
    EXPECT_EQ(pt.x, c.pt.x);
    EXPECT_EQ(pt.y, c.pt.y);
}

// clang-format off
INSTANTIATE_TEST_SUITE_P(Cases, PlaceTextTest, ::testing::Values(
    // The human's line fits: at (430, 415), up to 4 pixels from the right edge.
    PlaceCase{ "Fits", { PLACE_TOPLEFT, 430, 415 }, { { 193, 16 } }, { kHumanCards }, 0, { 430, 415 } },
    PlaceCase{ "FitsUpToTheMargin", { PLACE_TOPLEFT, 430, 415 }, { { 200, 16 } }, { kHumanCards }, 0, { 430, 415 } },
    // Too long: moved left in its row when nothing is in the way...
    PlaceCase{ "RightOverflowMovesLeft", { PLACE_TOPLEFT, 430, 415 }, { { 215, 16 } }, {}, 0, { 415, 415 } },
    // ...and narrowed at its place when that would reach a fifth card.
    PlaceCase{ "RightOverflowNarrowed", { PLACE_TOPLEFT, 430, 415 },
               { { 215, 16 }, { 189, 16 }, { 160, 16 } }, { kHumanCards }, 1, { 430, 415 } },
    PlaceCase{ "NarrowedJustEnough", { PLACE_TOPLEFT, 430, 415 },
               { { 215, 16 }, { 205, 16 }, { 200, 16 }, { 160, 16 } }, { kHumanCards }, 2, { 430, 415 } },
    // A long name over the left column runs off the left edge: moved right,
    // clear of the top seat's cards...
    PlaceCase{ "LeftOverflowMovesRight", { PLACE_COLUMN, 30, 70 }, { { 195, 16 } }, { kTopCards }, 0, { 4, 54 } },
    // ...or, reaching them, narrowed, centred over its column, on its bottom line.
    PlaceCase{ "LeftOverflowNarrowed", { PLACE_COLUMN, 30, 70 },
               { { 255, 16 }, { 225, 16 }, { 180, 16 }, { 150, 16 }, { 120, 13 } }, { kTopCards }, 4, { 6, 57 } },
    PlaceCase{ "RightColumnMovesLeft", { PLACE_COLUMN, 530, 90 }, { { 165, 16 } }, { kTopCards }, 0, { 465, 74 } },
    // The top seat's name, right-aligned at 225.
    PlaceCase{ "RowNameNarrowed", { PLACE_TOPRIGHT, 225, 20 },
               { { 255, 16 }, { 225, 16 }, { 180, 14 } }, { kTopCards }, 2, { 45, 20 } },
    PlaceCase{ "WiderThanTheTable", { PLACE_TOPLEFT, 10, 415 }, { { 640, 16 }, { 600, 16 } }, {}, 1, { 10, 415 } },
    // Over a card at its place, inside the edges: no sideways move helps.
    PlaceCase{ "OverACardNarrowed", { PLACE_TOPLEFT, 200, 330 }, { { 50, 16 }, { 30, 16 } }, { kHumanCards }, 1, { 200, 330 } },
    PlaceCase{ "NothingFits", { PLACE_TOPLEFT, 430, 415 }, { { 300, 16 }, { 250, 12 } }, { kHumanCards }, -1, { 430, 415 } },
    // A column's offset is truncated toward zero: (72 - 75) / 2 is -1.
    PlaceCase{ "ColumnOffsetTruncated", { PLACE_COLUMN, 30, 70 }, { { 75, 16 } }, {}, 0, { 29, 54 } }),
    [](const ::testing::TestParamInfo<PlaceCase> &test) { return std::string(test.param.name); });
// clang-format on

// ---- the table as it always was, wherever its texts fit ----

// The play buttons are windows of their own, which paint when their
// messages come: they are left out of the comparisons.
const RECT kPlayButtons[3] = { { 185, 240, 305, 270 },
                               { 305, 240, 425, 270 },
                               { 245, 270, 365, 300 } };

void MaskPlayButtons(Pixels *p)
{
    for (const RECT &r : kPlayButtons)
        for (int y = r.top; y < r.bottom && y < p->h; y++)
            for (int x = r.left; x < r.right && x < p->w; x++)
                p->px[(size_t)y * p->w + x] = 0;
}

Pixels LoadReference(HWND hwnd, const char *file)
{
    std::string path = WinPath(TEST_TABLES_DIR) + "\\" + file;
    HBITMAP hb = (HBITMAP)LoadImageA(NULL, path.c_str(), IMAGE_BITMAP, 0, 0, LR_LOADFROMFILE);
    if (hb == NULL) {
        ADD_FAILURE() << "cannot load " << path;
        return Pixels();
    }
    Pixels p = RenderBitmap(hwnd, hb);
    DeleteObject(hb);
    return p;
}

struct ReferenceCase {
    const char *name;
    const char *file;       // in tests/ui/tables
    const char *seatName;   // at every seat, or NULL for the built-in names
    std::vector<int> commands;
    int totals[4];   // the computers' totals set after them; 0: as played
};

void PrintTo(const ReferenceCase &c, std::ostream *os)
{
    *os << c.name;
}

class TableAsBeforeTest : public UiTest, public ::testing::WithParamInterface<ReferenceCase> {};

// The references were painted by the game before texts were fitted
// (commit ce36187), in the tests' Wine prefix under ru_RU, from these same
// steps with the test skin and the test deal.
TEST_P(TableAsBeforeTest, IsPaintedPixelForPixelAsBefore)
{
    const ReferenceCase &c = GetParam();
    UseSkin("skin_full.dll");
    CreateWindowNow();
    for (int seat = 1; seat <= 4 && c.seatName != NULL; seat++)
        strcpy(Settings.szNames[seat], c.seatName);
    Play(c.commands);
    for (int seat = 1; seat <= 3; seat++)
        if (c.totals[seat] != 0)
            TableState.szSummaOchkov[seat] = c.totals[seat];
    Repaint();
    Pixels shot = CaptureClient(hwnd);
    Pixels before = LoadReference(hwnd, c.file);
    MaskPlayButtons(&shot);
    MaskPlayButtons(&before);
    EXPECT_EQ(FirstDifference(shot, before), "");
    EXPECT_EQ((HFONT)SendMessageW(GetDlgItem(hwnd, VS_OPEN), WM_GETFONT, 0, 0), (HFONT)NULL)
        << "the play buttons keep the system's own Cyrillic font";
}

INSTANTIATE_TEST_SUITE_P(Tables, TableAsBeforeTest,
                         ::testing::Values(ReferenceCase{ "BuiltInNamesAfterPass",
                                                          "pass_default_names.bmp",
                                                          NULL,
                                                          { VS_NEWGAME, VS_PASS },
                                                          { 0, 0, 0, 0 } },
                                           ReferenceCase{
                                               "NarrowNamesOpened",
                                               "open_narrow_names.bmp",
                                               "ііііііііііііііі",
                                               { VS_NEWGAME, VS_TAKE, VS_TAKE, VS_PASS, VS_OPEN },
                                               { 0, 5, 30, 9 } }),
                         [](const ::testing::TestParamInfo<ReferenceCase> &test) {
                             return std::string(test.param.name);
                         });

// ---- the longest names and totals, painted for real ----

const DWORD kSkinColour[4] = { 0, 0xFFFF00, 0x0000FF, 0xFF00FF };   // skin1..3.bmp

struct FitCase {
    const char *name;
    const char *seatName;         // at every seat: 15 of the widest or the narrowest letters
    int totals[4];                // the computers' (slot 0 unused)
    std::vector<int> hand;        // the human's cards in play
    int human;                    // their total
    std::vector<int> otherHand;   // a hand whose total differs in its last digit
};

void PrintTo(const FitCase &c, std::ostream *os)
{
    *os << c.name;
}

class TextsFitTest : public UiTest, public ::testing::WithParamInterface<FitCase> {
  protected:
    Pixels shot;

    void Deal(const FitCase &c)
    {
        for (int seat = 1; seat <= 4; seat++)
            strcpy(Settings.szNames[seat], c.seatName);
        UseSkin("skin_full.dll");
        CreateWindowNow();
        Command(VS_NEWGAME);
        // Every seat at five cards, the most the table holds, but the human's
        // hand of the case; the computers' cards face up.
        for (int seat = 1; seat <= 3; seat++) {
            TableState.nCards[seat] = MAX_CARDS;
            TableState.szSummaOchkov[seat] = c.totals[seat];
        }
        SetHand(c.hand);
        TableState.bShowScores = 1;
        TableState.bCardsOpen = 1;
    }

    void SetHand(const std::vector<int> &hand)
    {
        for (size_t i = 0; i < hand.size(); i++)
            TableState.Hand[SEAT_HUMAN][i + 1] = hand[i];
        TableState.nCards[SEAT_HUMAN] = (int)hand.size();
    }

    Pixels Paint(void)
    {
        Repaint();
        return CaptureClient(hwnd);
    }
};

// Nothing but the table green at the client area's edges, where a text
// that runs out of the table would be cut.
std::string EdgeNotGreen(const Pixels &p)
{
    const int columns[4] = { 0, 1, p.w - 2, p.w - 1 };
    for (int x : columns)
        for (int y = 0; y < p.h; y++)
            if (p.At(x, y) != kGreen)
                return "x " + std::to_string(x) + ", y " + std::to_string(y);
    return "";
}

TEST_P(TextsFitTest, EveryTextLiesInsideTheTableClearOfTheCardsAndPictures)
{
    const FitCase &c = GetParam();
    Deal(c);
    shot = Paint();
    EXPECT_EQ(TableState.szSummaOchkov[SEAT_HUMAN], c.human);
    EXPECT_EQ(EdgeNotGreen(shot), "") << "a text reaches the edge";
    for (int seat = 1; seat <= 4; seat++)
        EXPECT_EQ(SeatDifference(hwnd, shot, seat, true), "") << "a text over seat " << seat;
    for (int n = 1; n <= 3; n++) {
        int x = 110 + 165 * (n - 1), wrong = 0;
        for (DWORD v : Crop(shot, RECT{ x, 120, x + 80, 225 }).px)
            wrong += v != kSkinColour[n];
        EXPECT_EQ(wrong, 0) << "a text over picture " << n;
    }
}

// A total whose last digit is cut off, or lies outside the client area,
// paints the same table as the total with another last digit.
TEST_P(TextsFitTest, EachTotalsLastDigitIsDrawn)
{
    const FitCase &c = GetParam();
    Deal(c);
    shot = Paint();
    for (int seat = 1; seat <= 3; seat++) {
        int total = c.totals[seat];
        TableState.szSummaOchkov[seat] = total == 21 ? 20 : total % 10 == 9 ? total - 1 : total + 1;
        EXPECT_NE(FirstDifference(Paint(), shot), "")
            << "seat " << seat << ": " << total << " and " << TableState.szSummaOchkov[seat]
            << " look the same";
        TableState.szSummaOchkov[seat] = total;
    }
    SetHand(c.otherHand);
    Pixels other = Paint();
    EXPECT_NE(TableState.szSummaOchkov[SEAT_HUMAN], c.human);
    EXPECT_NE(FirstDifference(other, shot), "")
        << "the human's " << c.human << " and " << TableState.szSummaOchkov[SEAT_HUMAN];
    EXPECT_EQ(EdgeNotGreen(other), "") << "a text reaches the edge";
}

// Card ids: suit * 1000 + rank, ranks 5 ten, 6 jack (2 points), 7 queen (3),
// 8 king (4), 4 nine.
// clang-format off
INSTANTIATE_TEST_SUITE_P(LongestNames, TextsFitTest, ::testing::Values(
    FitCase{ "WideOneDigit", "ЩЩЩЩЩЩЩЩЩЩЩЩЩЩЩ", { 0, 5, 6, 7 }, { 1006, 2007 }, 5, { 1006, 2008 } },
    FitCase{ "WideTwoDigits", "ЩЩЩЩЩЩЩЩЩЩЩЩЩЩЩ", { 0, 19, 25, 30 },
             { 1005, 2005, 3006, 4006, 1007 }, 27, { 1005, 2005, 3006, 4006, 1008 } },
    FitCase{ "WidePerfect", "ЩЩЩЩЩЩЩЩЩЩЩЩЩЩЩ", { 0, 21, 21, 21 }, { 1005, 2004, 3006 }, 21, { 1005, 2004, 3007 } },
    FitCase{ "NarrowOneDigit", "ііііііііііііііі", { 0, 5, 6, 7 }, { 1006, 2007 }, 5, { 1006, 2008 } },
    FitCase{ "NarrowTwoDigits", "ііііііііііііііі", { 0, 19, 25, 30 },
             { 1005, 2005, 3006, 4006, 1007 }, 27, { 1005, 2005, 3006, 4006, 1008 } },
    FitCase{ "NarrowPerfect", "ііііііііііііііі", { 0, 21, 21, 21 }, { 1005, 2004, 3006 }, 21, { 1005, 2004, 3007 } }),
    [](const ::testing::TestParamInfo<FitCase> &test) { return std::string(test.param.name); });
// clang-format on

class TextsFitButtonsTest : public UiTest {};

// Measured in the font each button draws with (its own, or the system's),
// every caption lies inside the button's 3D edge, in Cyrillic letters.
TEST_F(TextsFitButtonsTest, EachCaptionFitsInsideItsButton)
{
    UseSkin("skin_full.dll");
    CreateWindowNow();
    HDC hdc = GetDC(hwnd);
    for (int id = VS_TAKE; id <= VS_OPEN; id++) {
        HWND hButton = GetDlgItem(hwnd, id);
        ASSERT_NE(hButton, (HWND)NULL);
        HFONT hFont = (HFONT)SendMessageW(hButton, WM_GETFONT, 0, 0);
        HGDIOBJ hOld = SelectObject(hdc, hFont != NULL ? hFont : GetStockObject(SYSTEM_FONT));
        WCHAR text[64];
        int len = GetWindowTextW(hButton, text, 64);
        SIZE size = { 0, 0 };
        GetTextExtentPoint32W(hdc, text, len, &size);
        int charset = GetTextCharset(hdc);
        SelectObject(hdc, hOld);
        RECT rc;
        GetClientRect(hButton, &rc);
        EXPECT_GT(len, 0);
        EXPECT_LE(size.cx, rc.right - 4) << "button " << id << ": caption " << size.cx
                                         << " wide in a button " << rc.right << " wide";
        EXPECT_EQ(charset, RUSSIAN_CHARSET) << "button " << id;
    }
    ReleaseDC(hwnd, hdc);
}

// Where the system's font has no Cyrillic, the table's font is a Cyrillic
// one at the size of a Western or Russian System font at 96 DPI, whatever
// the local system font's size; where it has, nothing is made.
TEST_F(TextsFitButtonsTest, TheTablesFontHasTheSizeTheLayoutWasDrawnFor)
{
    UseSkin("skin_full.dll");
    CreateWindowNow();
    HDC hdc = GetDC(hwnd);
    bool bCyrillic = GetTextCharset(hdc) == RUSSIAN_CHARSET;
    if (bCyrillic) {
        EXPECT_EQ(hTableFont[0], (HFONT)NULL);
    } else {
        ASSERT_NE(hTableFont[0], (HFONT)NULL);
        HGDIOBJ hOld = SelectObject(hdc, hTableFont[0]);
        TEXTMETRICW tm;
        GetTextMetricsW(hdc, &tm);
        EXPECT_EQ(GetTextCharset(hdc), RUSSIAN_CHARSET);
        EXPECT_EQ(tm.tmHeight, 16);
        EXPECT_EQ(tm.tmAveCharWidth, 7);
        EXPECT_EQ(tm.tmWeight, FW_BOLD);
        SelectObject(hdc, hOld);
    }
    ReleaseDC(hwnd, hdc);
}

// The code page the locale was asked for (tests/e2e/table_fit_test.sh),
// which Wine would silently replace with 1252 for a locale not generated.
TEST(TextsFitSystem, RunsUnderTheCodePageAskedFor)
{
    const char *want = getenv("VESSAR_CODE_PAGE");
    EXPECT_EQ(GetACP(), want != NULL ? (UINT)atoi(want) : 1251u);
}

}   // namespace
