// What the settings file's tests share: a scratch folder for each case,
// the bytes of the built-in settings, a seat's name as a string, and a
// save of the built-in settings with the human named "Ann".
#ifndef VESSAR_TESTS_STORAGE_SETTINGS_FIXTURE_H
#define VESSAR_TESTS_STORAGE_SETTINGS_FIXTURE_H

#include <string.h>
#include <string>
#include "storage/settings.h"
#include "tests/common/cp1251.h"
#include "tests/common/scratch_dir.h"

typedef ScratchDir SettingsFile;

static const std::string kDefaultFile =
    ToCp1251(u8"Гурвон\r\nМелитак\r\nТарвиль\r\nИгрок\r\n1\r\n0\r\n0\r\n0");

static inline std::string Name(const SETTINGS &s, int seat)
{
    return std::string(s.szNames[seat], strnlen(s.szNames[seat], NAME_SIZE));
}

// Saves the built-in settings with "Ann" as the human's name.
static inline bool SaveAsAnn(int nGames, int nWins, int nLosses)
{
    SETTINGS s = DefaultSettings;
    strcpy(s.szNames[4], "Ann");
    STATISTICS st = { nGames, nWins, nLosses };
    return SaveSettings(s, st);
}

#endif
