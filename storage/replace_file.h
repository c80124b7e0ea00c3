// The one platform-dependent step of saving: putting a completely written
// file in place of the old one, so a reader sees either the old or the new.
#ifndef VESSAR_REPLACE_FILE_H
#define VESSAR_REPLACE_FILE_H

#include <stdio.h>

// Pushes what was written to an open file through to the disk; false on failure.
bool FlushFileToDisk(FILE *f);

// Renames source over target in one step; false (and target untouched) on failure.
bool ReplaceFileAtomic(const char *source, const char *target);

#endif
