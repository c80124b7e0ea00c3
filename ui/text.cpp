// Where the program's Windows-1251 texts meet the system, and the fonts
// they are drawn in. A text that goes to a window or comes back from one (a
// caption, a button, a box, a name edit) is UTF-16 there and passes through
// the conversions here, made with code page 1251 itself and not the
// system's ANSI code page, so the game reads the same on a Windows of any
// language. The table's texts go to GDI as bytes, which it reads with the
// code page of the selected font's charset: they are drawn in the Cyrillic
// fonts made here, or in a DC's own font where that is Cyrillic already.
//
// The fonts have two lifetimes: the table's, made with the main window for
// the table and the play buttons and deleted with it, and a dialog's, made
// when the dialog opens and deleted when it goes.
#include <string.h>
#include "storage/code_page.h"
#include "ui/vessar.h"

// Cut to fit: at most size - 1 characters and the NUL. 1251 has one byte
// per character and each becomes one UTF-16 unit.
void TextToWide(const char *text, WCHAR *out, int size)
{
    int length = lstrlenA(text);
    if (length > size - 1)
        length = size - 1;
    int n = MultiByteToWideChar(TEXT_CODE_PAGE, 0, text, length, out, size - 1);
    out[n] = L'\0';
}

// A character that 1251 cannot hold becomes '?', never a look-alike (no
// "best fit"), so what the player typed is not silently turned into
// another letter. At most size - 1 bytes and the NUL.
void TextFromWide(const WCHAR *text, char *out, int size)
{
    int length = lstrlenW(text);
    if (length > size - 1)
        length = size - 1;
    int n = WideCharToMultiByte(TEXT_CODE_PAGE, WC_NO_BEST_FIT_CHARS, text, length, out, size - 1,
                                "?", NULL);
    out[n] = '\0';
}

// Whether every one of those characters comes back from 1251 as itself:
// none would be '?' in the program's texts. Half of a surrogate pair never is.
int TextCanHold(const WCHAR *text, int length)
{
    BOOL bLost = FALSE;
    WideCharToMultiByte(TEXT_CODE_PAGE, WC_NO_BEST_FIT_CHARS, text, length, NULL, 0, NULL, &bLost);
    return !bLost;
}

int TextMessageBox(HWND hwnd, const char *text, const char *caption, UINT type)
{
    WCHAR szText[TEXT_BOX_SIZE], szTitle[TEXT_LINE_SIZE];
    TextToWide(text, szText, TEXT_BOX_SIZE);
    TextToWide(caption, szTitle, TEXT_LINE_SIZE);
    return MessageBoxW(hwnd, szText, szTitle, type);
}

// GDI turns the bytes of TextOutA and GetTextExtentPointA into letters with
// the code page of the selected font's charset, not the program's: the DC's
// default font on a Western system reads 1251 as accented Latin letters.
// That font is kept where it is Cyrillic already (a Russian system), so the
// table there stays as it always was. Elsewhere the program draws in a
// Cyrillic font at the size its layout was drawn for, the System font or
// the dialogs' "MS Sans Serif" of a Western or Russian Windows at 96 DPI,
// and not at the local font's: a Japanese system's is taller and wider,
// and the texts would crowd the cards and the buttons' edges.
const FONTSIZE fsTable = { 16, 7, FW_BOLD };
const FONTSIZE fsDialog = { 13, 5, FW_NORMAL };

// A raster face such as the default System font is one file per charset,
// and only the system's own is loaded: its Cyrillic form exists only on a
// Cyrillic system (Wine even hands out the Western one under the Cyrillic
// charset, which draws "Ãóðâîí"), and it has one size. For a raster face
// the program asks for Tahoma, which every Windows since 2000 (and Wine)
// has with Cyrillic and which, at the System font's average width, keeps
// the texts about as wide as they are on a Russian system. Where it is
// missing the font mapper takes another face with Cyrillic. A vector or
// TrueType face is kept.
static void ScalableFace(HDC hdc, WCHAR *face)
{
    TEXTMETRICW tm;
    if (GetTextMetricsW(hdc, &tm) && (tm.tmPitchAndFamily & (TMPF_VECTOR | TMPF_TRUETYPE)) != 0 &&
        GetTextFaceW(hdc, LF_FACESIZE, face) > 0)
        return;
    lstrcpyW(face, L"Tahoma");
}

static HFONT CreateFontIn(const WCHAR *face, int height, int width, int weight)
{
    LOGFONTW lf;
    memset(&lf, 0, sizeof lf);
    lf.lfHeight = height;
    lf.lfWidth = width;
    lf.lfWeight = weight;
    lf.lfCharSet = RUSSIAN_CHARSET;
    lstrcpynW(lf.lfFaceName, face, LF_FACESIZE);
    return CreateFontIndirectW(&lf);
}

HFONT CreateCyrillicFont(HDC hdc, const FONTSIZE *size)
{
    if (GetTextCharset(hdc) == RUSSIAN_CHARSET)
        return NULL;
    WCHAR szFace[LF_FACESIZE];
    ScalableFace(hdc, szFace);
    return CreateFontIn(szFace, size->nHeight, size->nAveWidth, size->nWeight);
}

HFONT hTableFont[TABLE_FONTS];

// The narrower forms of the font selected in hdc: at its height, each one
// pixel narrower on average than the one before, down to about 40 % of its
// width, which still reads as a condensed face; past that the whole font
// gets smaller, at three quarters and at half its height.
static void CreateNarrowerForms(HDC hdc)
{
    TEXTMETRICW tm;
    WCHAR szFace[LF_FACESIZE];
    if (!GetTextMetricsW(hdc, &tm) || tm.tmAveCharWidth < 2)
        return;
    ScalableFace(hdc, szFace);
    int w0 = tm.tmAveCharWidth, h0 = tm.tmHeight;
    int wLeast = (w0 * 2 + 4) / 5;
    int n = 1;
    for (int w = w0 - 1; w >= wLeast && n < TABLE_FONTS; w--)
        hTableFont[n++] = CreateFontIn(szFace, h0, w, tm.tmWeight);
    for (int quarters = 3; quarters >= 2 && n < TABLE_FONTS; quarters--) {
        int w = wLeast * quarters / 4;
        hTableFont[n++] = CreateFontIn(szFace, h0 * quarters / 4, w > 0 ? w : 1, tm.tmWeight);
    }
}

// hdc: a DC of the main window, with its default font selected.
void CreateTableFonts(HDC hdc)
{
    DeleteTableFonts();
    hTableFont[0] = CreateCyrillicFont(hdc, &fsTable);
    HGDIOBJ hOldFont = hTableFont[0] != NULL ? SelectObject(hdc, hTableFont[0]) : NULL;
    CreateNarrowerForms(hdc);
    if (hOldFont != NULL)
        SelectObject(hdc, hOldFont);
}

void DeleteTableFonts(void)
{
    for (int i = 0; i < TABLE_FONTS; i++) {
        if (hTableFont[i] != NULL)
            DeleteObject(hTableFont[i]);
        hTableFont[i] = NULL;
    }
}

// The templates' "MS Sans Serif" is a raster font with the system's own
// letters: on a system that is not Cyrillic the dialogs' labels would show
// none. There every control gets a Cyrillic font at the size of that font
// on a Western or Russian system (fsDialog), made when the dialog opens and
// kept with it as a window property until it is destroyed. On a Cyrillic
// system nothing changes.
static const WCHAR szFontProp[] = L"VessarCyrillicFont";

static BOOL CALLBACK SetControlFont(HWND hwnd, LPARAM lParam)
{
    SendMessageW(hwnd, WM_SETFONT, (WPARAM)lParam, FALSE);
    return TRUE;
}

void GiveDialogCyrillicFont(HWND hDlg, HFONT hDialogFont)
{
    HDC hdc = GetDC(hDlg);
    HGDIOBJ hOldFont = SelectObject(hdc, hDialogFont);
    HFONT hFont = CreateCyrillicFont(hdc, &fsDialog);
    SelectObject(hdc, hOldFont);
    ReleaseDC(hDlg, hdc);
    if (hFont == NULL)
        return;
    if (!SetPropW(hDlg, szFontProp, hFont)) {
        DeleteObject(hFont);
        return;
    }
    EnumChildWindows(hDlg, SetControlFont, (LPARAM)hFont);
}

void DeleteDialogFont(HWND hDlg)
{
    HFONT hFont = (HFONT)RemovePropW(hDlg, szFontProp);
    if (hFont != NULL)
        DeleteObject(hFont);
}
