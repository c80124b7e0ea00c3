// The crossing between the program's Windows-1251 texts and the windows'
// UTF-16, the Cyrillic font of the table, the typed names and the help path
// that WinHelp can carry.
#include "tests/ui/ui_fixture.h"
#include <string.h>
#include "storage/settings.h"
#include "tests/common/cp1251.h"
#include "tests/common/dib_pixels.h"

namespace {

struct TextCase {
    const char *name;
    const char *utf8;      // the text as the program keeps it, written in UTF-8
    const wchar_t *wide;   // what the window gets
};

class TextRoundTrip : public ::testing::TestWithParam<TextCase> {};

TEST_P(TextRoundTrip, GoesToUtf16AndBackUnchanged)
{
    const TextCase &c = GetParam();
    std::string bytes = ToCp1251(c.utf8);
    WCHAR wide[64];
    TextToWide(bytes.c_str(), wide, 64);
    EXPECT_EQ(std::wstring(wide), std::wstring(c.wide));
    char back[64];
    TextFromWide(wide, back, 64);
    EXPECT_EQ(std::string(back), bytes);
}

INSTANTIATE_TEST_SUITE_P(Texts, TextRoundTrip,
                         ::testing::Values(TextCase{ "Empty", "", L"" },
                                           TextCase{ "Latin", "Ann 7", L"Ann 7" },
                                           TextCase{ "Caption", u8"Вессарина",
                                                     L"\x0412\x0435\x0441\x0441\x0430\x0440"
                                                     L"\x0438\x043D\x0430" },
                                           TextCase{ "Yo", u8"Пётр Ёжиков", L"Пётр Ёжиков" },
                                           TextCase{ "Tabs", u8"\tНе могу нарисовать скин\t",
                                                     L"\tНе могу нарисовать скин\t" }),
                         [](const ::testing::TestParamInfo<TextCase> &test) {
                             return std::string(test.param.name);
                         });

// What 1251 cannot hold is '?', never a look-alike letter.
TEST(TextFromWide, CharactersOutsideTheCodePageBecomeQuestionMarks)
{
    struct {
        const wchar_t *wide;
        const char *bytes;
    } cases[] = {
        { L"Pierre \x00E9", "Pierre ?" },   // é: 0xE9 in 1251 is й
        { L"\x0101"
          L"bc",
          "?bc" },                      // ā, which best fit would make 'a'
        { L"\x6E38\x620F", "??" },      // 游戏
        { L"\x20AC", "\x88" },          // € is in 1251
        { L"\x0416\x00E9", "\xC6?" },   // Жé
    };
    for (const auto &c : cases) {
        char out[16];
        TextFromWide(c.wide, out, sizeof out);
        EXPECT_EQ(std::string(out), std::string(c.bytes));
    }
}

TEST(TextConversion, CutsToFitItsBuffer)
{
    char out[NAME_SIZE];
    TextFromWide(L"\x0410\x0411\x0412\x0413\x0414\x0415\x0416\x0417\x0418\x0419\x041A\x041B"
                 L"\x041C\x041D\x041E\x041F\x0420",
                 out, NAME_SIZE);
    EXPECT_EQ(strlen(out), 15u);
    EXPECT_EQ(std::string(out), ToCp1251(u8"АБВГДЕЖЗИЙКЛМНО"));
    WCHAR wide[4];
    TextToWide(ToCp1251(u8"Гурвон").c_str(), wide, 4);
    EXPECT_EQ(std::wstring(wide), L"Гур");
}

// The table's font: TextOutA of 1251 bytes must draw what TextOutW of the
// same letters does. A Western font draws them as Latin letters.
std::vector<DWORD> DrawIn(HFONT hFont, const char *bytes, const wchar_t *wide)
{
    HDC hdcScreen = GetDC(NULL);
    DibCanvas canvas(hdcScreen, 120, 30);
    ReleaseDC(NULL, hdcScreen);
    HGDIOBJ hOld = SelectObject(canvas.Dc(), hFont);
    RECT rc = { 0, 0, 120, 30 };
    FillRect(canvas.Dc(), &rc, (HBRUSH)GetStockObject(WHITE_BRUSH));
    if (bytes != NULL)
        TextOutA(canvas.Dc(), 0, 0, bytes, (int)strlen(bytes));
    else
        TextOutW(canvas.Dc(), 0, 0, wide, (int)wcslen(wide));
    SelectObject(canvas.Dc(), hOld);
    return canvas.Read();
}

// A font without Cyrillic, as a Western or a Japanese system has, gets a
// Cyrillic one in its face at the size the layout was drawn for, whatever
// its own size; the 1251 bytes then draw as Cyrillic letters.
struct CyrillicFontCase {
    const char *name;
    int height, weight;     // the local font's
    const FONTSIZE *size;   // asked for
    int wantHeight, wantAveWidth, wantWeight;
};

void PrintTo(const CyrillicFontCase &c, std::ostream *os)
{
    *os << c.name;
}

class CyrillicFontTest : public ::testing::TestWithParam<CyrillicFontCase> {};

TEST_P(CyrillicFontTest, AFontWithoutCyrillicGetsOneAtTheLayoutsSize)
{
    const CyrillicFontCase &c = GetParam();
    HFONT hWestern =
        CreateFontW(c.height, 0, 0, 0, c.weight, 0, 0, 0, ANSI_CHARSET, 0, 0, 0, 0, L"Tahoma");
    ASSERT_NE(hWestern, (HFONT)NULL);
    HDC hdc = CreateCompatibleDC(NULL);
    HGDIOBJ hOld = SelectObject(hdc, hWestern);
    ASSERT_EQ(GetTextCharset(hdc), ANSI_CHARSET);
    HFONT hCyrillic = CreateCyrillicFont(hdc, c.size);
    SelectObject(hdc, hOld);
    ASSERT_NE(hCyrillic, (HFONT)NULL);

    hOld = SelectObject(hdc, hCyrillic);
    EXPECT_EQ(GetTextCharset(hdc), RUSSIAN_CHARSET);
    WCHAR face[LF_FACESIZE];
    GetTextFaceW(hdc, LF_FACESIZE, face);
    EXPECT_EQ(std::wstring(face), L"Tahoma") << "the same face where it has Cyrillic";
    TEXTMETRICW tm;
    GetTextMetricsW(hdc, &tm);
    EXPECT_EQ(tm.tmHeight, c.wantHeight);
    EXPECT_EQ(tm.tmAveCharWidth, c.wantAveWidth);
    EXPECT_EQ(tm.tmWeight, c.wantWeight);
    SelectObject(hdc, hOld);
    DeleteDC(hdc);

    std::string name = ToCp1251(u8"Гурвон");
    std::vector<DWORD> letters = DrawIn(hCyrillic, NULL, L"Гурвон");
    EXPECT_EQ(DrawIn(hCyrillic, name.c_str(), NULL), letters);
    EXPECT_NE(DrawIn(hWestern, name.c_str(), NULL), letters) << "the Western font draws Latin";
    DeleteObject(hCyrillic);
    DeleteObject(hWestern);
}

// The table's size is the System font's (16 pixels, 7 on average, bold),
// the dialogs' that of 8-point "MS Sans Serif" (13, 5, normal).
INSTANTIATE_TEST_SUITE_P(
    Systems, CyrillicFontTest,
    ::testing::Values(
        CyrillicFontCase{ "WesternTable", 16, FW_BOLD, &fsTable, 16, 7, FW_BOLD },
        CyrillicFontCase{ "LargerSystemFontTable", 22, FW_NORMAL, &fsTable, 16, 7, FW_BOLD },
        CyrillicFontCase{ "LargerSystemFontDialog", 18, FW_NORMAL, &fsDialog, 13, 5, FW_NORMAL }),
    [](const ::testing::TestParamInfo<CyrillicFontCase> &test) {
        return std::string(test.param.name);
    });

TEST(CyrillicFont, ACyrillicDefaultFontIsKept)
{
    HFONT hFont =
        CreateFontW(16, 0, 0, 0, FW_BOLD, 0, 0, 0, RUSSIAN_CHARSET, 0, 0, 0, 0, L"Tahoma");
    HDC hdc = CreateCompatibleDC(NULL);
    HGDIOBJ hOld = SelectObject(hdc, hFont);
    EXPECT_EQ(CreateCyrillicFont(hdc, &fsTable), (HFONT)NULL);
    SelectObject(hdc, hOld);
    DeleteDC(hdc);
    DeleteObject(hFont);
}

// The table's font and its narrower forms are made with the window, stay
// the same through every paint and game, and go with the window, whether it
// is destroyed or Exit runs the exit sequence; the play buttons let go of
// them first.
struct FontsEndCase {
    const char *name;
    bool bExitCommand;
};

void PrintTo(const FontsEndCase &c, std::ostream *os)
{
    *os << c.name;
}

class TableFontsTest : public UiTest, public ::testing::WithParamInterface<FontsEndCase> {};

TEST_P(TableFontsTest, LiveAsLongAsTheWindow)
{
    UseSkin("skin_full.dll");
    CreateWindowNow();
    std::vector<HFONT> made(hTableFont, hTableFont + TABLE_FONTS), alive;
    for (HFONT h : made)
        if (h != NULL)
            alive.push_back(h);
    ASSERT_GT(alive.size(), 1u) << "narrower forms, even where the system's font is kept";
    for (int i = 0; i < 20; i++) {
        Command(VS_NEWGAME);
        Command(VS_TAKE);
    }
    EXPECT_EQ(std::vector<HFONT>(hTableFont, hTableFont + TABLE_FONTS), made) << "after 20 games";
    for (HFONT h : alive)
        EXPECT_EQ(GetObjectType(h), (DWORD)OBJ_FONT);
    if (GetParam().bExitCommand) {
        Command(VS_EXIT);
        for (int id = VS_TAKE; id <= VS_OPEN; id++)
            EXPECT_EQ((HFONT)SendDlgItemMessageW(hwnd, id, WM_GETFONT, 0, 0), (HFONT)NULL);
        Repaint();   // a paint that still comes draws in the default font
    } else {
        DestroyNow();
    }
    for (HFONT h : alive)
        EXPECT_EQ(GetObjectType(h), 0u) << "a font left after the window";
    for (int i = 0; i < TABLE_FONTS; i++)
        EXPECT_EQ(hTableFont[i], (HFONT)NULL);
}

INSTANTIATE_TEST_SUITE_P(Ends, TableFontsTest,
                         ::testing::Values(FontsEndCase{ "Destroyed", false },
                                           FontsEndCase{ "ExitCommand", true }),
                         [](const ::testing::TestParamInfo<FontsEndCase> &test) {
                             return std::string(test.param.name);
                         });

// WinHelp converts the path to the ANSI code page: a folder outside it goes
// as the short path, which names the same file.
class HelpPathTest : public ScratchDir {};

TEST_F(HelpPathTest, AFolderOutsideTheCodePageGoesAsItsShortPath)
{
    struct {
        const wchar_t *folder;
        bool bShortened;
    } cases[] = { { L"\x6E38\x620F \x043A\x0430\x0440\x0442\x044B", true },    // 游戏 карты
                  { L"\x043A\x0430\x0440\x0442\x044B", GetACP() != 1251 } };   // карты
    for (const auto &c : cases) {
        WCHAR wdir[PATH_SIZE];
        ASSERT_GT(MultiByteToWideChar(CP_ACP, 0, dir.c_str(), -1, wdir, PATH_SIZE), 0);
        std::wstring folder = std::wstring(wdir) + L"\\" + c.folder;
        ASSERT_TRUE(CreateDirectoryW(folder.c_str(), NULL));
        std::wstring file = folder + L"\\vessar.hlp";
        HANDLE h = CreateFileW(file.c_str(), GENERIC_WRITE, 0, NULL, CREATE_NEW, 0, NULL);
        ASSERT_NE(h, INVALID_HANDLE_VALUE);
        CloseHandle(h);

        ASSERT_TRUE(SetCurrentDirectoryW(folder.c_str()));
        FindHelpFile();
        ASSERT_TRUE(SetCurrentDirectoryW(wdir));
        EXPECT_EQ(std::wstring(szHelpPath) != file, c.bShortened);
        BOOL bLost = FALSE;
        char ansi[PATH_SIZE * 2];
        WideCharToMultiByte(CP_ACP, WC_NO_BEST_FIT_CHARS, szHelpPath, -1, ansi, sizeof ansi, NULL,
                            &bLost);
        EXPECT_FALSE(bLost) << "WinHelp would lose letters of the path";
        EXPECT_NE(GetFileAttributesA(ansi), INVALID_FILE_ATTRIBUTES) << "not the help file";
        DeleteFileW(file.c_str());
        RemoveDirectoryW(folder.c_str());
    }
}

// A name typed as UTF-16 characters, as a keyboard of any language sends
// them, or pasted, is kept in 1251. A character 1251 has not (a Greek or
// Chinese letter, an emoji, which comes as two halves) is left out of the
// edit as it comes, and never becomes '?' in the name; so is one that came
// into the edit another way, at OK.
enum Entry { kTyped, kPasted, kCtrlV, kShiftInsert, kSetByAnotherProgram };

struct NameEntryCase {
    const char *name;
    Entry how;
    const wchar_t *entered;
    const wchar_t *shown;   // what the edit holds then
    const wchar_t *saved;   // the name after OK, as 1251 has it
};

class NameEntryTest : public UiTest, public ::testing::WithParamInterface<NameEntryCase> {};

void PutOnClipboard(HWND owner, const wchar_t *text)
{
    size_t size = (wcslen(text) + 1) * sizeof(wchar_t);
    HGLOBAL h = GlobalAlloc(GMEM_MOVEABLE, size);
    ASSERT_NE(h, (HGLOBAL)NULL);
    memcpy(GlobalLock(h), text, size);
    GlobalUnlock(h);
    ASSERT_TRUE(OpenClipboard(owner));
    EmptyClipboard();
    EXPECT_NE(SetClipboardData(CF_UNICODETEXT, h), (HANDLE)NULL);
    CloseClipboard();
}

void Enter(HWND edit, Entry how, const wchar_t *text)
{
    BYTE keys[256], saved[256];
    switch (how) {
    case kTyped:
        for (const wchar_t *p = text; *p; p++)
            SendMessageW(edit, WM_CHAR, *p, 1);
        break;
    case kPasted:
        PutOnClipboard(edit, text);
        SendMessageW(edit, WM_PASTE, 0, 0);
        break;
    case kCtrlV:
        PutOnClipboard(edit, text);
        SendMessageW(edit, WM_CHAR, 0x16, 1);
        break;
    case kShiftInsert:
        PutOnClipboard(edit, text);
        GetKeyboardState(saved);
        memcpy(keys, saved, sizeof keys);
        keys[VK_SHIFT] = 0x80;
        SetKeyboardState(keys);
        SendMessageW(edit, WM_KEYDOWN, VK_INSERT, 1);
        SetKeyboardState(saved);
        break;
    case kSetByAnotherProgram:
        SendMessageW(edit, WM_SETTEXT, 0, (LPARAM)text);
        break;
    }
}

TEST_P(NameEntryTest, TheEditAndTheNameKeepOnlyWhat1251Holds)
{
    const NameEntryCase &c = GetParam();
    UseSkin("skin_full.dll");
    CreateWindowNow();
    std::wstring shown;
    Expect([&](HWND dlg) {
        HWND edit = GetDlgItem(dlg, IDC_NAME4);
        SetWindowTextW(edit, L"");
        Enter(edit, c.how, c.entered);
        WCHAR text[64] = L"";
        GetWindowTextW(edit, text, 64);
        shown = text;
        ClickButton(dlg, IDOK);
    });
    Command(VS_PAR);
    EXPECT_EQ(shown, std::wstring(c.shown)) << "the edit";
    char saved[64] = "";
    WideCharToMultiByte(1251, 0, c.saved, -1, saved, sizeof saved, NULL, NULL);
    EXPECT_EQ(std::string(Settings.szNames[4]), std::string(saved));
    EXPECT_EQ(std::string(Settings.szNames[4]).find('?'), std::string::npos);
    EXPECT_EQ(std::string(Settings.szNames[1]), ToCp1251(u8"Гурвон")) << "the others untouched";
}

// Ω λ Greek, 中 Chinese, U+1F600 an emoji (D83D DE00), é Latin that 1251 has
// not; € and Ё it has.
INSTANTIATE_TEST_SUITE_P(
    Ways, NameEntryTest,
    ::testing::Values(
        NameEntryCase{ "TypedCyrillic", kTyped, L"Пётр Ёжиков", L"Пётр Ёжиков", L"Пётр Ёжиков" },
        NameEntryCase{ "TypedGreek", kTyped, L"Пё\x03BBтр", L"Пётр", L"Пётр" },
        NameEntryCase{ "TypedChinese", kTyped, L"Пё\x4E2Dтр", L"Пётр", L"Пётр" },
        NameEntryCase{ "TypedEmoji", kTyped, L"Пё\xD83D\xDE00тр", L"Пётр", L"Пётр" },
        NameEntryCase{ "TypedAccentedAndChinese", kTyped, L"Пётр\x00E9\x6E38", L"Пётр", L"Пётр" },
        NameEntryCase{ "TypedEuro", kTyped, L"Пётр\x20AC", L"Пётр\x20AC", L"Пётр\x20AC" },
        NameEntryCase{ "PastedCyrillic", kPasted, L"Пётр Ёжиков", L"Пётр Ёжиков", L"Пётр Ёжиков" },
        NameEntryCase{ "PastedGreekChineseEmoji", kPasted, L"\x03A9Пё\x4E2Dт\xD83D\xDE00р", L"Пётр",
                       L"Пётр" },
        NameEntryCase{ "PastedByCtrlV", kCtrlV, L"Пё\x03BBтр\xD83D\xDE00", L"Пётр", L"Пётр" },
        NameEntryCase{ "PastedByShiftInsert", kShiftInsert, L"Пё\x4E2Dтр", L"Пётр", L"Пётр" },
        NameEntryCase{ "SetByAnotherProgram", kSetByAnotherProgram, L"Пё\x03BBтр\x4E2D",
                       L"Пё\x03BBтр\x4E2D", L"Пётр" }),
    [](const ::testing::TestParamInfo<NameEntryCase> &test) {
        return std::string(test.param.name);
    });

// Another program's text on the clipboard need not end in a NUL inside its
// block. (Wine's clipboard puts one in the block's last character, so this
// is the walk itself, given the block as Windows would hand it over.) The
// block here ends where readable memory ends: a read past it faults.
class BlockAtPageEnd {
  public:
    explicit BlockAtPageEnd(const std::wstring &text)
    {
        SYSTEM_INFO si;
        GetSystemInfo(&si);
        nPage = si.dwPageSize;
        base = (BYTE *)VirtualAlloc(NULL, 2 * nPage, MEM_RESERVE | MEM_COMMIT, PAGE_READWRITE);
        DWORD dwOld;
        if (base == NULL || !VirtualProtect(base + nPage, nPage, PAGE_NOACCESS, &dwOld))
            return;
        WCHAR *end = (WCHAR *)(base + nPage);
        memcpy(end - text.size(), text.data(), text.size() * sizeof(WCHAR));
        units = end - text.size();
    }
    ~BlockAtPageEnd()
    {
        if (base != NULL)
            VirtualFree(base, 0, MEM_RELEASE);
    }
    BlockAtPageEnd(const BlockAtPageEnd &) = delete;
    BlockAtPageEnd &operator=(const BlockAtPageEnd &) = delete;

    const WCHAR *units = NULL;

  private:
    BYTE *base = NULL;
    size_t nPage = 0;
};

TEST(PastedBlockTest, OnlyTheBlocksOwnCharactersAreRead)
{
    struct BlockCase {
        const char *what;
        std::wstring block;   // all of it, no NUL after it
        size_t nUnits;        // the size the clipboard gives
        const wchar_t *kept;
        bool bLeftOut;
    };
    const std::wstring greek(40, L'\x03BB');
    const std::wstring cyrillic(100, L'\x0416');   // Ж
    // clang-format off
    const BlockCase cases[] = {
        { "Cyrillic to the block's end", L"Пётр", 4, L"Пётр", false },
        { "Greek among them to the end", L"Пё\x03BBтр", 5, L"Пётр", true },
        { "nothing 1251 holds, to the end", greek, greek.size(), L"", true },
        { "characters after the block are not its own", L"Пётр" + greek, 4, L"Пётр", false },
        { "a NUL inside the block ends the text", std::wstring(L"Пё\0\x03BB", 4), 4, L"Пё", false },
        { "more than a name holds", cyrillic, cyrillic.size(), NULL, false },
        { "an empty block", L"", 0, L"", false },
    };
    // clang-format on
    for (const BlockCase &c : cases) {
        BlockAtPageEnd block(c.block);
        ASSERT_NE(block.units, (const WCHAR *)NULL) << "no guarded block";
        WCHAR kept[TEXT_LINE_SIZE];
        wmemset(kept, L'#', TEXT_LINE_SIZE);
        EXPECT_EQ(KeepPastedText(block.units, c.nUnits, kept, TEXT_LINE_SIZE) != 0, c.bLeftOut)
            << c.what;
        std::wstring expected = c.kept != NULL ? c.kept : cyrillic.substr(0, TEXT_LINE_SIZE - 1);
        EXPECT_TRUE(std::wstring(kept) == expected) << c.what;
    }
}

// The dialogs' template font is a raster one with the system's own letters.
// On a Cyrillic system the dialogs keep it; given a Western dialog font, as
// a Western system gives, every control gets a Cyrillic font at the size the
// template's has on such a system, drawing the labels' letters, and it goes
// with the dialog.
struct DialogFontCase {
    const char *name;
    int command;
    int idLabel;   // a control whose text has Cyrillic letters, or 0
};

class DialogFontTest : public UiTest, public ::testing::WithParamInterface<DialogFontCase> {};

static BOOL CALLBACK CollectControl(HWND hwnd, LPARAM lParam)
{
    ((std::vector<HWND> *)lParam)->push_back(hwnd);
    return TRUE;
}

static int FontCharset(HFONT hFont)
{
    HDC hdc = CreateCompatibleDC(NULL);
    HGDIOBJ hOld = SelectObject(hdc, hFont);
    int charset = GetTextCharset(hdc);
    SelectObject(hdc, hOld);
    DeleteDC(hdc);
    return charset;
}

static int FontHeight(HFONT hFont)
{
    HDC hdc = CreateCompatibleDC(NULL);
    HGDIOBJ hOld = SelectObject(hdc, hFont);
    TEXTMETRICW tm;
    GetTextMetricsW(hdc, &tm);
    SelectObject(hdc, hOld);
    DeleteDC(hdc);
    return tm.tmHeight;
}

TEST_P(DialogFontTest, ControlsDrawCyrillicWhateverTheSystemsFont)
{
    const DialogFontCase &c = GetParam();
    // A raster face is loaded here in its Cyrillic form only: a TrueType one
    // stands for the Western system's font.
    HFONT hWestern =
        CreateFontW(16, 0, 0, 0, FW_BOLD, 0, 0, 0, ANSI_CHARSET, 0, 0, 0, 0, L"Tahoma");
    ASSERT_EQ(FontCharset(hWestern), ANSI_CHARSET);
    UseSkin("skin_full.dll");
    CreateWindowNow();
    HFONT hGiven = NULL;
    auto check = [&](HWND dlg) {
        HFONT hTemplate = (HFONT)SendMessageW(dlg, WM_GETFONT, 0, 0);
        EXPECT_EQ(FontCharset(hTemplate), RUSSIAN_CHARSET) << "these tests run on a 1251 system";
        std::vector<HWND> all, controls;   // those that draw with a font: not the scroll bar,
        EnumChildWindows(dlg, CollectControl, (LPARAM)&all);   // the icon or a frame
        for (HWND h : all)
            if ((HFONT)SendMessageW(h, WM_GETFONT, 0, 0) != NULL)
                controls.push_back(h);
        ASSERT_FALSE(controls.empty());
        for (HWND h : controls)
            EXPECT_EQ((HFONT)SendMessageW(h, WM_GETFONT, 0, 0), hTemplate)
                << "a Cyrillic system's dialog keeps its own font";

        // As the dialog would stand on a Western system.
        for (HWND h : controls)
            SendMessageW(h, WM_SETFONT, (WPARAM)hWestern, FALSE);
        GiveDialogCyrillicFont(dlg, hWestern);
        hGiven = (HFONT)SendMessageW(controls[0], WM_GETFONT, 0, 0);
        ASSERT_NE(hGiven, hWestern);
        EXPECT_EQ(FontCharset(hGiven), RUSSIAN_CHARSET);
        EXPECT_EQ(FontHeight(hGiven), 13) << "the template's font on a Western system, not "
                                          << FontHeight(hWestern) << " as the system's is";
        for (HWND h : controls)
            EXPECT_EQ((HFONT)SendMessageW(h, WM_GETFONT, 0, 0), hGiven);
        if (c.idLabel != 0) {
            HWND label = GetDlgItem(dlg, c.idLabel);
            WCHAR wide[64];
            GetWindowTextW(label, wide, 64);
            std::string bytes = WindowText(label);
            std::vector<DWORD> letters = DrawIn(hGiven, NULL, wide);
            EXPECT_EQ(DrawIn(hGiven, bytes.c_str(), NULL), letters);
            EXPECT_NE(DrawIn(hWestern, bytes.c_str(), NULL), letters)
                << "the Western font has no Cyrillic letters";
        }
    };
    Expect([&](HWND dlg) {
        check(dlg);   // its ASSERTs leave only the check: the dialog is closed all the same
        ClickButton(dlg, IDOK);
    });
    Command(c.command);
    ASSERT_NE(hGiven, (HFONT)NULL);
    EXPECT_EQ(GetObjectType(hGiven), 0u) << "the dialog's font goes with the dialog";
    DeleteObject(hWestern);
}

INSTANTIATE_TEST_SUITE_P(Dialogs, DialogFontTest,
                         ::testing::Values(DialogFontCase{ "Names", VS_PAR, IDC_OWNGROUP },
                                           DialogFontCase{ "CardBack", VS_CLOAK, 0 },
                                           DialogFontCase{ "About", VS_ABOUT, IDC_ABOUTTEXT }),
                         [](const ::testing::TestParamInfo<DialogFontCase> &test) {
                             return std::string(test.param.name);
                         });

}   // namespace
