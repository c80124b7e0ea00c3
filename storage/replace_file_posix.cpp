#include <errno.h>
#include <fcntl.h>
#include <glob.h>
#include <limits.h>
#include <signal.h>
#include <stdio.h>
#include <time.h>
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

unsigned long TickCount(void)
{
    struct timespec now;
    clock_gettime(CLOCK_MONOTONIC, &now);
    return (unsigned long)now.tv_sec * 1000UL + (unsigned long)(now.tv_nsec / 1000000);
}

bool ProcessIsRunning(unsigned long number)
{
    if (number == 0 || number > (unsigned long)INT_MAX)   // 0 and -1 would name groups
        return true;
    return kill((pid_t)number, 0) == 0 || errno != ESRCH;
}

void ForEachFileMatching(const char *pattern, void (*found)(const char *name))
{
    glob_t matches;
    if (glob(pattern, GLOB_NOSORT, NULL, &matches) == 0)
        for (size_t i = 0; i < matches.gl_pathc; i++)
            found(matches.gl_pathv[i]);
    globfree(&matches);
}

bool FlushFileToDisk(FILE *f)
{
    return fflush(f) == 0 && fsync(fileno(f)) == 0;
}

// Nothing here refuses a rename because another program holds a file open.
bool ReplaceFileAtomic(const char *source, const char *target)
{
    return rename(source, target) == 0;
}

void RemoveFile(const char *name)
{
    unlink(name);   // remove() would take an empty folder of that name too
}
