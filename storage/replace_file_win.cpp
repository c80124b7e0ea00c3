#include <windows.h>
#include <errno.h>
#include <fcntl.h>
#include <io.h>
#include <stdio.h>
#include <sys/stat.h>
#include "storage/replace_file.h"
#include "storage/code_page.h"

// The file names here are the program's own, in Windows-1251; the calls
// below take them as UTF-16, so nothing is lost on the way to the system
// whatever its ANSI code page and whatever folder the game runs in.
#define WIDE_NAME_SIZE 64

// A virus scanner looks at a new file as it is closed and may hold it, or
// the old file, for a second or two. The replace waits that out for about
// three seconds in all, with pauses that grow from 10 ms up to 400 ms.
#define REPLACE_WAIT_MS  3000
#define FIRST_PAUSE_MS   10
#define LONGEST_PAUSE_MS 400

static bool WideName(const char *name, wchar_t *out)
{
    int n = MultiByteToWideChar(TEXT_CODE_PAGE, 0, name, -1, out, WIDE_NAME_SIZE);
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

unsigned long TickCount(void)
{
    return GetTickCount();
}

bool ProcessIsRunning(unsigned long number)
{
    HANDLE hProcess = OpenProcess(SYNCHRONIZE, FALSE, number);
    if (hProcess == NULL)   // no such process; any other refusal means one is there
        return GetLastError() != ERROR_INVALID_PARAMETER;
    bool bRunning = WaitForSingleObject(hProcess, 0) == WAIT_TIMEOUT;
    CloseHandle(hProcess);
    return bRunning;
}

void ForEachFileMatching(const char *pattern, void (*found)(const char *name))
{
    wchar_t wpattern[WIDE_NAME_SIZE];
    if (!WideName(pattern, wpattern))
        return;
    WIN32_FIND_DATAW data;
    HANDLE hFind = FindFirstFileW(wpattern, &data);
    if (hFind == INVALID_HANDLE_VALUE)
        return;
    do {
        char name[MAX_PATH];
        if ((data.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY) == 0 &&
            WideCharToMultiByte(TEXT_CODE_PAGE, 0, data.cFileName, -1, name, sizeof name, NULL,
                                NULL) != 0)
            found(name);
    } while (FindNextFileW(hFind, &data));
    FindClose(hFind);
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
    // Either file held open elsewhere refuses the rename for a while.
    DWORD dwStart = GetTickCount();
    DWORD dwPause = FIRST_PAUSE_MS;
    for (;;) {
        if (MoveFileExW(wsource, wtarget, MOVEFILE_REPLACE_EXISTING | MOVEFILE_WRITE_THROUGH))
            return true;
        DWORD dwError = GetLastError();
        if (dwError != ERROR_ACCESS_DENIED && dwError != ERROR_SHARING_VIOLATION)
            return false;
        if (GetTickCount() - dwStart >= REPLACE_WAIT_MS)
            return false;
        Sleep(dwPause);
        dwPause = dwPause * 2 < LONGEST_PAUSE_MS ? dwPause * 2 : LONGEST_PAUSE_MS;
    }
}

void RemoveFile(const char *name)
{
    wchar_t wname[WIDE_NAME_SIZE];
    if (WideName(name, wname))
        _wremove(wname);
}
