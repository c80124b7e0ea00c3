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

// The name edits keep only what the settings file can hold (Windows-1251):
// a character typed or pasted that it has not, a Greek or Chinese letter or
// an emoji, is left out as it comes, with the beep, instead of becoming '?'
// in the file. The edit class's own procedure, the same for the four:
static WNDPROC pfnEditProc;
// The first half of a surrogate pair (an emoji) was refused with its beep:
// the second half goes without another.
static int bHalfRefused;

static int KeepTypedChar(WCHAR ch)
{
    if (TextCanHold(&ch, 1)) {
        bHalfRefused = 0;
        return 1;
    }
    if (!(IS_LOW_SURROGATE(ch) && bHalfRefused))
        MessageBeep(MB_OK);
    bHalfRefused = IS_HIGH_SURROGATE(ch);
    return 0;
}

int KeepPastedText(const WCHAR *text, size_t nUnits, WCHAR *kept, int size)
{
    int nKept = 0, bLeftOut = 0;
    for (size_t i = 0; i < nUnits && text[i] != L'\0' && nKept < size - 1; i++) {
        if (TextCanHold(&text[i], 1))
            kept[nKept++] = text[i];
        else
            bLeftOut = 1;
    }
    kept[nKept] = L'\0';
    return bLeftOut;
}

// A clipboard text with characters 1251 has not is pasted without them,
// with the beep. 0 leaves the paste to the edit: nothing to leave out in
// what it can take (the edit holds 15, the buffer more). Another program's
// text need not end in a NUL inside its block: it is read no further than
// the block's size.
static int PasteWhatNamesHold(HWND hEdit)
{
    if (!IsClipboardFormatAvailable(CF_UNICODETEXT) || !OpenClipboard(hEdit))
        return 0;
    WCHAR szKept[TEXT_LINE_SIZE];
    int bLeftOut = 0;
    HANDLE hData = GetClipboardData(CF_UNICODETEXT);
    const WCHAR *text = hData != NULL ? (const WCHAR *)GlobalLock(hData) : NULL;
    if (text != NULL) {
        size_t nUnits = GlobalSize(hData) / sizeof(WCHAR);
        bLeftOut = KeepPastedText(text, nUnits, szKept, TEXT_LINE_SIZE);
        GlobalUnlock(hData);
    }
    CloseClipboard();
    if (!bLeftOut)
        return 0;
    MessageBeep(MB_OK);
    SendMessageW(hEdit, EM_REPLACESEL, TRUE, (LPARAM)szKept);
    return 1;
}

static LRESULT CALLBACK NameEditProc(HWND hEdit, UINT message, WPARAM wParam, LPARAM lParam)
{
    switch (message) {
    case WM_CHAR:
        if (!KeepTypedChar((WCHAR)wParam))
            return 0;
        break;
    case WM_KEYDOWN:
        // Shift+Insert: the edit would paste without a WM_PASTE.
        if (wParam == VK_INSERT && GetKeyState(VK_SHIFT) < 0 && GetKeyState(VK_CONTROL) >= 0) {
            SendMessageW(hEdit, WM_PASTE, 0, 0);
            return 0;
        }
        break;
    case WM_PASTE:
        if (PasteWhatNamesHold(hEdit))
            return 0;
        break;
    }
    return CallWindowProcW(pfnEditProc, hEdit, message, wParam, lParam);
}

static void KeepOnlyWhatNamesHold(HWND hDlg)
{
    bHalfRefused = 0;
    for (int i = 0; i < 4; i++)
        pfnEditProc = (WNDPROC)SetWindowLongPtrW(GetDlgItem(hDlg, idNameEdit[i]), GWLP_WNDPROC,
                                                 (LONG_PTR)NameEditProc);
}

// What came into an edit another way (an input method's whole word, text
// another program put there) is left out at OK all the same.
static void DropWhatNamesCannotHold(WCHAR *name)
{
    WCHAR *to = name;
    for (const WCHAR *p = name; *p != L'\0'; p++)
        if (TextCanHold(p, 1))
            *to++ = *p;
    *to = L'\0';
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
        KeepOnlyWhatNamesHold(hDlg);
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
                DropWhatNamesCannotHold(szName);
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
