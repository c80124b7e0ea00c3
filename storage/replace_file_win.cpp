#include <windows.h>
#include <errno.h>
#include <fcntl.h>
#include <io.h>
#include <stdio.h>
#include <sys/stat.h>
#include "storage/replace_file.h"

// The file names here are the program's own, in Windows-1251; the calls
// below take them as UTF-16, so nothing is lost on the way to the system
// whatever its ANSI code page and whatever folder the game runs in.
#define NAME_CODE_PAGE 1251
#define WIDE_NAME_SIZE 64

static bool WideName(const char *name, wchar_t *out)
{
    int n = MultiByteToWideChar(NAME_CODE_PAGE, 0, name, -1, out, WIDE_NAME_SIZE);
    if (n == 0)
        errno = ENAMETOOLONG;
    return n != 0;
}

void PauseBeforeRetry(void)
{
    Sleep(50);
}

FILE *OpenFileForReading(const char *name)
{
    wchar_t wname[WIDE_NAME_SIZE];
    return WideName(name, wname) ? _wfopen(wname, L"rb") : NULL;
}

FILE *CreateNewFile(const char *name)
{
    wchar_t wname[WIDE_NAME_SIZE];
    if (!WideName(name, wname))
        return NULL;
    int fd = _wopen(wname, _O_WRONLY | _O_CREAT | _O_EXCL | _O_BINARY, _S_IREAD | _S_IWRITE);
    if (fd < 0)
        return NULL;
    FILE *f = _fdopen(fd, "wb");
    if (f == NULL)
        _close(fd);
    return f;
}

unsigned long ProcessNumber(void)
{
    return GetCurrentProcessId();
}

bool FlushFileToDisk(FILE *f)
{
    return fflush(f) == 0 && _commit(_fileno(f)) == 0;
}

bool ReplaceFileAtomic(const char *source, const char *target)
{
    wchar_t wsource[WIDE_NAME_SIZE], wtarget[WIDE_NAME_SIZE];
    if (!WideName(source, wsource) || !WideName(target, wtarget))
        return false;
    // The C runtime's rename refuses an existing target on Windows.
    // A target held open elsewhere (an editor, a virus scanner) is refused
    // for a moment: try a few times before giving up.
    for (int attempt = 0; attempt < 10; attempt++) {
        if (MoveFileExW(wsource, wtarget, MOVEFILE_REPLACE_EXISTING | MOVEFILE_WRITE_THROUGH))
            return true;
        if (GetLastError() != ERROR_ACCESS_DENIED && GetLastError() != ERROR_SHARING_VIOLATION)
            return false;
        PauseBeforeRetry();
    }
    return false;
}

void RemoveFile(const char *name)
{
    wchar_t wname[WIDE_NAME_SIZE];
    if (WideName(name, wname))
        _wremove(wname);
}
