// Shared declarations of the Windows front end: the shell's globals, the
// table painter, the bitmap helpers and the dialog procedures.
#ifndef VESSAR_UI_H
#define VESSAR_UI_H

#include <windows.h>
#include "res/resource.h"

#define TABLE_GREEN  RGB(0, 128, 0)
#define WINDOW_CX    640
#define WINDOW_CY    480
#define PATH_SIZE    260
#define CLOAK_FIRST  1            // the card backs are bitmaps 1..12
#define CLOAK_LAST   12

// shell.cpp
extern HINSTANCE hInst;
extern HMODULE   hSkin;
extern int       nBitsPixel;
extern const char szCaption[];
extern const char szClassName[];
extern char      szHelpPath[PATH_SIZE];
extern HWND      hButton[4];          // indexed by command id 1..3; slot 0 unused
extern HACCEL    hAccel;
extern int       bSkinReported;       // the missing skin picture was reported

HWND    CreateMainWindow(HINSTANCE hInstance, int nCmdShow);
LRESULT CALLBACK WndProc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam);
int     BuildPathInDir(char *out, int size, const char *dir, const char *name);
HMODULE LoadSkinLibrary(const char *path);

// paint.cpp
LRESULT PaintTable(HWND hwnd);
void    DrawHands(HDC hdc);
int     DrawSkinPictures(HMODULE hSkinLib, HDC hdc);
void    DrawColumnText(HDC hdc, const char *text, int left, int bottom);

// bitmaps.cpp
void    DrawBitmap(HDC hdc, int x, int y, HBITMAP hBitmap);
HBITMAP LoadBitmapResource(int id);
int     BackBitmapId(int nCloak);
int     BitmapHeaderFits(const void *data, DWORD size);
HBITMAP LoadSkinPicture(HMODULE hModule, int n);
void    DrawBitmapResource(HDC hdc, int x, int y, int id);
HBITMAP StretchBitmap(HBITMAP hBitmap, int width, int height);
void    DrawBitmapCentered(HDC hdc, HBITMAP hBitmap, int cx, int cy);
void    PaintBitmapInWindow(HWND hwnd, HBITMAP hBitmap);
void    RefreshBitmapInWindow(HWND hwnd, HBITMAP hBitmap);
void    CenterWindow(HWND hwnd, HWND hwndOver);
int     CenterAxis(int size, int refStart, int refSize, int screen);

// dialogs.cpp
extern int  nCloakSaved;
extern HWND hCloakPreview;
extern HWND hCloakScroll;
INT_PTR CALLBACK ChangeCloak(HWND hDlg, UINT message, WPARAM wParam, LPARAM lParam);
INT_PTR CALLBACK Parametres(HWND hDlg, UINT message, WPARAM wParam, LPARAM lParam);
INT_PTR CALLBACK AboutProgram(HWND hDlg, UINT message, WPARAM wParam, LPARAM lParam);

#endif
