#include <fcntl.h>
#include <stdio.h>
#include <unistd.h>
#include "storage/replace_file.h"

void PauseBeforeRetry(void)
{
    usleep(50 * 1000);
}

FILE *OpenFileForReading(const char *name)
{
    return fopen(name, "rb");
}

FILE *CreateNewFile(const char *name)
{
    int fd = open(name, O_WRONLY | O_CREAT | O_EXCL, 0666);
    if (fd < 0)
        return NULL;
    FILE *f = fdopen(fd, "wb");
    if (f == NULL)
        close(fd);
    return f;
}

unsigned long ProcessNumber(void)
{
    return (unsigned long)getpid();
}

bool FlushFileToDisk(FILE *f)
{
    return fflush(f) == 0 && fsync(fileno(f)) == 0;
}

bool ReplaceFileAtomic(const char *source, const char *target)
{
    return rename(source, target) == 0;
}

void RemoveFile(const char *name)
{
    remove(name);
}
