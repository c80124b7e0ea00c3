// The bitmap and window helpers: who owns which bitmap, what is drawn where,
// the centring arithmetic, and no GDI object left behind by long play.
#include "engine/game.h"
#include "storage/settings.h"
#include "tests/ui/pixels.h"
#include "tests/ui/ui_fixture.h"

namespace {

class BitmapsTest : public UiTest {
  protected:
    void Start()
    {
        UseSkin("skin_full.dll");
        CreateWindowNow();
    }

    // A solid-colour bitmap of the display's format.
    HBITMAP Solid(int w, int h, COLORREF colour)
    {
        HDC hdc = GetDC(hwnd);
        HBITMAP hb = CreateCompatibleBitmap(hdc, w, h);
        HDC mem = CreateCompatibleDC(hdc);
        HGDIOBJ old = SelectObject(mem, hb);
        HBRUSH br = CreateSolidBrush(colour);
        RECT r = { 0, 0, w, h };
        FillRect(mem, &r, br);
        DeleteObject(br);
        SelectObject(mem, old);
        DeleteDC(mem);
        ReleaseDC(hwnd, hdc);
        return hb;
    }
};

TEST_F(BitmapsTest, StretchBitmapConsumesItsSourceAndReturnsTheNewSize)
{
    Start();
    HBITMAP src = LoadBitmapResource(1001);
    ASSERT_NE(src, (HBITMAP)NULL);
    HBITMAP copy = StretchBitmap(src, 80, 105);
    ASSERT_NE(copy, (HBITMAP)NULL);
    EXPECT_EQ(GetObjectType(src), 0u) << "the source must be deleted";
    BITMAP bm;
    ASSERT_EQ(GetObjectA(copy, sizeof bm, &bm), (int)sizeof bm);
    EXPECT_EQ(bm.bmWidth, 80);
    EXPECT_EQ(bm.bmHeight, 105);
    EXPECT_EQ(bm.bmBitsPixel, nBitsPixel);
    EXPECT_TRUE(DeleteObject(copy)) << "the copy belongs to the caller";
}

struct BadSize {
    int w, h;
};

class StretchRefusalTest : public BitmapsTest, public ::testing::WithParamInterface<BadSize> {};

TEST_P(StretchRefusalTest, NoCopyForAnEmptySizeButTheSourceIsStillDeleted)
{
    Start();
    HBITMAP src = Solid(10, 10, RGB(1, 2, 3));
    EXPECT_EQ(StretchBitmap(src, GetParam().w, GetParam().h), (HBITMAP)NULL);
    EXPECT_EQ(GetObjectType(src), 0u);
}

INSTANTIATE_TEST_SUITE_P(Sizes, StretchRefusalTest,
                         ::testing::Values(BadSize{ 0, 10 }, BadSize{ 10, 0 }, BadSize{ -5, 10 },
                                           BadSize{ 10, -1 }));

TEST_F(BitmapsTest, StretchBitmapOfNoBitmapIsNoBitmap)
{
    Start();
    EXPECT_EQ(StretchBitmap(NULL, 80, 105), (HBITMAP)NULL);
}

TEST_F(BitmapsTest, UnknownResourceNumbersLoadNothingAndDrawNothing)
{
    Start();
    for (int id : { 0, 13, 1000, 1010, 5001 }) {
        EXPECT_EQ(LoadBitmapResource(id), (HBITMAP)NULL) << id;
        HDC hdc = GetDC(hwnd);
        SetPixel(hdc, 5, 5, RGB(0, 128, 0));
        DrawBitmapResource(hdc, 0, 0, id);
        EXPECT_EQ(GetPixel(hdc, 5, 5) & 0xFFFFFF, RGB(0, 128, 0)) << id;
        ReleaseDC(hwnd, hdc);
    }
}

TEST_F(BitmapsTest, DrawBitmapLeavesTheBitmapToItsCaller)
{
    Start();
    HBITMAP hb = Solid(20, 10, RGB(0, 0, 255));
    HDC hdc = GetDC(hwnd);
    DrawBitmap(hdc, 300, 40, hb);
    ReleaseDC(hwnd, hdc);
    EXPECT_NE(GetObjectType(hb), 0u);
    Pixels shot = CaptureClient(hwnd);
    EXPECT_EQ(shot.At(300, 40), 0x0000FFu);
    EXPECT_EQ(shot.At(319, 49), 0x0000FFu);
    EXPECT_NE(shot.At(320, 49), 0x0000FFu);
    EXPECT_NE(shot.At(319, 50), 0x0000FFu);
    DeleteObject(hb);
}

// A control of 100 x 120 client pixels, as in the card-back preview.
class WindowDrawTest : public BitmapsTest {
  protected:
    HWND child = NULL;

    void SetUp() override
    {
        BitmapsTest::SetUp();
        Start();
        child = CreateWindowExA(0, "STATIC", "", WS_CHILD | WS_VISIBLE, 300, 20, 100, 120, hwnd,
                                NULL, NULL, NULL);
        ASSERT_NE(child, (HWND)NULL);
        UpdateWindow(child);
    }

    void TearDown() override
    {
        DestroyWindow(child);
        BitmapsTest::TearDown();
    }

    void ExpectPictureAtFiveFive(COLORREF colour)
    {
        Pixels shot = CaptureClient(child);
        DWORD want = ((colour & 0xFF) << 16) | (colour & 0xFF00) | ((colour >> 16) & 0xFF);
        EXPECT_EQ(shot.At(5, 5), want);
        EXPECT_EQ(shot.At(94, 114), want);
        EXPECT_NE(shot.At(4, 5), want);
        EXPECT_NE(shot.At(5, 4), want);
        EXPECT_NE(shot.At(95, 114), want);
        EXPECT_NE(shot.At(94, 115), want);
    }
};

TEST_F(WindowDrawTest, PaintBitmapInWindowScalesIntoTheClientLessAMargin)
{
    HBITMAP hb = Solid(71, 96, RGB(255, 0, 255));
    int before = CountGdiObjects();
    PaintBitmapInWindow(child, hb);
    EXPECT_EQ(GetObjectType(hb), 0u) << "the bitmap given must be deleted";
    EXPECT_EQ(CountGdiObjects(), before - 1) << "only the given bitmap is gone";
    ExpectPictureAtFiveFive(RGB(255, 0, 255));
}

TEST_F(WindowDrawTest, RefreshBitmapInWindowReplacesThePreviousPicture)
{
    PaintBitmapInWindow(child, Solid(71, 96, RGB(255, 0, 255)));
    HBITMAP hb = Solid(71, 96, RGB(0, 255, 255));
    RefreshBitmapInWindow(child, hb);
    EXPECT_EQ(GetObjectType(hb), 0u);
    ExpectPictureAtFiveFive(RGB(0, 255, 255));
    // Without a bitmap the control shows only its own repainted face.
    RefreshBitmapInWindow(child, NULL);
    Pixels shot = CaptureClient(child);
    EXPECT_NE(shot.At(50, 60), 0x00FFFFu);
    EXPECT_EQ(shot.At(50, 60), shot.At(1, 1));
}

TEST_F(WindowDrawTest, DrawBitmapCenteredDrawsNothingIntoATinyArea)
{
    HDC hdc = GetDC(child);
    SetPixel(hdc, 2, 2, RGB(0, 0, 0));
    for (int size : { 10, 5, 0 }) {
        HBITMAP hb = Solid(71, 96, RGB(255, 255, 0));
        DrawBitmapCentered(hdc, hb, size, 50);
        EXPECT_EQ(GetObjectType(hb), 0u) << size;
        EXPECT_EQ(GetPixel(hdc, 2, 2) & 0xFFFFFF, RGB(0, 0, 0)) << size;
    }
    ReleaseDC(child, hdc);
}

// CenterAxis: one axis of CenterWindow.
struct AxisCase {
    int size, refStart, refSize, screen, expected;
};

class CenterAxisTest : public ::testing::TestWithParam<AxisCase> {};

TEST_P(CenterAxisTest, CentresOverTheReferenceAndKeepsOnTheScreen)
{
    const AxisCase &c = GetParam();
    EXPECT_EQ(CenterAxis(c.size, c.refStart, c.refSize, c.screen), c.expected);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, CenterAxisTest,
    ::testing::Values(
        AxisCase{ 300, 100, 640, 800, 270 },   // x of a 300x200 window over 640x480 at (100, 50)
        AxisCase{ 200, 50, 480, 600, 190 },    // its y
        AxisCase{ 300, 700, 640, 800, 500 },   // pushed back from the right edge
        AxisCase{ 200, 500, 480, 600, 400 },   // and from the bottom
        AxisCase{ 300, -300, 640, 800, 0 },    // kept off the left edge
        AxisCase{ 643, 100, 640, 800, 99 },    // 3 wider: -1 by truncation, not -2
        AxisCase{ 900, 2000, 640, 800, -100 }));   // wider than the screen: right clamp last

TEST_F(BitmapsTest, CenterWindowPutsADialogOverItsOwner)
{
    Start();
    HWND popup = CreateWindowExA(0, "STATIC", "", WS_POPUP | WS_VISIBLE, 0, 0, 300, 200, hwnd, NULL,
                                 NULL, NULL);
    ASSERT_NE(popup, (HWND)NULL);
    CenterWindow(popup, hwnd);
    RECT r, over;
    GetWindowRect(popup, &r);
    GetWindowRect(hwnd, &over);
    EXPECT_EQ(r.left, (over.right - over.left - 300) / 2 + over.left);
    EXPECT_EQ(r.top, (over.bottom - over.top - 200) / 2 + over.top);
    EXPECT_EQ(r.right - r.left, 300);
    DestroyWindow(popup);
}

// 1,000 repaints and 100 whole games with every picture drawn leave the
// process holding no more GDI objects than after the first game. The
// baseline is taken after one whole game played as below, with its result
// box: what a process does first (its first message box, say) leaves
// objects of Wine's own for good, whichever test does it first.
TEST_F(BitmapsTest, LongPlayLeavesNoGdiObjectBehind)
{
    Start();
    Command(VS_NEWGAME);
    Command(VS_TAKE);
    Command(VS_PASS);
    ExpectAnswer(IDNO);
    Command(VS_OPEN);
    Command(VS_NEWGAME);
    Repaint();
    int baseline = CountGdiObjects();
    for (int i = 0; i < 1000; i++)
        Repaint();
    EXPECT_LE(CountGdiObjects(), baseline) << "after 1000 repaints";
    for (int game = 0; game < 100; game++) {
        Command(VS_NEWGAME);
        Command(VS_TAKE);
        Command(VS_PASS);
        ExpectAnswer(IDNO);
        Command(VS_OPEN);
    }
    EXPECT_EQ(Statistics.nGames, 102);
    EXPECT_LE(CountGdiObjects(), baseline) << "after 100 games";
}

}   // namespace
