// Where the game finds its files: the help file and the skin library, in the
// folder it runs in (its current directory), and the Help command that
// opens the help.
#include <wchar.h>
#include "ui/vessar.h"

WCHAR szHelpPath[PATH_SIZE];

static const char szHelpFile[] = "vessar.hlp";
static const char szSkinFile[] = "player.dll";

// The current directory into dir (PATH_SIZE characters); empty when it
// cannot be told or does not fit.
static void GetGameFolder(WCHAR *dir)
{
    DWORD len = GetCurrentDirectoryW(PATH_SIZE, dir);
    if (len == 0 || len >= PATH_SIZE)
        dir[0] = L'\0';
}

// Writes dir, a backslash and name into out. A path that does not fit is
// not cut short (that could name another file): out becomes empty and the
// result is 0.
int BuildPathInDir(WCHAR *out, int size, const WCHAR *dir, const WCHAR *name)
{
    size_t need = wcslen(dir) + 1 + wcslen(name) + 1;
    out[0] = L'\0';
    if (dir[0] == L'\0' || need > (size_t)size)
        return 0;
    wcscpy(out, dir);
    wcscat(out, L"\\");
    wcscat(out, name);
    return 1;
}

// As BuildPathInDir; where the path does not fit (from a folder of 249
// characters on, the file's name takes it past MAX_PATH), with the folder's
// short form, which Windows gives wherever the volume keeps short names.
// (Not the "\\?\" form: LoadLibraryExW refuses it under Wine.)
static int BuildPathInFolder(WCHAR *out, int size, const WCHAR *dir, const WCHAR *name)
{
    if (BuildPathInDir(out, size, dir, name))
        return 1;
    WCHAR szShort[PATH_SIZE];
    DWORD len = dir[0] != L'\0' ? GetShortPathNameW(dir, szShort, PATH_SIZE) : 0;
    return len > 0 && len < PATH_SIZE && BuildPathInDir(out, size, szShort, name);
}

// WinHelp hands the file's name to the help viewer in the system's ANSI code
// page (WinHelpW converts it), so a folder named outside that code page
// would reach the viewer as '?'. Such a path goes as its short form, which
// is plain ASCII. CP_ACP is right here: it is what WinHelp converts with.
void FitHelpPathToWinHelp(WCHAR *path, int size)
{
    BOOL bLost = FALSE;
    WideCharToMultiByte(CP_ACP, WC_NO_BEST_FIT_CHARS, path, -1, NULL, 0, NULL, &bLost);
    if (!bLost)
        return;
    WCHAR szShort[PATH_SIZE];
    DWORD len = GetShortPathNameW(path, szShort, PATH_SIZE);
    if (len > 0 && len < PATH_SIZE && len < (DWORD)size)
        wcscpy(path, szShort);
}

// Help from a directory too deep for the path even in its short form:
// WinHelp looks the bare name up itself, the current directory among its
// places.
void FindHelpFile(void)
{
    WCHAR szDir[PATH_SIZE], szName[TEXT_LINE_SIZE];
    GetGameFolder(szDir);
    TextToWide(szHelpFile, szName, TEXT_LINE_SIZE);
    if (BuildPathInFolder(szHelpPath, PATH_SIZE, szDir, szName))
        FitHelpPathToWinHelp(szHelpPath, PATH_SIZE);
    else
        wcscpy(szHelpPath, szName);
}

// The skin is only a container of bitmaps: map it for its resources so
// that none of its code (DllMain, TLS callbacks) ever runs. Systems that
// do not know the image-resource flag get the plain data-file mapping.
HMODULE LoadSkinLibrary(const WCHAR *path)
{
    if (path[0] == L'\0')
        return NULL;
    HMODULE h =
        LoadLibraryExW(path, NULL, LOAD_LIBRARY_AS_DATAFILE | LOAD_LIBRARY_AS_IMAGE_RESOURCE);
    if (h == NULL && GetLastError() == ERROR_INVALID_PARAMETER)
        h = LoadLibraryExW(path, NULL, LOAD_LIBRARY_AS_DATAFILE);
    return h;
}

HMODULE LoadSkinFromFolder(void)
{
    WCHAR szDir[PATH_SIZE], szName[TEXT_LINE_SIZE], szSkinPath[PATH_SIZE];
    GetGameFolder(szDir);
    TextToWide(szSkinFile, szName, TEXT_LINE_SIZE);
    BuildPathInFolder(szSkinPath, PATH_SIZE, szDir, szName);
    return LoadSkinLibrary(szSkinPath);
}

void ShowHelp(HWND hwnd)
{
    RunHelp(hwnd, szHelpPath);
}
