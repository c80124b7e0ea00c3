// "vessar.ini": four name lines, then the card back, games, wins and losses
// in decimal. Lines end in CR LF; the last number has no line end.
// The file is read and written in binary mode with the CR LF handled here,
// so its bytes are the same whichever system wrote it.
#include <ctype.h>
#include <errno.h>
#include <limits.h>
#include <stdio.h>
#include <string.h>
#include "storage/replace_file.h"
#include "storage/settings.h"

#define OPEN_ATTEMPTS    10   // about half a second for a file held or locked elsewhere
#define TEMP_ATTEMPTS    16   // names tried for the new file before giving up
#define NUMBER_TEXT_SIZE 11   // "-2147483648", the longest number in the file
// The whole file: four names and four numbers, each with its CR LF.
#define SETTINGS_TEXT_SIZE (4 * (NAME_SIZE + 2) + 4 * (NUMBER_TEXT_SIZE + 2))
#define FILE_LINES         8
// A save takes well under a second (a few while a scanner holds a file);
// its new file is a leftover only once it is older than that by far. The
// age also keeps the new file of a game that looks gone but is not: one run
// under another Wine prefix, whose process numbers this one cannot see.
#define LEFTOVER_AGE_SECONDS (5 * 60)
// Names one save's clean-up looks at, at most, which bounds its time too;
// it still reaches the leftovers behind a couple of hundred that stay
// (young ones, links).
#define LEFTOVERS_LOOKED_AT (8 * LEFTOVERS_PER_SAVE)

const SETTINGS DefaultSettings = { { "", "Гурвон", "Мелитак", "Тарвиль", "Игрок" }, 1 };

SETTINGS Settings = DefaultSettings;
STATISTICS Statistics = { 0, 0, 0 };

// One name line. At most 15 characters are kept; the rest of a longer,
// hand-edited line is dropped so that the next item still starts on its
// own line. CRs are not part of a name. False when the file has already ended.
static bool ReadNameLine(FILE *f, char name[NAME_SIZE])
{
    int c = fgetc(f);
    if (c == EOF)
        return false;
    int length = 0;
    while (c != EOF && c != '\n') {
        if (c != '\r' && length < NAME_SIZE - 1)
            name[length++] = (char)c;
        c = fgetc(f);
    }
    name[length] = '\0';
    return true;
}

// A number as "%d" reads it: white space, an optional sign, digits.
// Values beyond 32 bits are held at the nearest limit.
static bool ReadNumber(FILE *f, int32_t *value)
{
    int c = fgetc(f);
    while (c != EOF && isspace(c))
        c = fgetc(f);
    bool bNegative = false;
    if (c == '-' || c == '+') {
        bNegative = (c == '-');
        c = fgetc(f);
    }
    if (c == EOF || !isdigit(c))
        return false;
    long long magnitude = 0;
    while (c != EOF && isdigit(c)) {
        if (magnitude <= (long long)INT_MAX + 1)
            magnitude = magnitude * 10 + (c - '0');
        c = fgetc(f);
    }
    if (c != EOF)
        ungetc(c, f);
    long long result = bNegative ? -magnitude : magnitude;
    if (result > INT_MAX)
        result = INT_MAX;
    if (result < INT_MIN)
        result = INT_MIN;
    *value = (int32_t)result;
    return true;
}

// Everything the file holds into the records, or nothing at all when a read
// fails partway (a range locked by another program, a folder of that name):
// half a file is not a short file.
static bool ReadSettingsFile(FILE *f, SETTINGS &settings, STATISTICS &stats)
{
    SETTINGS s = settings;
    STATISTICS st = stats;
    for (int seat = 1; seat <= 4; seat++) {
        char name[NAME_SIZE] = "";   // no stray bytes after the NUL
        if (!ReadNameLine(f, name))
            break;
        memcpy(s.szNames[seat], name, sizeof name);
    }
    // The first number that does not read stops the rest: they keep their values.
    int32_t *numbers[4] = { &s.nCloak, &st.nGames, &st.nWins, &st.nLosses };
    for (int i = 0; i < 4; i++) {
        int32_t value;
        if (!ReadNumber(f, &value))
            break;
        *numbers[i] = value;
    }
    if (ferror(f))
        return false;
    settings = s;
    stats = st;
    return true;
}

// A virus scanner, a backup or an editor may hold the file open without
// sharing, or lock a part of it, for a moment: wait that out. Only a file
// that is not there at all is the silent first run.
SETTINGSSTATUS LoadSettings(SETTINGS &settings, STATISTICS &stats)
{
    for (int attempt = 1;; attempt++) {
        FILE *f = OpenFileForReading(SETTINGS_FILE);
        if (f == NULL && errno == ENOENT)
            return SETTINGS_NO_FILE;
        if (f != NULL) {
            bool bRead = ReadSettingsFile(f, settings, stats);
            fclose(f);
            if (bRead)
                return SETTINGS_READ;
        }
        if (attempt == OPEN_ATTEMPTS)
            return SETTINGS_UNREADABLE;
        PauseBeforeRetry();
    }
}

void RemoveControlChars(char *name)
{
    char *out = name;
    for (const char *p = name; *p != '\0'; p++)
        if ((unsigned char)*p >= 0x20)
            *out++ = *p;
    *out = '\0';
}

// The whole file as it goes to disk; returns its length.
static int FormatSettings(char *text, size_t size, const SETTINGS &settings,
                          const STATISTICS &stats)
{
    const char(*s)[NAME_SIZE] = settings.szNames;
    const int n = NAME_SIZE - 1;   // a name that lost its NUL stops at its buffer's end
    return snprintf(text, size, "%.*s\r\n%.*s\r\n%.*s\r\n%.*s\r\n%d\r\n%d\r\n%d\r\n%d", n, s[1], n,
                    s[2], n, s[3], n, s[4], (int)settings.nCloak, (int)stats.nGames,
                    (int)stats.nWins, (int)stats.nLosses);
}

// "vessar.ini.<process>-<tick>-<n>.tmp", as this program names the new file,
// or "vessar.ini.<process>-<n>.tmp", as earlier versions did: the number of
// the process that made it, or 0 when the name is no such file.
static unsigned long TempFileProcess(const char *name)
{
    const size_t prefix = strlen(SETTINGS_FILE ".");
    if (strncmp(name, SETTINGS_FILE ".", prefix) != 0)
        return 0;
    const char *p = name + prefix;
    unsigned long long nProcess = 0;
    int nDigits = 0, nGroups = 0;
    for (; isdigit((unsigned char)*p) && nDigits < 10; p++, nDigits++)
        nProcess = nProcess * 10 + (unsigned)(*p - '0');
    if (nDigits == 0 || nProcess > 0xFFFFFFFFULL)
        return 0;
    while (*p == '-') {
        const char *digits = ++p;
        while (isdigit((unsigned char)*p))
            p++;
        if (p == digits)
            return 0;
        nGroups++;
    }
    if (nGroups < 1 || nGroups > 2 || strcmp(p, ".tmp") != 0)
        return 0;
    return (unsigned long)nProcess;
}

// What a save writes, cut off anywhere: at most the eight lines of the
// file, each but the last ended by CR LF, and no other control character.
static bool IsCutOffSave(const char *bytes, size_t length)
{
    if (length > SETTINGS_TEXT_SIZE)
        return false;
    int nLines = 1;
    for (size_t i = 0; i < length; i++) {
        unsigned char c = (unsigned char)bytes[i];
        bool bLineEnd = c == '\r' && (i + 1 == length || bytes[i + 1] == '\n');
        if (c == '\n' && i > 0 && bytes[i - 1] == '\r')
            nLines++;
        else if (c < 0x20 && !bLineEnd)
            return false;
    }
    return nLines <= FILE_LINES;
}

// How much of the clean-up one save has done.
typedef struct tagCLEANUP {
    int nLookedAt;   // names of a save's new file, of other processes
    int nRemoved;
} CLEANUP;

// The folder noted at start-up, if it was.
static bool bFolderNoted;
static FOLDERID NotedFolder;

bool NoteSettingsFolder(void)
{
    bFolderNoted = CurrentFolderId(&NotedFolder);
    return bFolderNoted;
}

void ForgetSettingsFolder(void)
{
    bFolderNoted = false;
}

// Names relative to the current folder still lead into the noted one.
static bool InNotedFolder(void)
{
    FOLDERID now;
    return !bFolderNoted || (CurrentFolderId(&now) && now.nVolume == NotedFolder.nVolume &&
                             now.nFolder == NotedFolder.nFolder);
}

static bool RemoveIfLeftOver(const char *name, void *context)
{
    CLEANUP *done = (CLEANUP *)context;
    unsigned long nProcess = TempFileProcess(name);
    if (nProcess == 0 || nProcess == ProcessNumber())
        return true;
    if (!InNotedFolder())   // checked for each: the folder may go in the middle
        return false;
    done->nLookedAt++;
    if (!ProcessIsRunning(nProcess) && RemoveOwnFileIf(name, LEFTOVER_AGE_SECONDS, IsCutOffSave))
        done->nRemoved++;
    return done->nRemoved < LEFTOVERS_PER_SAVE && done->nLookedAt < LEFTOVERS_LOOKED_AT;
}

// A save that was cut off (the game killed, the power gone) leaves its new
// file behind. Those of processes that are gone are removed once they are
// old, and only when they are what a save leaves: a plain file of this
// folder, never a link (which could lead to any file of the player's), and
// holding the start of a settings file. That of another copy of the game
// saving right now is not touched. The current process's number may be an
// earlier, dead program's too: its leftovers are left alone as well, and
// never block, since each save's name holds its own tick. A few dozen go
// at one save, the rest at later ones: each costs about a millisecond under
// Wine, and thousands of them would hold the exit up for seconds.
static void RemoveLeftoverTempFiles(void)
{
    CLEANUP done = { 0, 0 };
    ForEachFileMatching(SETTINGS_FILE ".*.tmp", RemoveIfLeftOver, &done);
}

// The new file under a name no other save uses, in the same folder so the
// replace is a rename. A name that is taken (a leftover, even a folder) is
// passed over for the next.
static FILE *CreateTempFile(char *name, size_t size)
{
    static unsigned nSave;
    for (int attempt = 0; attempt < TEMP_ATTEMPTS; attempt++) {
        snprintf(name, size, "%s.%lu-%lu-%u.tmp", SETTINGS_FILE, ProcessNumber(), TickCount(),
                 ++nSave);
        FILE *f = CreateNewFile(name);
        if (f != NULL)
            return f;
    }
    return NULL;
}

// The new file is written beside the old one and put in its place only once
// it is complete on disk: a crash or a full disk midway leaves the old file,
// and of two programs saving at once the later replace leaves its whole file.
// The clean-up of what cut-off saves left comes after, once the file is in
// place: at the session's end the system may end the program a few seconds
// after it asked, and what must be on disk by then is this session.
bool SaveSettings(const SETTINGS &settings, const STATISTICS &stats)
{
    SETTINGS s = settings;
    for (int seat = 1; seat <= 4; seat++) {
        s.szNames[seat][NAME_SIZE - 1] = '\0';   // a name that lost its NUL ends at its buffer
        RemoveControlChars(s.szNames[seat]);
    }
    char text[SETTINGS_TEXT_SIZE];
    int length = FormatSettings(text, sizeof text, s, stats);
    if (length < 0 || (size_t)length >= sizeof text)
        return false;

    char szTemp[64];
    FILE *f = InNotedFolder() ? CreateTempFile(szTemp, sizeof szTemp) : NULL;
    if (f == NULL)
        return false;
    bool bWritten = fwrite(text, 1, (size_t)length, f) == (size_t)length;
    bWritten = FlushFileToDisk(f) && bWritten;
    bWritten = (fclose(f) == 0) && bWritten;
    if (!bWritten || !InNotedFolder() || !ReplaceFileAtomic(szTemp, SETTINGS_FILE)) {
        RemoveFile(szTemp);
        return false;
    }
    RemoveLeftoverTempFiles();
    return true;
}
