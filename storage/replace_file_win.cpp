#include <windows.h>
#include <winternl.h>
#include <errno.h>
#include <fcntl.h>
#include <io.h>
#include <stdio.h>
#include <sys/stat.h>
#include <wchar.h>
#include "storage/replace_file.h"
#include "storage/code_page.h"

// The file names here are the program's own, in Windows-1251; the calls
// below take them as UTF-16, so nothing is lost on the way to the system
// whatever its ANSI code page and whatever folder the game runs in.
#define WIDE_NAME_SIZE 64
// A path as the system resolves it: a folder of up to 258 characters, a
// name and the prefixes ("\\?\") the system puts before them.
#define RESOLVED_PATH_SIZE 1024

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

void ForEachFileMatching(const char *pattern, bool (*found)(const char *name, void *context),
                         void *context)
{
    wchar_t wpattern[WIDE_NAME_SIZE];
    if (!WideName(pattern, wpattern))
        return;
    WIN32_FIND_DATAW data;
    HANDLE hFind = FindFirstFileW(wpattern, &data);
    if (hFind == INVALID_HANDLE_VALUE)
        return;
    bool bGoOn = true;
    do {
        char name[MAX_PATH];
        if ((data.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY) == 0 &&
            WideCharToMultiByte(TEXT_CODE_PAGE, 0, data.cFileName, -1, name, sizeof name, NULL,
                                NULL) != 0)
            bGoOn = found(name, context);
    } while (bGoOn && FindNextFileW(hFind, &data));
    FindClose(hFind);
}

// Opened by a relative name, as every file of the settings is: under Wine
// that name goes through the current folder's path, which another folder
// may have taken since the game started.
bool CurrentFolderId(FOLDERID *id)
{
    HANDLE hFolder = CreateFileW(L".", FILE_READ_ATTRIBUTES,
                                 FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, NULL,
                                 OPEN_EXISTING, FILE_FLAG_BACKUP_SEMANTICS, NULL);
    if (hFolder == INVALID_HANDLE_VALUE)
        return false;
    BY_HANDLE_FILE_INFORMATION info;
    bool bKnown = GetFileInformationByHandle(hFolder, &info) != 0;
    CloseHandle(hFolder);
    if (!bKnown)
        return false;
    id->nVolume = info.dwVolumeSerialNumber;
    id->nFolder = ((unsigned long long)info.nFileIndexHigh << 32) | info.nFileIndexLow;
    return true;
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

// Under Wine, DeleteFileW on a Unix link deletes the file it leads to, and
// the link looks like a plain file. What tells them apart is the path the
// system resolved when it opened the file: GetFinalPathNameByHandleW from
// Vista on, NtQueryInformationFile on XP. A file is deleted through the
// handle that was checked, never by its name again. Both pairs of calls are
// looked up at run time, so that the game still starts on XP.
typedef DWORD(WINAPI *FINALPATHPROC)(HANDLE, LPWSTR, DWORD, DWORD);
typedef BOOL(WINAPI *SETINFOPROC)(HANDLE, int, LPVOID, DWORD);
typedef LONG(NTAPI *NTFILEPROC)(HANDLE, IO_STATUS_BLOCK *, PVOID, ULONG, int);

#define FILE_DISPOSITION_INFO_CLASS 4   // FileDispositionInfo, Vista's SetFileInformationByHandle

typedef struct tagRESOLVEDNAME {   // NtQueryInformationFile's FileNameInformation
    ULONG nBytes;
    WCHAR szName[RESOLVED_PATH_SIZE];
} RESOLVEDNAME;

static bool bXpCalls;
static FINALPATHPROC pfnGetFinalPath;   // kernel32, Vista on
static SETINFOPROC pfnSetFileInfo;
static NTFILEPROC pfnNtQueryFile;   // ntdll, every NT
static NTFILEPROC pfnNtSetFile;

void UseXpFileCalls(bool bXp)
{
    bXpCalls = bXp;
}

static void LookUpFileCalls(void)
{
    static bool bLookedUp;
    if (bLookedUp)
        return;
    HMODULE hKernel = GetModuleHandleA("kernel32.dll");
    HMODULE hNt = GetModuleHandleA("ntdll.dll");
    pfnGetFinalPath = (FINALPATHPROC)(void *)GetProcAddress(hKernel, "GetFinalPathNameByHandleW");
    pfnSetFileInfo = (SETINFOPROC)(void *)GetProcAddress(hKernel, "SetFileInformationByHandle");
    pfnNtQueryFile = (NTFILEPROC)(void *)GetProcAddress(hNt, "NtQueryInformationFile");
    pfnNtSetFile = (NTFILEPROC)(void *)GetProcAddress(hNt, "NtSetInformationFile");
    bLookedUp = true;
}

static bool VistaCalls(void)
{
    return !bXpCalls && pfnGetFinalPath != NULL && pfnSetFileInfo != NULL;
}

// The path of the open file or folder h, through every link, into out
// (RESOLVED_PATH_SIZE characters); false if the system cannot tell it. The
// two ways give paths of different forms: only paths of one way are compared.
static bool ResolvedPath(HANDLE h, WCHAR *out)
{
    if (VistaCalls()) {
        DWORD len = pfnGetFinalPath(h, out, RESOLVED_PATH_SIZE, 0);   // normalized, with the drive
        return len > 0 && len < RESOLVED_PATH_SIZE;
    }
    RESOLVEDNAME resolved;
    IO_STATUS_BLOCK io;
    if (pfnNtQueryFile == NULL ||
        pfnNtQueryFile(h, &io, &resolved, sizeof resolved, FileNameInformation) != 0)
        return false;
    DWORD len = resolved.nBytes / sizeof(WCHAR);
    if (len >= RESOLVED_PATH_SIZE)
        return false;
    wmemcpy(out, resolved.szName, len);
    out[len] = L'\0';
    return true;
}

// The resolved path of the open file h is the current folder's and then
// name, just as the file was found there.
static bool ResolvesToOwnName(HANDLE h, const wchar_t *name)
{
    WCHAR szFile[RESOLVED_PATH_SIZE], szFolder[RESOLVED_PATH_SIZE];
    HANDLE hFolder = CreateFileW(L".", FILE_READ_ATTRIBUTES,
                                 FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, NULL,
                                 OPEN_EXISTING, FILE_FLAG_BACKUP_SEMANTICS, NULL);
    if (hFolder == INVALID_HANDLE_VALUE)
        return false;
    bool bKnown = ResolvedPath(hFolder, szFolder) && ResolvedPath(h, szFile);
    CloseHandle(hFolder);
    if (!bKnown)
        return false;
    size_t len = wcslen(szFolder);
    if (len > 0 && szFolder[len - 1] != L'\\')   // a drive's root ends in one already
        szFolder[len++] = L'\\';
    return wcsncmp(szFile, szFolder, len) == 0 && wcscmp(szFile + len, name) == 0;
}

static bool DeleteThroughHandle(HANDLE h)
{
    BOOLEAN bDelete = TRUE;   // FILE_DISPOSITION_INFO, FILE_DISPOSITION_INFORMATION
    if (VistaCalls())
        return pfnSetFileInfo(h, FILE_DISPOSITION_INFO_CLASS, &bDelete, sizeof bDelete) != 0;
    IO_STATUS_BLOCK io;
    return pfnNtSetFile != NULL &&
           pfnNtSetFile(h, &io, &bDelete, sizeof bDelete, FileDispositionInformation) == 0;
}

// Last written at least nMinAge seconds ago; a time to come is not.
static bool WrittenLongAgo(const FILETIME &written, unsigned long nMinAge)
{
    FILETIME now;
    GetSystemTimeAsFileTime(&now);
    ULARGE_INTEGER t, n;
    t.LowPart = written.dwLowDateTime;
    t.HighPart = written.dwHighDateTime;
    n.LowPart = now.dwLowDateTime;
    n.HighPart = now.dwHighDateTime;
    return n.QuadPart >= t.QuadPart && (n.QuadPart - t.QuadPart) / 10000000ULL >= nMinAge;
}

// A plain file of one name, of the current folder itself, small enough to
// be looked at and last written long enough ago.
static bool IsOwnPlainFile(HANDLE h, const wchar_t *name, unsigned long nMinAge)
{
    BY_HANDLE_FILE_INFORMATION info;
    if (!GetFileInformationByHandle(h, &info))
        return false;
    const DWORD dwNotPlain = FILE_ATTRIBUTE_DIRECTORY | FILE_ATTRIBUTE_REPARSE_POINT;
    return (info.dwFileAttributes & dwNotPlain) == 0 && info.nNumberOfLinks == 1 &&
           info.nFileSizeHigh == 0 && info.nFileSizeLow <= OWN_FILE_MOST &&
           WrittenLongAgo(info.ftLastWriteTime, nMinAge) && ResolvesToOwnName(h, name);
}

bool RemoveOwnFileIf(const char *name, unsigned long nMinAge,
                     bool (*bWanted)(const char *bytes, size_t length))
{
    wchar_t wname[WIDE_NAME_SIZE];
    if (!WideName(name, wname))
        return false;
    LookUpFileCalls();
    // No sharing: a save still writing it, or anything else holding it,
    // keeps it. A link of Windows' own is opened as itself, and says so in
    // its attributes.
    HANDLE h = CreateFileW(wname, GENERIC_READ | DELETE, 0, NULL, OPEN_EXISTING,
                           FILE_FLAG_OPEN_REPARSE_POINT, NULL);
    if (h == INVALID_HANDLE_VALUE)
        return false;
    char bytes[OWN_FILE_MOST + 1];
    DWORD dwRead = 0;
    bool bRemoved = IsOwnPlainFile(h, wname, nMinAge) &&
                    ReadFile(h, bytes, sizeof bytes, &dwRead, NULL) && dwRead <= OWN_FILE_MOST &&
                    bWanted(bytes, dwRead) && DeleteThroughHandle(h);
    CloseHandle(h);
    return bRemoved;
}
