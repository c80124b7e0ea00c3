#include <errno.h>
#include <fcntl.h>
#include <glob.h>
#include <limits.h>
#include <signal.h>
#include <stdio.h>
#include <sys/stat.h>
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

void ForEachFileMatching(const char *pattern, bool (*found)(const char *name, void *context),
                         void *context)
{
    glob_t matches;
    if (glob(pattern, GLOB_NOSORT, NULL, &matches) == 0)
        for (size_t i = 0; i < matches.gl_pathc && found(matches.gl_pathv[i], context); i++)
            continue;
    globfree(&matches);
}

bool CurrentFolderId(FOLDERID *id)
{
    struct stat st;
    if (stat(".", &st) != 0)
        return false;
    id->nVolume = (unsigned long long)st.st_dev;
    id->nFolder = (unsigned long long)st.st_ino;
    return true;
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

// O_NOFOLLOW: a link is never opened, so never taken for its target.
// O_NONBLOCK: a pipe of that name does not hold the open up.
bool RemoveOwnFileIf(const char *name, unsigned long nMinAge,
                     bool (*bWanted)(const char *bytes, size_t length))
{
    int fd = open(name, O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC);
    if (fd < 0)
        return false;
    struct stat opened, named;
    char bytes[OWN_FILE_MOST + 1];
    ssize_t length = -1;
    time_t now = time(NULL);
    if (fstat(fd, &opened) == 0 && S_ISREG(opened.st_mode) && opened.st_nlink == 1 &&
        opened.st_mtime <= now && (unsigned long)(now - opened.st_mtime) >= nMinAge)
        length = read(fd, bytes, sizeof bytes);
    close(fd);
    // The name still leads to the file that was looked at, not to one put
    // in its place meanwhile.
    return length >= 0 && (size_t)length <= OWN_FILE_MOST && bWanted(bytes, (size_t)length) &&
           lstat(name, &named) == 0 && named.st_dev == opened.st_dev &&
           named.st_ino == opened.st_ino && unlink(name) == 0;
}
