// Resource and command identifiers of the game. Included by the resource
// script and by the program, so only #define lines live here.
#ifndef VESSAR_RESOURCE_H
#define VESSAR_RESOURCE_H

// Commands. Buttons, menu items and accelerators share one set of numbers:
// the play buttons are 1..3 and also their own child window ids.
#define VS_TAKE    1
#define VS_PASS    2
#define VS_OPEN    3
#define VS_NEWGAME 101
#define VS_STAT    102
#define VS_PAR     103
#define VS_CLOAK   104
#define VS_EXIT    105
#define VS_ABOUT   106
#define VS_HELP    107

// Dialogs
#define VS_CHANGECLOAK 1
#define VS_ABOUTBOX    2
#define VS_PARAMETR    3

// Controls of the dialogs. The back preview shares id 1 with the OK button
// and stands before it in the template, so GetDlgItem(dlg, 1) finds it.
#define IDC_PREVIEW     1
#define IDC_CLOAKSCROLL 101
#define IDC_ABOUTTEXT   101
#define IDC_ABOUTFRAME1 102
#define IDC_ABOUTFRAME2 103
#define IDC_NAMESGROUP  101
#define IDC_OWNGROUP    102
#define IDC_NAME4       200
#define IDC_NAME1       201
#define IDC_NAME2       202
#define IDC_NAME3       203

// Icons
#define IDI_VESSAR 1

// The main window's class, also the name of its menu and accelerators; the
// Wine-side tools (playctl, the end-to-end probe) find the game by it.
#define VS_CLASS_NAME "Vessarine"

#endif
