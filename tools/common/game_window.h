// The game's windows as another program of its wineserver finds them: the
// main window, a window waited for, the game's message boxes and their
// text. Shared by playctl and the end-to-end probe (Windows tree only).
#ifndef VESSAR_GAME_WINDOW_H
#define VESSAR_GAME_WINDOW_H

#include <windows.h>

// The game's main window, by its class alone (a caption that came out wrong
// is for the probe's "texts" to show); NULL when there is none.
HWND FindGame(void);

// The visible window of class szClass, looked for every 50 ms for up to
// waitMs; NULL when none was visible by then.
HWND WaitForWindow(const char* szClass, int waitMs);

// Whether hwnd is a message box of process dwGame's that is up: a visible
// dialog with the boxes' text control.
BOOL IsGameBox(HWND hwnd, DWORD dwGame);

// Calls pfn(box, lParam) for each message box of process dwGame's that is
// up, top one first, until it returns FALSE.
void ForEachGameBox(DWORD dwGame, WNDENUMPROC pfn, LPARAM lParam);

// The text of a message box as UTF-16, at most size - 1 characters; its
// length, 0 (and an empty text) when it has none.
int BoxText(HWND hBox, WCHAR* szText, int size);

#endif
