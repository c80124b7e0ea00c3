// The seat names, the card back and the statistics, kept in "vessar.ini"
// in the current directory from one run to the next.
#ifndef VESSAR_SETTINGS_H
#define VESSAR_SETTINGS_H

#include <stdint.h>
#include "engine/outcome.h"   // STATISTICS, NAME_SIZE

#define SETTINGS_FILE "vessar.ini"
// The most leftover files of saves that were cut off one save removes; the
// rest go at later saves.
#define LEFTOVERS_PER_SAVE 32

typedef struct tagSETTINGS {
    char szNames[5][NAME_SIZE];   // seats 1..4; slot 0 unused
    int32_t nCloak;               // card back, also its bitmap number 1..12
} SETTINGS;

// The running program's records, holding the built-in values until loaded.
extern SETTINGS Settings;
extern STATISTICS Statistics;

extern const SETTINGS DefaultSettings;

// What LoadSettings found.
typedef enum tagSETTINGSSTATUS {
    SETTINGS_READ = 0,         // the file was read (all of it or what it holds)
    SETTINGS_NO_FILE = 1,      // there is no file: the first run
    SETTINGS_UNREADABLE = 2,   // the file is there but could not be opened or read
} SETTINGSSTATUS;

SETTINGSSTATUS LoadSettings(SETTINGS &settings, STATISTICS &stats);
bool SaveSettings(const SETTINGS &settings, const STATISTICS &stats);

// Notes the current folder as the one the file lives in, at start-up. From
// then on a save writes and deletes nothing, and fails, once the current
// folder is another: under Wine the current folder is only a path, and
// another folder (a link, say) can take its name while the game runs. False
// when the folder cannot be told, and then saves check nothing.
bool NoteSettingsFolder(void);
void ForgetSettingsFolder(void);   // for the tests: saves check nothing again

// Takes the control characters (bytes 1..31: CR, LF, TAB and the rest) out
// of a NUL-terminated name, in place. A line break in a name would move
// every later line of the file. Letters and blanks stay.
void RemoveControlChars(char *name);

#endif
