// The platform-dependent steps of reading and saving the settings file:
// waiting out a file held open elsewhere, creating the new file under a name
// of its own, putting it in place of the old one, so that a reader sees
// either the old or the new, and finding and removing the new files of
// saves that were cut off.
#ifndef VESSAR_REPLACE_FILE_H
#define VESSAR_REPLACE_FILE_H

#include <stdio.h>

// The pause between two attempts at a file that another program holds open.
void PauseBeforeRetry(void);

// Opens name for reading in binary mode; NULL and errno set as fopen does.
FILE *OpenFileForReading(const char *name);

// Creates name for writing in binary mode, only if nothing of that name
// exists yet; NULL if something does or it cannot be created.
FILE *CreateNewFile(const char *name);

// A number that no other running process has: keeps the temporary names of
// two programs saving at once apart.
unsigned long ProcessNumber(void);

// Milliseconds from some fixed moment, wrapping: a part of the new file's
// name that differs from one save to the next, even across processes that
// had the same number.
unsigned long TickCount(void);

// False only when no process of that number runs any more; one that has
// exited counts as gone, even while something still holds on to it.
bool ProcessIsRunning(unsigned long number);

// Calls found with the name of each file of the current folder that matches
// pattern, where '*' stands for any characters, and with context, until
// found returns false.
void ForEachFileMatching(const char *pattern, bool (*found)(const char *name, void *context),
                         void *context);

// What tells one folder from another whatever its name: its volume and its
// number there.
typedef struct tagFOLDERID {
    unsigned long long nVolume;
    unsigned long long nFolder;
} FOLDERID;

// The identity of the folder that names relative to the current one lead
// into; false when it cannot be told.
bool CurrentFolderId(FOLDERID *id);

// Pushes what was written to an open file through to the disk; false on failure.
bool FlushFileToDisk(FILE *f);

// Renames source over target in one step; false (and target untouched) on
// failure. Where another program (a virus scanner) may hold either file for a
// while, keeps trying for about three seconds before it gives up.
bool ReplaceFileAtomic(const char *source, const char *target);

// Deletes name; nothing happens if it is not there.
void RemoveFile(const char *name);

// The most bytes RemoveOwnFileIf looks at: a longer file always stays.
#define OWN_FILE_MOST 1024

// Removes name only when it is a plain file of the current folder itself:
// not a link (to a file elsewhere or to another name here), not a folder,
// with no second name; last written at least nMinAge seconds ago; and
// holding what bWanted says yes to. It is never deleted through a link.
// A file that another program holds open, or of which any of this cannot
// be told, stays. True when it was removed.
bool RemoveOwnFileIf(const char *name, unsigned long nMinAge,
                     bool (*bWanted)(const char *bytes, size_t length));

#ifdef _WIN32
// For the tests: the calls of Windows XP, which has no
// GetFinalPathNameByHandleW, even where the system has the later ones.
void UseXpFileCalls(bool bXp);
#endif

#endif
