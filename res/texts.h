// Texts of the game that its Wine-side tools know it by: the end-to-end
// probe finds the game's message boxes and its names dialog by their
// captions, and playctl answers the box that says vessar.ini cannot be
// written. Only #define lines, in UTF-8 like every source: the program's
// 8-bit literals make Windows-1251 of them, and L"" before one makes
// UTF-16. The resource script reads a Windows-1251 copy (ui/CMakeLists.txt).
#ifndef VESSAR_TEXTS_H
#define VESSAR_TEXTS_H

// The main window's caption, and that of every message box of the game's.
#define VS_CAPTION "Вессарина"

// The caption of the names dialog (VS_PARAMETR).
#define VS_NAMES_CAPTION "Параметры"

// The box shown at exit when vessar.ini cannot be written. Laid out by
// hand: the formatter would line the backslashes up by bytes, two to each
// Cyrillic letter.
// clang-format off
#define VS_SAVE_FAILED_TEXT \
    "Не могу записать файл vessar.ini.\n" \
    "Имена игроков, рубашка и статистика этой игры не сохранены."
// clang-format on

#endif
