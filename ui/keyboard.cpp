// The play buttons from the keyboard: Tab and Shift+Tab move the focus among
// the enabled ones in the order of their ids, Space (the button's own key)
// and Enter press the one that has it, and the focus follows the game.
//
// The dialog manager (IsDialogMessage) is not used: the buttons' ids 1 and 2
// are IDOK and IDCANCEL, so it would turn any Enter into Take and Esc into
// Pass. Tab and Enter are handled here, and every other key does what it
// did: the accelerators see it first in the message loop, whatever window
// has the focus.
#include "ui/vessar.h"

#define PLAY_BUTTONS    (VS_OPEN - VS_TAKE + 1)
#define KEY_WAS_DOWN(l) (((l)&0x40000000) != 0)   // an auto-repeat of a held key

// The play button the keyboard is on, or 0 for the table. It stays when
// that button is disabled, so the focus can go on from it once another one
// is enabled: Pass enables Open only after its repaint.
static int idKeyButton;
// The button class's own procedure, the same for the three buttons.
static WNDPROC pfnButtonProc;

// The first enabled button after id in the direction of step, round the
// three. 0 when none is enabled.
static int NextEnabledButton(int id, int step)
{
    for (int k = 1; k <= PLAY_BUTTONS; k++) {
        int next = ((id - VS_TAKE + step * k) % PLAY_BUTTONS + PLAY_BUTTONS) % PLAY_BUTTONS;
        if (IsWindowEnabled(hButton[VS_TAKE + next]))
            return VS_TAKE + next;
    }
    return 0;
}

// Where the focus belongs: the keyboard's button while it is enabled, then
// the next enabled one, and the table when none is.
static HWND PlayFocusTarget(HWND hwnd)
{
    if (idKeyButton == 0)
        return hwnd;
    if (IsWindowEnabled(hButton[idKeyButton]))
        return hButton[idKeyButton];
    int next = NextEnabledButton(idKeyButton, 1);
    return next != 0 ? hButton[next] : hwnd;
}

static void TabFrom(int id)
{
    int next = NextEnabledButton(id, GetKeyState(VK_SHIFT) < 0 ? -1 : 1);
    if (next != 0)
        SetFocus(hButton[next]);
}

static LRESULT CALLBACK PlayButtonProc(HWND hBtn, UINT message, WPARAM wParam, LPARAM lParam)
{
    switch (message) {
    case WM_SETFOCUS:   // by Tab, a click or the program alike
        idKeyButton = GetDlgCtrlID(hBtn);
        break;
    case WM_KEYDOWN:
        if (wParam == VK_TAB) {
            TabFrom(GetDlgCtrlID(hBtn));
            return 0;
        }
        // One press, one command: a held Enter does not repeat it. The
        // button's click runs the command as the mouse's does.
        if (wParam == VK_RETURN) {
            if (!KEY_WAS_DOWN(lParam))
                SendMessageW(hBtn, BM_CLICK, 0, 0);
            return 0;
        }
        break;
    }
    return CallWindowProcW(pfnButtonProc, hBtn, message, wParam, lParam);
}

void AttachPlayButtonKeys(void)
{
    idKeyButton = 0;
    for (int id = VS_TAKE; id <= VS_OPEN; id++)
        pfnButtonProc =
            (WNDPROC)SetWindowLongPtrW(hButton[id], GWLP_WNDPROC, (LONG_PTR)PlayButtonProc);
}

// Only while the window is active: with a modal window or another program
// in front, the focus comes back when the window is activated (OnTableFocus).
void FollowPlayFocus(HWND hwnd)
{
    if (GetActiveWindow() != hwnd)
        return;
    HWND hTarget = PlayFocusTarget(hwnd);
    if (GetFocus() != hTarget)
        SetFocus(hTarget);
}

void FocusPlayButton(HWND hwnd, int id)
{
    idKeyButton = id;
    FollowPlayFocus(hwnd);
}

// Activation (a modal window closed, the player back from another program)
// gives the focus to the main window itself; it goes on to the button the
// keyboard was on. So the table keeps the focus only while no button is
// enabled, and a Tab there has nowhere to go.
void OnTableFocus(HWND hwnd)
{
    HWND hTarget = PlayFocusTarget(hwnd);
    if (hTarget != hwnd)
        SetFocus(hTarget);
}

// Activated again by another program's window going (the help viewer closed
// by its close box), the game under Wine's virtual desktop had its focus
// and an active title bar, but the X display's keys went only to the window
// under the pointer: Wine hands the display's keyboard over with the time
// of the last message the game took, and the X server refuses a focus
// older than the viewer's. The focus is taken again from a message posted
// at the activation, which carries the time it was posted. The game's own
// boxes and dialogs, which close on a message of the game's, need none of
// it.
void OnTableActivate(HWND hwnd, WPARAM wParam, LPARAM lParam)
{
    HWND hwndBefore = (HWND)lParam;   // the window that was active, if any is left
    if (LOWORD(wParam) != WA_INACTIVE &&
        (hwndBefore == NULL || GetWindowThreadProcessId(hwndBefore, NULL) != GetCurrentThreadId()))
        PostMessageW(hwnd, WM_VS_TAKEFOCUS, 0, 0);
}

// The focus leaves and comes back, so that Wine hands it on again; it goes
// on to the keyboard's button (OnTableFocus).
void TakeFocusAgain(HWND hwnd)
{
    if (GetActiveWindow() != hwnd)
        return;
    SetFocus(NULL);
    SetFocus(hwnd);
}
