#include <stdio.h>
#include <unistd.h>
#include "replace_file.h"

bool FlushFileToDisk(FILE *f)
{
    return fflush(f) == 0 && fsync(fileno(f)) == 0;
}

bool ReplaceFileAtomic(const char *source, const char *target)
{
    return rename(source, target) == 0;
}
