// The three dialogs: the card-back chooser, the seat names and About.
//
// Their WM_COMMAND compares the whole wParam with IDOK and IDCANCEL, not
// LOWORD(wParam): only a click, Enter, Esc or the close box (notification
// code 0) closes a dialog. A notification from a control that shares the id
// (the back chooser's preview static is id 1 too) must not end it.
#include "storage/settings.h"
#include "ui/vessar.h"

int nCloakSaved;
HWND hCloakPreview;
HWND hCloakScroll;

// Edits in the order they are filled and read, with the seat each holds.
static const int idNameEdit[4] = { IDC_NAME4, IDC_NAME3, IDC_NAME1, IDC_NAME2 };
static const int nNameSeat[4] = { 4, 3, 1, 2 };

// The templates' "MS Sans Serif" is a raster font with the system's own
// letters: on a system that is not Cyrillic the dialogs' labels would show
// none. There every control gets a Cyrillic font at the size of that font
// on a Western or Russian system (text.cpp), made when the dialog opens and
// kept with it as a window property until it is destroyed. On a Cyrillic
// system nothing changes.
static const WCHAR szFontProp[] = L"VessarCyrillicFont";

static BOOL CALLBACK SetControlFont(HWND hwnd, LPARAM lParam)
{
    SendMessageW(hwnd, WM_SETFONT, (WPARAM)lParam, FALSE);
    return TRUE;
}

// hDialogFont: the font the dialog manager made from the template.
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

// At WM_DESTROY, when the controls no longer draw.
static void DeleteDialogFont(HWND hDlg)
{
    HFONT hFont = (HFONT)RemovePropW(hDlg, szFontProp);
    if (hFont != NULL)
        DeleteObject(hFont);
}

static void ShowCloakPreview(void)
{
    RefreshBitmapInWindow(hCloakPreview, LoadBitmapResource(BackBitmapId(Settings.nCloak)));
}

// A step left tests only the lower bound and a step right only the upper,
// so a value outside 1..12 from the settings file moves back in one step.
static int NextCloak(int nCloak, WORD code, WORD pos)
{
    switch (code) {
    // clang-format off
    case SB_LINELEFT:  nCloak -= 1; if (nCloak < CLOAK_FIRST) nCloak = CLOAK_FIRST; break;
    case SB_LINERIGHT: nCloak += 1; if (nCloak > CLOAK_LAST) nCloak = CLOAK_LAST; break;
    case SB_PAGELEFT:  nCloak -= 3; if (nCloak < CLOAK_FIRST) nCloak = CLOAK_FIRST; break;
    case SB_PAGERIGHT: nCloak += 3; if (nCloak > CLOAK_LAST) nCloak = CLOAK_LAST; break;
    case SB_THUMBPOSITION:
    case SB_THUMBTRACK: nCloak = pos; break;
        // clang-format on
    }
    return nCloak;
}

INT_PTR CALLBACK ChangeCloak(HWND hDlg, UINT message, WPARAM wParam, LPARAM lParam)
{
    (void)lParam;
    switch (message) {
    case WM_INITDIALOG:
        hCloakPreview = GetDlgItem(hDlg, IDC_PREVIEW);
        hCloakScroll = GetDlgItem(hDlg, IDC_CLOAKSCROLL);
        SetScrollRange(hCloakScroll, SB_CTL, CLOAK_FIRST, CLOAK_LAST, FALSE);
        SetScrollPos(hCloakScroll, SB_CTL, Settings.nCloak, FALSE);
        CenterWindow(hDlg, GetParent(hDlg));
        GiveDialogCyrillicFont(hDlg, (HFONT)SendMessageW(hDlg, WM_GETFONT, 0, 0));
        nCloakSaved = Settings.nCloak;
        return TRUE;
    case WM_DESTROY:
        DeleteDialogFont(hDlg);
        return FALSE;
    case WM_PAINT:
        ShowCloakPreview();
        return FALSE;
    case WM_HSCROLL:
        hCloakScroll = GetDlgItem(hDlg, IDC_CLOAKSCROLL);
        Settings.nCloak = NextCloak(Settings.nCloak, LOWORD(wParam), HIWORD(wParam));
        SetScrollPos(hCloakScroll, SB_CTL, Settings.nCloak, TRUE);
        ShowCloakPreview();
        return TRUE;
    case WM_COMMAND:
        if (wParam == IDOK) {   // the whole wParam: see the top of the file
            EndDialog(hDlg, 0);
            return TRUE;
        }
        if (wParam == IDCANCEL) {
            Settings.nCloak = nCloakSaved;
            EndDialog(hDlg, 0);
            return TRUE;
        }
        return FALSE;
    }
    return FALSE;
}

INT_PTR CALLBACK Parametres(HWND hDlg, UINT message, WPARAM wParam, LPARAM lParam)
{
    (void)lParam;
    switch (message) {
    case WM_INITDIALOG:
        CenterWindow(hDlg, GetParent(hDlg));
        GiveDialogCyrillicFont(hDlg, (HFONT)SendMessageW(hDlg, WM_GETFONT, 0, 0));
        for (int id = IDC_NAME4; id <= IDC_NAME3; id++)
            SendDlgItemMessageA(hDlg, id, EM_LIMITTEXT, NAME_SIZE - 1, 0);
        for (int i = 0; i < 4; i++) {
            WCHAR szName[NAME_SIZE];
            TextToWide(Settings.szNames[nNameSeat[i]], szName, NAME_SIZE);
            SetDlgItemTextW(hDlg, idNameEdit[i], szName);
        }
        return TRUE;
    case WM_DESTROY:
        DeleteDialogFont(hDlg);
        return FALSE;
    case WM_COMMAND:
        if (wParam == IDOK) {   // the whole wParam: see the top of the file
            // The edits hold 15 characters, and each is one byte in 1251.
            for (int i = 0; i < 4; i++) {
                WCHAR szName[NAME_SIZE];
                GetDlgItemTextW(hDlg, idNameEdit[i], szName, NAME_SIZE);
                TextFromWide(szName, Settings.szNames[nNameSeat[i]], NAME_SIZE);
                RemoveControlChars(Settings.szNames[nNameSeat[i]]);   // pasted line breaks
            }
            EndDialog(hDlg, 0);
            return TRUE;
        }
        if (wParam == IDCANCEL) {
            EndDialog(hDlg, 0);
            return TRUE;
        }
        return FALSE;
    }
    return FALSE;
}

// Esc (IDCANCEL) is deliberately not handled: only OK or Enter closes About.
INT_PTR CALLBACK AboutProgram(HWND hDlg, UINT message, WPARAM wParam, LPARAM lParam)
{
    (void)lParam;
    switch (message) {
    case WM_INITDIALOG:
        CenterWindow(hDlg, GetParent(hDlg));
        GiveDialogCyrillicFont(hDlg, (HFONT)SendMessageW(hDlg, WM_GETFONT, 0, 0));
        return TRUE;
    case WM_DESTROY:
        DeleteDialogFont(hDlg);
        return FALSE;
    case WM_COMMAND:
        if (wParam == IDOK) {   // the whole wParam: see the top of the file
            EndDialog(hDlg, 0);
            return TRUE;
        }
        return FALSE;
    }
    return FALSE;
}
