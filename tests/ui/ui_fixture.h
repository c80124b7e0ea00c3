// A fixture that runs the real main window in this process: a fresh working
// directory per test, the engine's records back at their start-up values,
// the deal of a chosen second, and every message box or dialog answered from
// inside the test by a WH_CBT hook and a thread timer.
#ifndef VESSAR_TEST_UI_FIXTURE_H
#define VESSAR_TEST_UI_FIXTURE_H

#include <gtest/gtest.h>
#include <functional>
#include <string>
#include <vector>
#include "tests/common/scratch_dir.h"
#include "tests/common/test_files.h"
#include "ui/vessar.h"

// One message box or dialog that came up while a test ran.
struct SeenDialog {
    std::string caption;
    std::string text;     // a message box's text (static 0xFFFF)
    bool bIcon;           // a message box showed an icon
    bool bOwnerVisible;   // its owner window was visible at that moment
};

typedef std::function<void(HWND)> DialogAction;

// The second whose deal the tests replay: seat 4 holds 2006, 4004, 4002,
// 3007, 2007 (totals 11, 18, 21, 24); after Pass the computers stand at
// 19 (2 cards), 21 (3) and 21 (3).
#define TEST_DEAL_SECOND 1000000000

std::string WinPath(const char *unixPath);   // /a/b -> Z:\a\b
std::string SkinPath(const char *name);      // a test skin DLL built here
std::string DistPath(const char *name);      // a file of the game folder
int CountGdiObjects(void);
// A window's text read as UTF-16 and given in Windows-1251, as the program
// keeps its texts: the same bytes whatever the system's code page.
std::string WindowText(HWND hwnd);
void PumpMessages(void);

// Press a dialog button the way a click does.
void ClickButton(HWND dlg, int id);

struct Pixels;
// Where the visible part of a seat's cards in a capture of the window first
// differs from the card bitmaps, or "": a 30-pixel strip of each earlier
// card and the whole last one, at the places of the table's layout.
std::string SeatDifference(HWND hwnd, const Pixels &shot, int seat, bool bFaceUp);

class UiTest : public ScratchDir {
  protected:
    HWND hwnd = NULL;

    void SetUp() override;
    void TearDown() override;

    // Queue what to do with the next boxes or dialogs, in order of appearance.
    void Expect(DialogAction action);
    void ExpectAnswer(int id);   // press button id
    const std::vector<SeenDialog> &Seen(void);
    void ClearSeen(void);

    // Makes a folder inside the scratch folder whose path has exactly
    // nLength characters and makes it the current directory: of names of
    // up to 200 letters, or with bShortNames of names that are short (8.3)
    // names already.
    void EnterFolderOfLength(size_t nLength, bool bShortNames = false);
    // Copies the file source into the current directory as name.
    void CopyHere(const std::string &source, const char *name);
    void UseSkin(const char *dllName);        // copy it in as player.dll
    void CreateWindowNow(void);               // the real CreateMainWindow
    void Command(int id);                     // WM_COMMAND id, synchronously
    void Play(const std::vector<int> &ids);   // these commands; each result box answered No
    void Repaint(void);
    void DestroyNow(void);   // DestroyWindow, quit message eaten
    bool ButtonEnabled(int id);
    COLORREF Pixel(int x, int y);   // client coordinates, read back
    bool QuitPosted(void);          // a WM_QUIT is waiting (and is eaten)
};

#endif
