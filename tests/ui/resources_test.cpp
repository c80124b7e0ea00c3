// The resources linked into the game: the 48 card bitmaps, icon 1, the
// menu and the accelerator table "VESSARINE" and the three dialog templates,
// read back from the module and compared with their Windows-1251 texts.
#include <gtest/gtest.h>
#include <string>
#include <vector>
#include "tests/common/cp1251.h"
#include "ui/vessar.h"

namespace {

// Checks the running module's resources in two ways: from the bytes as stored, and through the
// Windows loaders that turn them into bitmaps, icons, menus and accelerator tables. Cards and
// dialogs are parametrised suites, with AllArt and the TemplateCase table supplying the cases. For
// a dialog, ReadTemplate walks the packed template with ReadText into the same Template type that
// holds the expected values, so the test compares field by field. Expected texts are UTF-8 in the
// source and pass through ToCp1251 before they meet text read back. The tests share no state and
// may run in any order.
HMODULE Self(void)
{
    return GetModuleHandleA(NULL);
}

// An RT_BITMAP resource is a DIB without the file header, so its first byte is already the
// BITMAPINFOHEADER. The pointer goes into the module's own image: it stays valid while the module
// is loaded and is not freed. NULL means there is no bitmap of that id.
const BITMAPINFOHEADER *RawBitmap(int id)
{
    HRSRC res = FindResourceA(Self(), MAKEINTRESOURCEA(id), (LPCSTR)RT_BITMAP);
    if (res == NULL)
        return NULL;
    return (const BITMAPINFOHEADER *)LockResource(LoadResource(Self(), res));
}

bool IsWhite(RGBQUAD q)
{
    return q.rgbRed == 255 && q.rgbGreen == 255 && q.rgbBlue == 255;
}
bool IsBlack(RGBQUAD q)
{
    return q.rgbRed == 0 && q.rgbGreen == 0 && q.rgbBlue == 0;
}
// Accepts a range, so that dark red (128,0,0) passes as well as full red (255,0,0).
bool IsRed(RGBQUAD q)
{
    return q.rgbRed >= 128 && q.rgbGreen < 100 && q.rgbBlue < 100;
}

// What a bitmap must be: two colours (with the second one given) or 16.
struct ArtCase {
    int id;
    int nBits;
    bool bRedInk;   // two-colour: red on white instead of black on white
};

// Card faces are numbered suit * 1000 + rank, so 3007 is rank 7 of suit 3, a 4-bit court card. The
// 4 * 9 faces and 12 backs make 48 cases. Suits 3 and 4 get red ink, a flag the test reads only
// for one-bit pictures.
std::vector<ArtCase> AllArt(void)
{
    std::vector<ArtCase> all;
    for (int suit = 1; suit <= 4; suit++)
        for (int rank = 1; rank <= 9; rank++) {
            bool court = rank >= 6 && rank <= 8;   // jack, queen, king
            all.push_back({ suit * 1000 + rank, court ? 4 : 1, suit >= 3 });
        }
    for (int back = 1; back <= 12; back++)
        all.push_back({ back, back == 1 ? 1 : 4, false });
    return all;
}

class ArtTest : public ::testing::TestWithParam<ArtCase> {};

TEST_P(ArtTest, BitmapHasTheSizeAndColourFormatOfItsKind)
{
    const ArtCase &c = GetParam();
    const BITMAPINFOHEADER *bi = RawBitmap(c.id);
    ASSERT_NE(bi, (const BITMAPINFOHEADER *)NULL) << "no bitmap " << c.id;
    EXPECT_EQ(bi->biWidth, 71);
    // A negative height marks a DIB stored top row first, so -96 and 96 are the same size.
    EXPECT_EQ(bi->biHeight < 0 ? -bi->biHeight : bi->biHeight, 96);
    EXPECT_EQ(bi->biBitCount, c.nBits);
    if (c.nBits == 1) {
        // The colour table follows the header at biSize; a one-bit DIB has two entries.
        const RGBQUAD *pal = (const RGBQUAD *)((const BYTE *)bi + bi->biSize);
        // Either palette order is accepted: the ink is whichever entry is not the white paper. If
        // neither is white, pal[0] is taken as ink and the paper check below fails.
        bool whiteFirst = IsWhite(pal[0]);
        RGBQUAD ink = whiteFirst ? pal[1] : pal[0];
        EXPECT_TRUE(IsWhite(pal[0]) || IsWhite(pal[1])) << "paper is white";
        EXPECT_TRUE(c.bRedInk ? IsRed(ink) : IsBlack(ink)) << "ink of " << c.id;
    }

    HBITMAP h = LoadBitmapA(Self(), MAKEINTRESOURCEA(c.id));
    ASSERT_NE(h, (HBITMAP)NULL);
    BITMAP bm;
    GetObjectA(h, sizeof bm, &bm);
    EXPECT_EQ(bm.bmWidth, 71);
    EXPECT_EQ(bm.bmHeight, 96);
    // LoadBitmap keeps one bit per pixel only for a black and white colour table. Red ink needs a
    // colour bitmap of the display's depth, which varies by machine, so that depth is not checked.
    if (c.nBits == 1 && !c.bRedInk) {
        EXPECT_EQ(bm.bmBitsPixel, 1) << "black and white loads as a monochrome bitmap";
    }
    DeleteObject(h);
}

INSTANTIATE_TEST_SUITE_P(All, ArtTest, ::testing::ValuesIn(AllArt()),
                         [](const ::testing::TestParamInfo<ArtCase> &test) {
                             return std::to_string(test.param.id);
                         });

TEST(Art, EveryBackHasItsOwnDesign)
{
    for (int a = 1; a <= 12; a++)
        for (int b = a + 1; b <= 12; b++) {
            HRSRC ra = FindResourceA(Self(), MAKEINTRESOURCEA(a), (LPCSTR)RT_BITMAP);
            HRSRC rb = FindResourceA(Self(), MAKEINTRESOURCEA(b), (LPCSTR)RT_BITMAP);
            ASSERT_TRUE(ra && rb);
            // The length is passed explicitly because picture data contains zero bytes; a string
            // built from the pointer alone would end at the first one.
            std::string da((const char *)LockResource(LoadResource(Self(), ra)),
                           SizeofResource(Self(), ra));
            std::string db((const char *)LockResource(LoadResource(Self(), rb)),
                           SizeofResource(Self(), rb));
            EXPECT_NE(da, db) << "backs " << a << " and " << b;
        }
}

TEST(Art, IconOneLoads)
{
    EXPECT_NE(FindResourceA(Self(), MAKEINTRESOURCEA(1), (LPCSTR)RT_GROUP_ICON), (HRSRC)NULL);
    // LoadIcon hands out a shared icon, which must not be destroyed, unlike the bitmaps above.
    EXPECT_NE(LoadIconA(Self(), MAKEINTRESOURCEA(1)), (HICON)NULL);
}

struct MenuItem {
    int id;             // 0 for a separator
    const char *text;   // UTF-8, compared as Windows-1251
};

std::string MenuText(HMENU menu, int pos)
{
    char buf[128] = "";
    GetMenuStringA(menu, pos, buf, sizeof buf, MF_BYPOSITION);
    return buf;
}

// An ASSERT here leaves only this helper, so a broken first drop-down does not stop the caller
// from checking the second. The trace adds the menu's title to each failure.
void ExpectPopup(HMENU bar, int pos, const char *title, const std::vector<MenuItem> &items)
{
    SCOPED_TRACE(title);
    EXPECT_EQ(MenuText(bar, pos), ToCp1251(title));
    HMENU popup = GetSubMenu(bar, pos);
    ASSERT_NE(popup, (HMENU)NULL);
    ASSERT_EQ(GetMenuItemCount(popup), (int)items.size());
    for (size_t i = 0; i < items.size(); i++) {
        // The count check above keeps each position valid. For a missing item GetMenuState returns
        // all bits set, which would pass for a separator.
        UINT state = GetMenuState(popup, (UINT)i, MF_BYPOSITION);
        if (items[i].id == 0) {
            EXPECT_NE(state & MF_SEPARATOR, 0u) << "item " << i << " is a separator";
            continue;
        }
        EXPECT_EQ(state & (MF_GRAYED | MF_DISABLED | MF_SEPARATOR), 0u) << "item " << i;
        EXPECT_EQ(GetMenuItemID(popup, (int)i), (UINT)items[i].id);
        EXPECT_EQ(MenuText(popup, (int)i), ToCp1251(items[i].text));
    }
}

TEST(Menu, HoldsBothDropDownsWithEveryItem)
{
    // Resource names are matched without regard to case, so this finds "VESSARINE".
    HMENU bar = LoadMenuA(Self(), "Vessarine");
    ASSERT_NE(bar, (HMENU)NULL);
    ASSERT_EQ(GetMenuItemCount(bar), 2);
    // clang-format off
    ExpectPopup(bar, 0, u8"&Игра", {
        { VS_NEWGAME, u8"&Новая игра \tF2" }, { VS_STAT, u8"&Статистика \tF3" },
        { VS_PAR, u8"&Парметры \tF5" }, { VS_CLOAK, u8"&Рубашка \tF7" }, { 0, "" },
        { VS_EXIT, u8"&Выход \tF10" } });
    ExpectPopup(bar, 1, u8"&Помощь", {
        { VS_ABOUT, u8"&О программе" }, { 0, "" }, { VS_HELP, u8"&Помощь \tF1" } });
    // clang-format on
    DestroyMenu(bar);
}

TEST(Accelerators, SixPlainFunctionKeysInOrder)
{
    HACCEL h = LoadAcceleratorsA(Self(), "Vessarine");
    ASSERT_NE(h, (HACCEL)NULL);
    // Larger than the six entries expected, so that a seventh would show in n; with room for six
    // only, the copy would stop there unnoticed.
    ACCEL a[16];
    int n = CopyAcceleratorTableA(h, a, 16);
    const struct {
        WORD key, cmd;
    } want[] = { { VK_F2, VS_NEWGAME }, { VK_F10, VS_EXIT }, { VK_F1, VS_HELP },
                 { VK_F3, VS_STAT },    { VK_F7, VS_CLOAK }, { VK_F5, VS_PAR } };
    ASSERT_EQ(n, 6);
    for (int i = 0; i < n; i++) {
        EXPECT_EQ(a[i].key, want[i].key) << "entry " << i;
        EXPECT_EQ(a[i].cmd, want[i].cmd) << "entry " << i;
        // Of these four bits only FVIRTKEY may be set: the key is a virtual-key code and needs no
        // Shift, Ctrl or Alt. Other flag bits are ignored.
        EXPECT_EQ(a[i].fVirt & (FVIRTKEY | FSHIFT | FCONTROL | FALT), FVIRTKEY) << "entry " << i;
    }
    DestroyAcceleratorTable(h);
}

// A dialog template as stored in the module.
struct TemplateItem {
    std::string cls;   // "button", "edit", "static", "scrollbar"
    int id;
    short x, y, cx, cy;
    std::string text;   // Windows-1251; "#1" for an ordinal
    DWORD style;
};

// Serves both as parse result and as expected value. The expected ones leave face empty and points
// 0, since the test compares those two with constants common to the dialogs.
struct Template {
    DWORD style;
    short cx, cy;
    std::string caption, face;
    WORD points;
    std::vector<TemplateItem> items;
};

// Reads one variable-length field and returns the address just past it. The words FFFF 0001 give
// "#1" and advance two words; otherwise the field is UTF-16 up to a zero word. A lone zero word,
// as for a dialog with no menu, gives "" and advances one.
const WORD *ReadText(const WORD *p, std::string &out)
{
    if (*p == 0xFFFF) {
        out = "#" + std::to_string(p[1]);
        return p + 2;
    }
    std::wstring w;
    while (*p)
        w += (wchar_t)*p++;
    char buf[256] = "";
    // With an explicit length no terminator is written. The buffer starts zeroed and its last byte
    // is held back, so the result still ends in a NUL.
    WideCharToMultiByte(1251, 0, w.c_str(), (int)w.size(), buf, sizeof buf - 1, NULL, NULL);
    out = buf;
    return p + 1;
}

// Follows the plain DLGTEMPLATE layout, not the extended one; the fields have no offsets, so each
// must be read in stored order to find the next. A missing dialog gives a zeroed Template, which
// then fails the comparisons instead of crashing.
Template ReadTemplate(int id)
{
    Template t = {};
    HRSRC res = FindResourceA(Self(), MAKEINTRESOURCEA(id), (LPCSTR)RT_DIALOG);
    if (res == NULL)
        return t;
    const DLGTEMPLATE *d = (const DLGTEMPLATE *)LockResource(LoadResource(Self(), res));
    t.style = d->style;
    t.cx = d->cx;
    t.cy = d->cy;
    const WORD *p = (const WORD *)(d + 1);
    std::string menu, cls;
    p = ReadText(p, menu);
    p = ReadText(p, cls);
    p = ReadText(p, t.caption);
    // Point size and face are stored only under this style; reading them without it would swallow
    // the start of the first control.
    if (d->style & DS_SETFONT) {
        t.points = *p++;
        p = ReadText(p, t.face);
    }
    static const char *atoms[] = { "button", "edit", "static", "listbox", "scrollbar", "combobox" };
    for (int i = 0; i < d->cdit; i++) {
        // Each control starts on a 4-byte boundary: an address ending in 0x12 moves up to 0x14,
        // and one already aligned stays.
        p = (const WORD *)(((UINT_PTR)p + 3) & ~(UINT_PTR)3);
        const DLGITEMTEMPLATE *it = (const DLGITEMTEMPLATE *)p;
        TemplateItem item;
        item.style = it->style;
        item.x = it->x;
        item.y = it->y;
        item.cx = it->cx;
        item.cy = it->cy;
        item.id = it->id;
        p = (const WORD *)(it + 1);
        if (*p == 0xFFFF) {
            // The predefined classes are stored as ordinals 0x80 to 0x85, in the order of atoms:
            // 0x84 gives atoms[4], "scrollbar".
            item.cls = (p[1] >= 0x80 && p[1] <= 0x85) ? atoms[p[1] - 0x80] : "?";
            p += 2;
        } else {
            p = ReadText(p, item.cls);
        }
        p = ReadText(p, item.text);
        // The first word is the byte count of the creation data, rounded up here to whole words: 0
        // skips just the count, 3 skips the count and two words.
        p += 1 + (*p + 1) / 2;   // creation data
        t.items.push_back(item);
    }
    return t;
}

const DWORD kChild = WS_CHILD | WS_VISIBLE;
const DWORD kButton = kChild | WS_TABSTOP | BS_CENTER;
const DWORD kFramed =
    WS_POPUP | WS_VISIBLE | WS_CAPTION | WS_SYSMENU | DS_MODALFRAME | DS_SETFONT | DS_3DLOOK;

struct TemplateCase {
    int id;
    Template want;
};

class TemplateTest : public ::testing::TestWithParam<TemplateCase> {};

TEST_P(TemplateTest, TemplateHoldsItsControlsInOrder)
{
    const Template &w = GetParam().want;
    Template t = ReadTemplate(GetParam().id);
    EXPECT_EQ(t.style, w.style);
    EXPECT_EQ(t.cx, w.cx);
    EXPECT_EQ(t.cy, w.cy);
    EXPECT_EQ(t.caption, ToCp1251(w.caption.c_str()));
    EXPECT_EQ(t.points, 8);
    EXPECT_EQ(t.face, "MS Sans Serif");
    // Must stop the test on a mismatch, because the loop indexes both lists with one counter.
    ASSERT_EQ(t.items.size(), w.items.size());
    for (size_t i = 0; i < t.items.size(); i++) {
        SCOPED_TRACE("control " + std::to_string(i + 1));
        const TemplateItem &a = t.items[i], &b = w.items[i];
        EXPECT_EQ(a.cls, b.cls);
        EXPECT_EQ(a.id, b.id);
        EXPECT_EQ(a.x, b.x);
        EXPECT_EQ(a.y, b.y);
        EXPECT_EQ(a.cx, b.cx);
        EXPECT_EQ(a.cy, b.cy);
        EXPECT_EQ(a.text, ToCp1251(b.text.c_str()));
        EXPECT_EQ(a.style, b.style) << std::hex << a.style << " " << b.style;
    }
}

INSTANTIATE_TEST_SUITE_P(
    Dialogs, TemplateTest,
    ::testing::Values(
        TemplateCase{
            VS_CHANGECLOAK,
            { kFramed,
              150,
              120,
              u8"Выбор рубашки",
              "",
              0,
              { { "static", 1, 50, 13, 50, 60, "", kChild | SS_CENTER | WS_BORDER | WS_GROUP },
                { "button", 1, 10, 100, 50, 14, "OK", kButton },
                { "button", 2, 90, 100, 50, 14, "Cancel", kButton },
                { "scrollbar", 101, 30, 85, 90, 12, "", kChild | SBS_HORZ } } } },
        TemplateCase{
            VS_ABOUTBOX,
            { WS_POPUP | WS_VISIBLE | WS_CAPTION | DS_SETFONT | DS_3DLOOK,
              180,
              70,
              u8"О программе",
              "",
              0,
              { { "button", 1, 70, 55, 40, 12, "OK", kButton },
                { "static", 1, 10, 10, 32, 30, "#1", kChild | SS_ICON },
                { "static", 101, 56, 4, 116, 42, u8"Игра  ''Вессарина''.", kChild | SS_CENTER },
                { "static", 102, 68, 17, 88, 30, "", kChild | SS_ETCHEDFRAME },
                { "static", 103, 68, 0, 88, 17, "", kChild | SS_ETCHEDFRAME } } } },
        TemplateCase{
            VS_PARAMETR,
            { kFramed,
              200,
              100,
              u8"Параметры",
              "",
              0,
              { { "button", 1, 130, 10, 50, 14, "OK", kButton },
                { "button", 2, 130, 35, 50, 14, "Cancel", kButton },
                { "button", 102, 5, 5, 100, 30, u8"Ваше имя", kChild | BS_GROUPBOX | WS_GROUP },
                { "button", 101, 5, 30, 100, 60, u8"Имена игроков",
                  kChild | BS_GROUPBOX | WS_GROUP },
                { "edit", 200, 15, 15, 80, 15, "", kChild | WS_BORDER | WS_TABSTOP | ES_LEFT },
                { "edit", 201, 15, 40, 80, 15, "", kChild | WS_BORDER | WS_TABSTOP | ES_LEFT },
                { "edit", 202, 15, 55, 80, 15, "", kChild | WS_BORDER | WS_TABSTOP | ES_LEFT },
                { "edit", 203, 15, 70, 80, 15, "",
                  kChild | WS_BORDER | WS_TABSTOP | ES_LEFT } } } }),
    [](const ::testing::TestParamInfo<TemplateCase> &test) {
        return std::to_string(test.param.id);
    });

}   // namespace
