// The painted table read back pixel by pixel: cards at their places, backs
// and faces, names and totals placed by their measured size, the skin.
#include "tests/ui/pixels.h"
#include "tests/ui/ui_fixture.h"
#include <stdio.h>
#include <string.h>
#include "engine/game.h"
#include "storage/settings.h"

namespace {

// Indexed by picture number, so entry 0 only fills the gap and picture n is compared with entry n.
const DWORD kSkinColour[4] = { 0, 0xFFFF00, 0x0000FF, 0xFF00FF };   // skin1..3.bmp

class PaintTest : public UiTest {
  protected:
    // Both stay 0 until Start has run. A test that creates the window without Start must not call
    // ExpectTexts, which would clip its rectangle to nothing, and ExpectSeat would skip its check
    // beyond the cards.
    int clientW = 0, clientH = 0;

    void Start(const char *skin = "skin_full.dll")
    {
        // The skin goes in before the window exists, because a start without one brings up the
        // skin box.
        UseSkin(skin);
        CreateWindowNow();
        RECT rc;
        GetClientRect(hwnd, &rc);
        clientW = rc.right;
        clientH = rc.bottom;
    }

    // Checks the visible part of every card of a seat: a 30-pixel strip of
    // each earlier card and the whole last one.
    void ExpectSeat(const Pixels &shot, int seat, bool bFaceUp)
    {
        const bool column = seat == SEAT_LEFT || seat == SEAT_RIGHT;
        // The seats at the side lay their cards downwards and the other two lay them to the right.
        // The human's seat has no test of its own and takes the last value of each chain, 235 and
        // 330.
        const int x0 = seat == SEAT_LEFT ? 30 : seat == SEAT_RIGHT ? 530 : 235;
        const int y0 = column ? 100 : seat == SEAT_TOP ? 20 : 330;
        // The count also fixes the point tested past the last card. In a row of two from x 235 the
        // last card starts at 265 and is 71 wide, so it ends at 336 and the pixel at 341 must be
        // bare.
        const int n = TableState.nCards[seat];
        EXPECT_EQ(SeatDifference(hwnd, shot, seat, bFaceUp), "") << "seat " << seat;
        // Nothing beyond the last card: the next place is bare table.
        int xn = column ? x0 + 35 : x0 + 30 * n + 41 + 5;
        // A card is 96 high, so a column of two from y 100 ends at 226 and the pixel at 228 is
        // read. A row is read 50 below its top, about halfway down a card.
        int yn = column ? y0 + 30 * (n - 1) + 96 + 2 : y0 + 50;
        // A long hand can push this point out of the client area, where the capture has no pixel
        // to read.
        if (xn < clientW && yn < clientH) {
            EXPECT_EQ(shot.At(xn, yn), kGreen) << "seat " << seat << " beyond its cards";
        }
    }

    void ExpectAllSeats(bool bComputerFaceUp)
    {
        // One capture serves all four seats, so they are judged on the same painted state.
        Pixels shot = CaptureClient(hwnd);
        for (int seat = 1; seat <= 3; seat++)
            ExpectSeat(shot, seat, bComputerFaceUp);
        ExpectSeat(shot, SEAT_HUMAN, true);
    }

    // Compares a region of the window with the same region rendered from the items alone. Anything
    // extra in the region fails too, and an empty list demands bare table.
    void ExpectTexts(RECT r, const std::vector<TextItem> &items, const char *what)
    {
        // Callers pass right edges up to 640, which may lie past the client area. The rectangle is
        // a copy, so clipping it leaves the caller's alone.
        r.right = r.right < clientW ? r.right : clientW;
        r.bottom = r.bottom < clientH ? r.bottom : clientH;
        Pixels shot = CaptureClient(hwnd);
        EXPECT_EQ(FirstDifference(Crop(shot, r), RenderTexts(hwnd, r, items)), "") << what;
    }

    // Centres the text in a 72-pixel column and stands it on the given bottom line. Wider text
    // gets a negative offset and sticks out on both sides: at 100 pixels wide it starts 14 left of
    // the column.
    TextItem Column(const std::string &text, int left, int bottom, COLORREF colour = 0)
    {
        SIZE s = MeasureInWindow(hwnd, text);
        return TextItem{ text, left + (72 - s.cx) / 2, bottom - s.cy, colour, false };
    }

    // The text ends at x 225 whatever its width, so one 60 pixels wide starts at 165.
    TextItem RightAligned(const std::string &text, int top, COLORREF colour = 0)
    {
        SIZE s = MeasureInWindow(hwnd, text);
        return TextItem{ text, 225 - s.cx, top, colour, false };
    }
};

TEST_F(PaintTest, BeforeTheFirstGameOnlyTheGreenTableAndTheButtonsShow)
{
    Start();
    Repaint();
    Pixels shot = CaptureClient(hwnd);
    int stray = 0;
    for (int y = 0; y < shot.h; y++)
        for (int x = 0; x < shot.w; x++) {
            // The buttons' block is left out, as their look is not the table's own painting.
            bool onButton = y >= 240 && y < 300 && x >= 185 && x < 425;
            if (!onButton && shot.At(x, y) != kGreen)
                stray++;
        }
    EXPECT_EQ(stray, 0);
    EXPECT_TRUE(Seen().empty()) << "no skin message before a game";
}

TEST_F(PaintTest, CardsStandAtTheirPlacesBacksBeforeOpenAndFacesAfter)
{
    Start();
    Settings.nCloak = 3;
    Command(VS_NEWGAME);
    ExpectAllSeats(false);
    // Three more cards on the two dealt make the five asserted below.
    Command(VS_TAKE);
    Command(VS_TAKE);
    Command(VS_TAKE);
    ASSERT_EQ(TableState.nCards[SEAT_HUMAN], 5);
    ExpectAllSeats(false);
    Command(VS_PASS);
    ExpectAllSeats(false);   // totals shown, cards still face down
    // The answer has to be waiting before Open, since the result box runs inside that command. The
    // faces are read once the box has gone, so answering No must leave the hands on the table.
    ExpectAnswer(IDNO);
    Command(VS_OPEN);
    ExpectAllSeats(true);
}

TEST_F(PaintTest, ProgramPaintRedrawsTheWholeTableEvenWhenNothingIsInvalid)
{
    Start();
    Command(VS_NEWGAME);
    HDC hdc = GetDC(hwnd);
    RECT smear = { 0, 0, 30, 30 };
    FillRect(hdc, &smear, (HBRUSH)GetStockObject(BLACK_BRUSH));
    ReleaseDC(hwnd, hdc);
    // With the smear drawn and nothing left invalid, Windows has no paint of its own pending, so
    // only a full redraw by the program can clear the black.
    ValidateRect(hwnd, NULL);
    Repaint();
    EXPECT_EQ(CaptureClient(hwnd).At(10, 10), kGreen);
}

// Names of every width, placed by the measured-text rules.
class NamesTest : public PaintTest,
                  public ::testing::WithParamInterface<std::vector<const char *>> {};

TEST_P(NamesTest, NamesArePlacedByTheirMeasuredSize)
{
    Start();
    // Seats count from 1 and the parameter list from 0. The names are set before the deal so that
    // the paint of New game already shows them.
    for (int seat = 1; seat <= 4; seat++)
        strcpy(Settings.szNames[seat], GetParam()[seat - 1]);
    Command(VS_NEWGAME);
    const char *const *n = GetParam().data();
    ExpectTexts(RECT{ 0, 40, 110, 70 }, { Column(n[0], 30, 70) }, "left name");
    ExpectTexts(RECT{ 40, 14, 234, 39 }, { RightAligned(n[1], 20) }, "top name");
    ExpectTexts(RECT{ 450, 40, 640, 70 }, { Column(n[2], 530, 70) }, "right name");
    ExpectTexts(RECT{ 40, 322, 234, 360 }, { RightAligned(n[3], 330) }, "human's name");
}

// The side columns' long names reach out of their column on both sides but
// stay on the table; a name too long for the table there is moved or
// narrowed (table_fit_test.cpp).
INSTANTIATE_TEST_SUITE_P(Widths, NamesTest,
                         ::testing::Values(std::vector<const char *>{ "Гурвон", "Мелитак",
                                                                      "Тарвиль", "Игрок" },
                                           std::vector<const char *>{ "i", "", "WWWWWWWW", "Ш" },
                                           std::vector<const char *>{ "WWWWWWWW", "WWWWWWWWWWWWWWW",
                                                                      "", "мммммммммммммм" }));

// The computer totals once shown: prefix and number in black, 21 as the red
// "Очко !!!", black again for the totals drawn after it.
struct TotalsCase {
    int t[4];
};

class TotalsTest : public PaintTest, public ::testing::WithParamInterface<TotalsCase> {};

// A total of 21 replaces the whole text, prefix included, so seat 1 gives "У меня 19" for 19 but
// only "Очко !!!" for 21.
std::string TotalText(int seat, int total)
{
    static const char *prefix[4] = { "", "У меня ", "Моих ", "Я набрал " };
    if (total == 21)
        return "Очко !!!";
    char buf[32];
    snprintf(buf, sizeof buf, "%s%d", prefix[seat], total);
    return buf;
}

TEST_P(TotalsTest, ComputerTotalsShowBelowTheNames)
{
    Start();
    Command(VS_NEWGAME);
    ExpectTexts(RECT{ 0, 71, 110, 99 }, {}, "left total hidden before Pass");
    // The totals are written straight into the table state, which allows values such as -5 or 30
    // without a deal that yields them. The write itself paints nothing, hence the Repaint.
    TableState.bShowScores = 1;
    for (int seat = 1; seat <= 3; seat++)
        TableState.szSummaOchkov[seat] = GetParam().t[seat];
    Repaint();
    const int *t = GetParam().t;
    auto colour = [](int total) { return total == 21 ? RGB(255, 0, 0) : RGB(0, 0, 0); };
    ExpectTexts(RECT{ 0, 71, 110, 99 }, { Column(TotalText(1, t[1]), 30, 90, colour(t[1])) },
                "left total");
    ExpectTexts(RECT{ 105, 39, 234, 62 }, { RightAligned(TotalText(2, t[2]), 40, colour(t[2])) },
                "top total");
    ExpectTexts(RECT{ 450, 71, 640, 99 }, { Column(TotalText(3, t[3]), 530, 90, colour(t[3])) },
                "right total");

    // A second check that does not rely on the rendered text: pure red must appear in a seat's
    // area exactly when its total is 21. With 21, 17, 25 the last two would catch red left over
    // from the first.
    Pixels shot = CaptureClient(hwnd);
    // These areas go to Crop directly, without the clipping in ExpectTexts, so the right one ends
    // at the client width.
    RECT areas[4] = { {}, { 0, 71, 110, 99 }, { 105, 39, 234, 62 }, { 450, 71, clientW, 99 } };
    for (int seat = 1; seat <= 3; seat++) {
        Pixels a = Crop(shot, areas[seat]);
        int red = 0;
        for (DWORD v : a.px)
            red += v == kRed;
        EXPECT_EQ(red > 0, t[seat] == 21) << "seat " << seat << " has " << red << " red pixels";
    }
}

INSTANTIATE_TEST_SUITE_P(
    Totals, TotalsTest,
    ::testing::Values(TotalsCase{ { 0, 19, 21, 21 } },   // the test deal after Pass
                      TotalsCase{ { 0, 21, 17, 25 } }, TotalsCase{ { 0, 0, 30, 21 } },
                      TotalsCase{ { 0, -5, 21, 4 } }));

TEST_F(PaintTest, HumansLineShowsTheCurrentTotalOnOpaqueGreen)
{
    Start();
    Command(VS_NEWGAME);
    // A stale 0 is planted, so the 11 expected below can only come from a fresh count during the
    // paint.
    TableState.szSummaOchkov[SEAT_HUMAN] = 0;   // the paint itself brings it up to date
    Repaint();
    RECT line = { 428, 405, 640, 445 };
    ExpectTexts(line, { TextItem{ "Количество ваших очков: 11", 430, 415, 0, true } }, "two cards");
    Command(VS_TAKE);
    Command(VS_TAKE);
    ExpectTexts(line, { TextItem{ "Количество ваших очков: 21", 430, 415, 0, true } },
                "21 stays a number in the human's line");
}

// Each drawing step leaves the context's colours and mode as it found them,
// so no step depends on the order of the others.
struct DcStepCase {
    const char *name;
    // Takes nothing but the context, so steps that also need a table width are wrapped in the
    // functions below.
    void (*pfnStep)(HDC hdc);
};

class DcStepTest : public PaintTest, public ::testing::WithParamInterface<DcStepCase> {};

TEST_P(DcStepTest, LeavesTheTextColoursAndModeAsItFoundThem)
{
    Start();
    Command(VS_NEWGAME);
    TableState.bShowScores = 1;
    // Red totals make the step change the text colour, so there is something to put back.
    for (int seat = 1; seat <= 3; seat++)
        TableState.szSummaOchkov[seat] = 21;   // every computer total in red
    HDC hdcWindow = GetDC(hwnd);
    HDC hdc = CreateCompatibleDC(hdcWindow);
    // Unusual values that differ from each other, so a step that resets to defaults or swaps the
    // two colours is caught.
    SetTextColor(hdc, RGB(1, 2, 3));
    SetBkColor(hdc, RGB(4, 5, 6));
    SetBkMode(hdc, TRANSPARENT);
    HGDIOBJ hFont = GetCurrentObject(hdc, OBJ_FONT);
    GetParam().pfnStep(hdc);
    EXPECT_EQ(GetTextColor(hdc), RGB(1, 2, 3));
    EXPECT_EQ(GetBkColor(hdc), RGB(4, 5, 6));
    EXPECT_EQ(GetBkMode(hdc), TRANSPARENT);
    EXPECT_EQ(GetCurrentObject(hdc, OBJ_FONT), hFont);
    // The second run starts from the other mode. A step that simply set TRANSPARENT at its end
    // would pass the first run and fail here.
    SetBkMode(hdc, OPAQUE);
    GetParam().pfnStep(hdc);
    EXPECT_EQ(GetBkMode(hdc), OPAQUE);
    DeleteDC(hdc);
    ReleaseDC(hwnd, hdcWindow);
}

// On a table too narrow for the texts: they are drawn in narrower fonts.
void DrawComputerTotalsOnTable(HDC hdc)
{
    DrawComputerTotals(hdc, 200);
}

// The human's line starts at x 430, which leaves it 70 pixels on a table 500 wide.
void DrawHumanTotalOnTable(HDC hdc)
{
    DrawHumanTotal(hdc, 500);
}

INSTANTIATE_TEST_SUITE_P(
    Steps, DcStepTest,
    ::testing::Values(DcStepCase{ "Hands", DrawHands },
                      DcStepCase{ "ComputerTotals", DrawComputerTotalsOnTable },
                      DcStepCase{ "HumanTotal", DrawHumanTotalOnTable }),
    [](const ::testing::TestParamInfo<DcStepCase> &test) { return std::string(test.param.name); });

TEST_F(PaintTest, SkinPicturesAreScaledIntoTheMiddleOfTheTable)
{
    Start();
    Command(VS_NEWGAME);
    Pixels shot = CaptureClient(hwnd);
    for (int n = 1; n <= 3; n++) {
        // The pictures start at x 110, 275 and 440, each 80 wide and 105 high. Column x + 80 and
        // row 225 are therefore the first ones outside.
        int x = 110 + 165 * (n - 1);
        RECT r = { x, 120, x + 80, 225 };
        Pixels pic = Crop(shot, r);
        int wrong = 0;
        // The top byte is masked off, as it carries no colour.
        for (DWORD v : pic.px)
            wrong += (v & 0xFFFFFF) != kSkinColour[n];
        EXPECT_EQ(wrong, 0) << "picture " << n;
        EXPECT_EQ(shot.At(x - 1, 150), kGreen) << "left of picture " << n;
        EXPECT_EQ(shot.At(x + 80, 150), kGreen) << "right of picture " << n;
        EXPECT_EQ(shot.At(x + 40, 119), kGreen) << "above picture " << n;
        EXPECT_EQ(shot.At(x + 40, 225), kGreen) << "below picture " << n;
    }
    EXPECT_TRUE(Seen().empty());
}

TEST_F(PaintTest, MissingSkinPictureIsReportedOnceAndTheTableStillPaints)
{
    Start("skin_partial.dll");
    // The box comes up inside the paint that New game causes, so its answer is prepared first.
    ExpectAnswer(IDOK);
    Command(VS_NEWGAME);
    ASSERT_EQ(Seen().size(), 1u);
    EXPECT_EQ(Seen()[0].text, "\tНе могу нарисовать скин\t");
    EXPECT_TRUE(Seen()[0].bIcon);
    for (int i = 0; i < 10; i++)
        Repaint();
    Command(VS_TAKE);
    PumpMessages();
    EXPECT_EQ(Seen().size(), 1u) << "reported once, not at every paint";

    Pixels shot = CaptureClient(hwnd);
    // The three points lie 40 pixels into each picture's place: 110 + 40, 275 + 40 and 440 + 40.
    // Picture 3 stays undrawn because drawing stops at the first one missing.
    EXPECT_EQ(shot.At(150, 170), kSkinColour[1]) << "picture 1 is drawn";
    EXPECT_EQ(shot.At(315, 170), kGreen) << "picture 2 is missing";
    EXPECT_EQ(shot.At(480, 170), kGreen) << "no picture after the missing one";
    ExpectSeat(shot, SEAT_HUMAN, true);
    ExpectSeat(shot, SEAT_LEFT, false);
}

TEST_F(PaintTest, NoSkinMeansNoPicturesAndNoFurtherMessage)
{
    // This answers the skin box that creating the window brings up. It is the single message
    // counted at the end, so neither the deal nor the repaint may add another.
    ExpectAnswer(IDOK);
    CreateWindowNow();
    Command(VS_NEWGAME);
    Repaint();
    Pixels shot = CaptureClient(hwnd);
    for (int n = 1; n <= 3; n++)
        EXPECT_EQ(shot.At(150 + 165 * (n - 1), 170), kGreen) << "picture " << n;
    EXPECT_EQ(Seen().size(), 1u);
}

}   // namespace

namespace {

TEST_F(PaintTest, GameFoldersSkinDrawsAllThreePictures)
{
    std::string source = DistPath("player.dll");
    ASSERT_TRUE(FileExists(source)) << source << " is missing";
    // The DLL must be in the test's folder before the window is created, and FALSE lets the copy
    // replace one already there.
    ASSERT_TRUE(CopyFileA(source.c_str(), (dir + "\\player.dll").c_str(), FALSE));
    CreateWindowNow();
    Command(VS_NEWGAME);
    EXPECT_TRUE(Seen().empty()) << "neither load nor paint reports a missing picture";
    Pixels shot = CaptureClient(hwnd);
    for (int n = 1; n <= 3; n++) {
        int x = 110 + 165 * (n - 1);
        // The pictures in this skin are not known to the test, so it only asks that at least one
        // of the 8400 pixels in each place is not table green.
        int bare = 0;
        for (DWORD v : Crop(shot, RECT{ x, 120, x + 80, 225 }).px)
            bare += v == kGreen;
        EXPECT_LT(bare, 80 * 105) << "picture " << n << " is not drawn";
    }
}

}   // namespace
