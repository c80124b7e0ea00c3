// The text of the box the game shows when vessar.ini cannot be written at
// exit. The play command's helper (tools/playctl) knows that box by it and
// answers it, so the text lives here once, for both.
#ifndef VESSAR_SAVE_FAILED_H
#define VESSAR_SAVE_FAILED_H

static const char szSaveFailed[] = "Не могу записать файл vessar.ini.\nИмена игроков, рубашка и "
                                   "статистика этой игры не сохранены.";

#endif
