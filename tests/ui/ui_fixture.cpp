/*
 * Drives the real main window on the test's own thread and answers the dialogs it opens. A
 * computer-based-training hook notices a dialog being activated and starts a thread timer; the
 * timer callback then runs inside the dialog's modal loop, records what was shown and performs the
 * next queued action. The hook, the timer and the fixture share the file-level lists below, so
 * actions have to be queued before the command that opens the dialog. Set-up restores the engine's
 * state and installs the hook, and tear-down destroys the window while the hook still works.
 */
#include "tests/ui/ui_fixture.h"
#include "tests/ui/pixels.h"
#include <stdio.h>
#include <string.h>
#include "engine/game.h"
#include "storage/settings.h"

static HHOOK hHook;
static UINT_PTR idAnswerTimer;
static std::vector<HWND> pendingDialogs;
// Windows already queued once, so that a dialog activated again is not answered twice. Tests do
// not reset this list; CbtProc drops the entries whose windows are gone.
static std::vector<HWND> handledDialogs;
static std::vector<DialogAction> queuedActions;
static std::vector<SeenDialog> seenDialogs;

// Without a window manager Wine waits two seconds for every destroyed
// top-level window to be withdrawn. Windows that Wine does not hand to a
// manager are destroyed at once; this setting applies to this program only
// and must be in place before the display driver starts.
static int UnmanagedWindowsUnderWine(void)
{
    if (GetProcAddress(GetModuleHandleA("ntdll.dll"), "wine_get_version") == NULL)
        return 0;
    HKEY key;
    if (RegCreateKeyExA(HKEY_CURRENT_USER, "Software\\Wine\\AppDefaults\\ui_tests.exe\\X11 Driver",
                        0, NULL, 0, KEY_SET_VALUE, NULL, &key, NULL) != ERROR_SUCCESS)
        return 0;
    RegSetValueExA(key, "Managed", 0, REG_SZ, (const BYTE *)"N", 2);
    RegCloseKey(key);
    return 1;
}
// The initializer of this static runs the function before main, ahead of any window a test
// creates.
static int bUnmanaged = UnmanagedWindowsUnderWine();

static time_t TestClock(void)
{
    return (time_t)TEST_DEAL_SECOND;
}

std::string WinPath(const char *unixPath)
{
    std::string out = "Z:";
    for (const char *p = unixPath; *p; p++)
        out += (*p == '/') ? '\\' : *p;
    return out;
}

std::string SkinPath(const char *name)
{
    return WinPath(TEST_SKIN_DIR) + "\\" + name;
}

std::string DistPath(const char *name)
{
    return WinPath(VESSAR_DIST_DIR) + "\\" + name;
}

// Wine's GetGuiResources is a stub; a handle with a zero high word matches
// the live object of any generation in that slot.
int CountGdiObjects(void)
{
    int n = 0;
    for (UINT_PTR i = 1; i <= 0xFFFF; i++)
        if (GetObjectType((HGDIOBJ)i) != 0)
            n++;
    return n;
}

std::string WindowText(HWND hwnd)
{
    WCHAR wide[1024] = L"";
    char text[1024] = "";
    GetWindowTextW(hwnd, wide, 1024);
    // Characters that Windows-1251 lacks become "?" rather than a similar letter, so a wrong
    // character cannot pass for the right one.
    WideCharToMultiByte(1251, WC_NO_BEST_FIT_CHARS, wide, -1, text, sizeof text, "?", NULL);
    return text;
}

void PumpMessages(void)
{
    MSG msg;
    while (PeekMessageA(&msg, NULL, 0, 0, PM_NOREMOVE)) {
        // WM_QUIT is only peeked at and stays in the queue, where QuitPosted can still find it.
        if (msg.message == WM_QUIT)
            return;
        PeekMessageA(&msg, NULL, 0, 0, PM_REMOVE);
        TranslateMessage(&msg);
        DispatchMessageA(&msg);
    }
}

// A button child with that id: the back chooser's preview static shares id 1
// with its OK button, so GetDlgItem alone would find the wrong control.
void ClickButton(HWND dlg, int id)
{
    for (HWND w = GetWindow(dlg, GW_CHILD); w != NULL; w = GetWindow(w, GW_HWNDNEXT)) {
        char cls[32];
        GetClassNameA(w, cls, sizeof cls);
        if (GetDlgCtrlID(w) == id && lstrcmpiA(cls, "Button") == 0) {
            SendMessageA(w, BM_CLICK, 0, 0);
            return;
        }
    }
    ADD_FAILURE() << "no button " << id << " in the dialog";
    // The failure above does not stop the test, so the command is sent anyway to give a modal
    // dialog the chance to close instead of waiting for ever.
    SendMessageA(dlg, WM_COMMAND, id, 0);
}

std::string SeatDifference(HWND hwnd, const Pixels &shot, int seat, bool bFaceUp)
{
    const bool column = seat == SEAT_LEFT || seat == SEAT_RIGHT;
    const int x0 = seat == SEAT_LEFT ? 30 : seat == SEAT_RIGHT ? 530 : 235;
    const int y0 = column ? 100 : seat == SEAT_TOP ? 20 : 330;
    const int n = TableState.nCards[seat];
    for (int i = 1; i <= n; i++) {
        int id = bFaceUp ? TableState.Hand[seat][i] : Settings.nCloak;
        HBITMAP hb = LoadBitmapA(GetModuleHandleA(NULL), MAKEINTRESOURCEA(id));
        if (hb == NULL)
            return "no bitmap " + std::to_string(id);
        Pixels card = RenderBitmap(hwnd, hb);
        DeleteObject(hb);
        int x = column ? x0 : x0 + 30 * (i - 1);
        int y = column ? y0 + 30 * (i - 1) : y0;
        // Each later card covers all but 30 pixels of the one before. With three cards on the
        // left, 71 x 30 strips are compared at y 100 and 130, then the whole 71 x 96 card at y
        // 160.
        RECT part = { 0, 0, i == n ? 71 : (column ? 71 : 30), i == n ? 96 : (column ? 30 : 96) };
        RECT onTable = { x, y, x + part.right, y + part.bottom };
        std::string diff = FirstDifference(Crop(shot, onTable), Crop(card, part));
        if (!diff.empty())
            return "card " + std::to_string(i) + " (" + std::to_string(id) + ") " + diff;
    }
    return "";
}

static SeenDialog Describe(HWND dlg)
{
    SeenDialog d;
    d.caption = WindowText(dlg);
    HWND hText = GetDlgItem(dlg, 0xFFFF);
    d.text = hText != NULL ? WindowText(hText) : "";
    d.bIcon = SendDlgItemMessageA(dlg, 0x0440, STM_GETICON, 0, 0) != 0;
    HWND owner = GetWindow(dlg, GW_OWNER);
    d.bOwnerVisible = owner != NULL && IsWindowVisible(owner);
    return d;
}

// Runs inside the dialog's own modal loop, once it is up.
static void CALLBACK AnswerTimer(HWND, UINT, UINT_PTR id, DWORD)
{
    // A Windows timer repeats until killed. Clearing the id before any action runs lets CbtProc
    // start a new timer for a dialog which that action opens.
    KillTimer(NULL, id);
    idAnswerTimer = 0;
    while (!pendingDialogs.empty()) {
        HWND dlg = pendingDialogs.front();
        pendingDialogs.erase(pendingDialogs.begin());
        // The dialog may have closed between its activation and this tick; it then uses up no
        // action.
        if (!IsWindow(dlg))
            continue;
        // Described before it is answered, because the answer may destroy the window.
        seenDialogs.push_back(Describe(dlg));
        if (queuedActions.empty()) {
            ADD_FAILURE() << "unexpected dialog \"" << seenDialogs.back().caption
                          << "\": " << seenDialogs.back().text;
            SendMessageA(dlg, WM_COMMAND, IDOK, 0);
            continue;
        }
        DialogAction action = queuedActions.front();
        // Taken off the queue before it runs: an action that opens another dialog re-enters this
        // function, which must find the next action in front.
        queuedActions.erase(queuedActions.begin());
        action(dlg);
    }
}

static LRESULT CALLBACK CbtProc(int code, WPARAM wParam, LPARAM lParam)
{
    if (code == HCBT_ACTIVATE) {
        HWND w = (HWND)wParam;
        char cls[16];
        GetClassNameA(w, cls, sizeof cls);
        // Windows can reuse the handle value of a destroyed window, so dead entries go first;
        // otherwise a new dialog could be taken for a known one.
        for (size_t i = 0; i < handledDialogs.size();)
            if (!IsWindow(handledDialogs[i]))
                handledDialogs.erase(handledDialogs.begin() + i);
            else
                i++;
        bool known = false;
        for (HWND h : handledDialogs)
            known = known || h == w;
        if (strcmp(cls, "#32770") == 0 && !known) {
            handledDialogs.push_back(w);
            pendingDialogs.push_back(w);
            // One timer serves all dialogs waiting at that moment. With no window given, SetTimer
            // chooses the id itself, and AnswerTimer needs that id to stop it.
            if (idAnswerTimer == 0)
                idAnswerTimer = SetTimer(NULL, 0, 1, AnswerTimer);
        }
    }
    return CallNextHookEx(hHook, code, wParam, lParam);
}

void UiTest::SetUp()
{
    ScratchDir::SetUp();
    // A fatal assertion in the base class only returns from its own function, so it has to be
    // checked for here.
    if (HasFatalFailure())
        return;

    memset(&TableState, 0, sizeof TableState);
    TableState.bNewDeck = 1;
    Settings = DefaultSettings;
    Statistics.nGames = Statistics.nWins = Statistics.nLosses = 0;
    hSkin = NULL;
    SetCardClock(TestClock);
    seenDialogs.clear();
    queuedActions.clear();
    hHook = SetWindowsHookExA(WH_CBT, CbtProc, NULL, GetCurrentThreadId());
    ASSERT_NE(hHook, (HHOOK)NULL);
}

void UiTest::TearDown()
{
    // The order matters: DestroyNow eats the quit message, at which PumpMessages would stop, and
    // the hook stays in place during both, so late dialogs are still answered before the queue is
    // checked.
    DestroyNow();
    PumpMessages();
    EXPECT_TRUE(queuedActions.empty()) << queuedActions.size() << " expected dialog(s) never came";
    UnhookWindowsHookEx(hHook);
    if (idAnswerTimer != 0)
        KillTimer(NULL, idAnswerTimer);
    idAnswerTimer = 0;
    pendingDialogs.clear();
    SetCardClock(NULL);
    ScratchDir::TearDown();
}

void UiTest::Expect(DialogAction action)
{
    queuedActions.push_back(action);
}

void UiTest::ExpectAnswer(int id)
{
    // The id is captured by value because the action runs long after this call has returned.
    Expect([id](HWND dlg) { ClickButton(dlg, id); });
}

const std::vector<SeenDialog> &UiTest::Seen(void)
{
    return seenDialogs;
}

void UiTest::ClearSeen(void)
{
    seenDialogs.clear();
}

// From 249 characters on, only the "\\?\" form of a path reaches the
// file: the folders are made and the files copied in that form.
static std::wstring LongForm(const std::wstring &path)
{
    return L"\\\\?\\" + path;
}

static std::wstring Wide(const std::string &text)
{
    WCHAR wide[MAX_PATH];
    MultiByteToWideChar(CP_ACP, 0, text.c_str(), -1, wide, MAX_PATH);
    return wide;
}

void UiTest::EnterFolderOfLength(size_t nLength, bool bShortNames)
{
    std::wstring path = Wide(dir);
    // The extra one is the separator, which leaves room for a name of at least one character.
    ASSERT_GT(nLength, path.size() + 1) << "the scratch folder's path is longer already";
    // Names of at most 200 characters (8), the last of at least one.
    const size_t nMost = bShortNames ? 8 : 200;
    while (path.size() < nLength) {
        size_t left = nLength - path.size() - 1;
        // A full-length name must not leave room for a bare separator. With 201 characters left
        // and a limit of 200, 199 are taken; after the next separator exactly one remains for the
        // last name.
        size_t n = left > nMost ? (left - nMost < 2 ? left - 2 : nMost) : left;
        path += L"\\" + std::wstring(n, bShortNames ? L'V' : L'v');
        ASSERT_TRUE(CreateDirectoryW(LongForm(path).c_str(), NULL)) << path.size();
    }
    ASSERT_TRUE(SetCurrentDirectoryW(path.c_str())) << nLength << " characters";
    WCHAR cwd[PATH_SIZE];
    // On success the returned length excludes the terminator, so equality proves both the exact
    // length and that the path fitted the buffer.
    ASSERT_EQ(GetCurrentDirectoryW(PATH_SIZE, cwd), (DWORD)nLength);
}

void UiTest::CopyHere(const std::string &source, const char *name)
{
    WCHAR cwd[PATH_SIZE];
    ASSERT_GT(GetCurrentDirectoryW(PATH_SIZE, cwd), 0u);
    std::wstring target = LongForm(std::wstring(cwd) + L"\\" + Wide(name));
    ASSERT_TRUE(CopyFileW(Wide(source).c_str(), target.c_str(), FALSE)) << source;
}

void UiTest::UseSkin(const char *dllName)
{
    CopyHere(SkinPath(dllName), "player.dll");
}

void UiTest::CreateWindowNow(void)
{
    hwnd = CreateMainWindow(GetModuleHandleA(NULL), SW_SHOWNORMAL);
    ASSERT_NE(hwnd, (HWND)NULL);
    PumpMessages();
}

void UiTest::Command(int id)
{
    // Returns only when the handler has finished, including any modal dialog it opened.
    SendMessageA(hwnd, WM_COMMAND, id, 0);
}

void UiTest::Play(const std::vector<int> &ids)
{
    for (int id : ids) {
        // The result box comes up inside the Command call below, so its answer is queued first.
        if (id == VS_OPEN)
            ExpectAnswer(IDNO);
        Command(id);
    }
}

void UiTest::Repaint(void)
{
    SendMessageA(hwnd, WM_PAINT, 0, 0);
}

void UiTest::DestroyNow(void)
{
    // The test may have closed the window already, and TearDown calls this again after a test that
    // did so itself; both cases pass through harmlessly.
    if (hwnd != NULL && IsWindow(hwnd))
        DestroyWindow(hwnd);
    hwnd = NULL;
    QuitPosted();
}

bool UiTest::ButtonEnabled(int id)
{
    return IsWindowEnabled(GetDlgItem(hwnd, id)) != 0;
}

COLORREF UiTest::Pixel(int x, int y)
{
    HDC hdc = GetDC(hwnd);
    COLORREF c = GetPixel(hdc, x, y);
    ReleaseDC(hwnd, hdc);
    return c;
}

bool UiTest::QuitPosted(void)
{
    MSG msg;
    bool found = false;
    // The filter takes only WM_QUIT and leaves other messages queued. Since it is removed, a
    // second call returns false unless another quit was posted.
    while (PeekMessageA(&msg, NULL, WM_QUIT, WM_QUIT, PM_REMOVE))
        found = true;
    return found;
}
