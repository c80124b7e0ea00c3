#include <windows.h>
#include <fcntl.h>
#include <io.h>
#include <stdio.h>
#include <sys/stat.h>
#include "storage/replace_file.h"

void PauseBeforeRetry(void)
{
    Sleep(50);
}

FILE *CreateNewFile(const char *name)
{
    int fd = _open(name, _O_WRONLY | _O_CREAT | _O_EXCL | _O_BINARY, _S_IREAD | _S_IWRITE);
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
    // The C runtime's rename refuses an existing target on Windows.
    // A target held open elsewhere (an editor, a virus scanner) is refused
    // for a moment: try a few times before giving up.
    for (int attempt = 0; attempt < 10; attempt++) {
        if (MoveFileExA(source, target, MOVEFILE_REPLACE_EXISTING | MOVEFILE_WRITE_THROUGH))
            return true;
        if (GetLastError() != ERROR_ACCESS_DENIED && GetLastError() != ERROR_SHARING_VIOLATION)
            return false;
        PauseBeforeRetry();
    }
    return false;
}
