// Shared declarations of the Windows front end, in the order of the files
// that hold them: the table's sizes; the crossing between the program's
// Windows-1251 texts and the windows' UTF-16, and the Cyrillic fonts
// (text.cpp); the shell's globals, its one door for modal windows, the main
// window and its message loop (shell.cpp); where the game's own skin and
// help are, and the Help command (game_files.cpp); the play buttons'
// keyboard (keyboard.cpp); the table painter and the rule that places a
// text (paint.cpp); the bitmap helpers and who deletes a bitmap
// (bitmaps.cpp); and the dialog procedures (dialogs.cpp).
#ifndef VESSAR_UI_H
#define VESSAR_UI_H

#include <windows.h>
#include "res/resource.h"

#define TABLE_GREEN RGB(0, 128, 0)
#define WINDOW_CX   640
#define WINDOW_CY   480
#define PATH_SIZE   260
#define CLOAK_FIRST 1   // the card backs are bitmaps 1..12
#define CLOAK_LAST  12

// text.cpp: the crossing between the program's Windows-1251 texts and the
// UTF-16 of the windows. Each cuts to fit its buffer and ends it with a NUL.
#define TEXT_LINE_SIZE 64    // a caption or a button's text, in UTF-16 units
#define TEXT_BOX_SIZE  512   // a message box's text
void TextToWide(const char *text, WCHAR *out, int size);
void TextFromWide(const WCHAR *text, char *out, int size);   // unknown characters become '?'
int TextCanHold(const WCHAR *text, int length);   // 1251 holds every one of those characters
int TextMessageBox(HWND hwnd, const char *text, const char *caption, UINT type);   // for ShowBox
// text.cpp: the fonts that draw those texts as Cyrillic letters.
typedef struct tagFONTSIZE {
    int nHeight;     // the cell's height, in pixels
    int nAveWidth;   // the average character width
    int nWeight;
} FONTSIZE;
extern const FONTSIZE fsTable;                             // the table and the play buttons
extern const FONTSIZE fsDialog;                            // the dialogs' controls
HFONT CreateCyrillicFont(HDC hdc, const FONTSIZE *size);   // NULL when the DC's font shows Cyrillic
// The table's font and its narrower forms, made with the main window and
// deleted with it. [0] is NULL where the DC's own font shows Cyrillic and is
// kept; [1..] are narrower forms of whichever is used, narrowest last, and
// NULL after the last one made.
#define TABLE_FONTS 8
extern HFONT hTableFont[TABLE_FONTS];
void CreateTableFonts(HDC hdc);   // a DC of the main window, its default font selected
void DeleteTableFonts(void);
// A dialog's controls in a Cyrillic font where hDialogFont, the one the
// dialog manager made from the template, shows none: at WM_INITDIALOG. The
// font goes at WM_DESTROY, when the controls no longer draw.
void GiveDialogCyrillicFont(HWND hDlg, HFONT hDialogFont);
void DeleteDialogFont(HWND hDlg);

// shell.cpp. All of it lives for the whole run.
extern HINSTANCE hInst;
extern HMODULE hSkin;   // the skin mapped as data, or NULL; freed at exit
extern int nBitsPixel;
extern const char szCaption[];
extern const char szClassName[];   // also the name of the menu and the accelerators
extern HWND hButton[4];            // indexed by command id 1..3; slot 0 unused
extern HACCEL hAccel;
extern int bSkinReported;   // the missing skin picture was reported

// The one door for the main window's modal windows: every message box goes
// through ShowBox (caption szCaption; it returns the answer), every dialog
// through RunDialog and the help through RunHelp, never through
// MessageBox, DialogBox or WinHelp itself, so that each is counted in the
// modal depth (nModalDepth, shell.cpp).
int ShowBox(HWND hwnd, const char *text, UINT type);
void RunDialog(HWND hwnd, int id, DLGPROC proc);
void RunHelp(HWND hwnd, const WCHAR *path);   // at the help file's contents page

// NULL: no window to run (it could not be made, or was closed as it was).
HWND CreateMainWindow(HINSTANCE hInstance, int nCmdShow);
int RunMessageLoop(HWND hwnd);                   // until WM_QUIT; returns its wParam
void DispatchLoopMessage(HWND hwnd, MSG *msg);   // one message of that loop
LRESULT CALLBACK WndProc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam);

// game_files.cpp: the game's files in the folder it runs in (the current
// directory), and the Help command.
// The help file as WinHelp gets it (see FindHelpFile); empty when no path
// the help viewer reads leads to it.
extern WCHAR szHelpPath[PATH_SIZE];
void FindHelpFile(void);                 // sets szHelpPath
HMODULE LoadSkinFromFolder(void);        // the skin, or NULL
void FreeSkinLibrary(HMODULE hModule);   // what LoadSkinFromFolder or LoadSkinLibrary returned
void ShowHelp(HWND hwnd);
// Exported for the tests only.
int BuildPathInDir(WCHAR *out, int size, const WCHAR *dir, const WCHAR *name);
HMODULE LoadSkinLibrary(const WCHAR *path);   // the caller frees what it returns

// keyboard.cpp: the play buttons from the keyboard (Tab, Shift+Tab, Space,
// Enter) and where the focus goes as the buttons change.
void AttachPlayButtonKeys(void);   // once the buttons are made
void FollowPlayFocus(HWND hwnd);   // after the buttons' states change
void FocusPlayButton(HWND hwnd, int id);
void OnTableFocus(HWND hwnd);           // WM_SETFOCUS of the main window
#define WM_VS_TAKEFOCUS (WM_APP + 28)   // posted by OnTableActivate to the main window
void OnTableActivate(HWND hwnd, WPARAM wParam, LPARAM lParam);   // WM_ACTIVATE
void TakeFocusAgain(HWND hwnd);                                  // WM_VS_TAKEFOCUS

// The table for a screen reader (ui/access.h): its objects, answered at
// the first WM_GETOBJECT for OBJID_CLIENT and disconnected at WM_DESTROY,
// and the events that tell a reader what each command changed.
LRESULT AnswerGetObject(HWND hwnd, WPARAM wParam);
void TellTableChanged(HWND hwnd, WORD command);   // after a command, its repaint done
void TellTableFocus(HWND hwnd);                   // WM_SETFOCUS of the main window
void ReleaseTableObjects(void);
// Exported for the tests only: the functions looked up, "DLL function".
#define ACCESS_IMPORTS 7
extern const char *const szAccessImports[ACCESS_IMPORTS];
extern LONG nTableObjects;   // for the benchmarks: the objects alive, a reader's included

// paint.cpp. Each drawing step puts back the colours, modes and fonts it
// changes. clientCx is the width of the main window's client area.
int PaintTable(HWND hwnd);   // 1 when the skin's pictures could not be drawn
// Exported for the tests and the benchmarks only.
void DrawHands(HDC hdc);
int DrawSkinPictures(HMODULE hSkinLib, HDC hdc);
void DrawColumnText(HDC hdc, const char *text, int left, int bottom, int clientCx);
void DrawComputerTotals(HDC hdc, int clientCx);
void DrawHumanTotal(HDC hdc, int clientCx);

// Where a text stands, by its kind of place:
// - PLACE_TOPLEFT: (x, y) is its top-left corner;
// - PLACE_TOPRIGHT: (x, y) is its top-right corner;
// - PLACE_COLUMN: centred over the COLUMN_CX-wide column whose left edge
//   is x, its bottom edge on y.
#define PLACE_TOPLEFT  0
#define PLACE_TOPRIGHT 1
#define PLACE_COLUMN   2
#define COLUMN_CX      72
typedef struct tagTEXTPLACE {
    int nKind;
    int x, y;
} TEXTPLACE;
#define TEXT_MARGIN 4   // the least room between a text and the client area's edges
// The rule that places a text, given its size in the font the table uses
// (sizes[0]) and in that font's narrower forms (sizes[1..nSizes - 1]):
// returns the form to draw it in and its top-left corner in *pt, or -1
// when none of the forms given fits (*pt: the last form at its place).
int PlaceText(const TEXTPLACE *place, const SIZE *sizes, int nSizes, int clientCx,
              const RECT *obstacles, int nObstacles, POINT *pt);

// bitmaps.cpp. Who deletes a bitmap:
// - DrawBitmap only draws: the bitmap stays the caller's.
// - LoadBitmapResource and LoadSkinPicture return a new bitmap, or NULL;
//   the caller deletes it or hands it to one of the consuming helpers below.
// - StretchBitmap consumes its input (deleted even when no copy is made) and
//   returns a new bitmap that the caller deletes.
// - DrawBitmapCentered, PaintBitmapInWindow and RefreshBitmapInWindow
//   consume the bitmap they are given; given NULL they draw nothing.
// - DrawBitmapResource loads and deletes its own.
// No helper leaves a device context or memory context behind.
void DrawBitmap(HDC hdc, int x, int y, HBITMAP hBitmap);
HBITMAP LoadBitmapResource(int id);
int BackBitmapId(int nCloak);
HBITMAP LoadSkinPicture(HMODULE hModule, int n);
void DrawBitmapResource(HDC hdc, int x, int y, int id);
HBITMAP StretchBitmap(HBITMAP hBitmap, int width, int height);
void DrawBitmapCentered(HDC hdc, HBITMAP hBitmap, int cx, int cy);
void PaintBitmapInWindow(HWND hwnd, HBITMAP hBitmap);
void RefreshBitmapInWindow(HWND hwnd, HBITMAP hBitmap);
void CenterWindow(HWND hwnd, HWND hwndOver);
// Exported for the tests only.
int BitmapHeaderFits(const void *data, DWORD size);
int CenterAxis(int size, int refStart, int refSize, int screen);

// dialogs.cpp
extern int nCloakSaved;
extern HWND hCloakPreview;   // valid while the back chooser is open
extern HWND hCloakScroll;
INT_PTR CALLBACK ChangeCloak(HWND hDlg, UINT message, WPARAM wParam, LPARAM lParam);
INT_PTR CALLBACK Parametres(HWND hDlg, UINT message, WPARAM wParam, LPARAM lParam);
INT_PTR CALLBACK AboutProgram(HWND hDlg, UINT message, WPARAM wParam, LPARAM lParam);
// Exported for the tests only. A pasted text, at most nUnits characters of
// it and up to a NUL, into kept (size characters with its NUL) without the
// characters 1251 has not; 1 when one was left out.
int KeepPastedText(const WCHAR *text, size_t nUnits, WCHAR *kept, int size);

#endif
