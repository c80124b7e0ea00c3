// Where the game finds its files: the help file and the skin library, in the
// folder it runs in (its current directory), and the Help command that
// opens the help.
#include <wchar.h>
#include "ui/vessar.h"

WCHAR szHelpPath[PATH_SIZE];

static const char szHelpFile[] = "vessar.hlp";
static const char szSkinFile[] = "player.dll";
static const char szNoHelpFile[] = "Не могу найти файл помощи vessar.hlp в папке игры.\n"
                                   "Та же помощь есть в файле vessar.htm.";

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

// What a path opens, a file or a folder: its volume and its number there.
// 0 when it does not open with that access.
static int OpenedFileId(const WCHAR *path, DWORD dwAccess, BY_HANDLE_FILE_INFORMATION *info)
{
    HANDLE h = CreateFileW(path, dwAccess, FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE,
                           NULL, OPEN_EXISTING, FILE_FLAG_BACKUP_SEMANTICS, NULL);
    if (h == INVALID_HANDLE_VALUE)
        return 0;
    int bKnown = GetFileInformationByHandle(h, info) != 0;
    CloseHandle(h);
    return bKnown;
}

static int SameId(const BY_HANDLE_FILE_INFORMATION *a, const BY_HANDLE_FILE_INFORMATION *b)
{
    return a->dwVolumeSerialNumber == b->dwVolumeSerialNumber &&
           a->nFileIndexHigh == b->nFileIndexHigh && a->nFileIndexLow == b->nFileIndexLow;
}

// Both paths open the very same file or folder.
static int SameFile(const WCHAR *path, const WCHAR *other)
{
    BY_HANDLE_FILE_INFORMATION a, b;
    return OpenedFileId(path, FILE_READ_ATTRIBUTES, &a) &&
           OpenedFileId(other, FILE_READ_ATTRIBUTES, &b) && SameId(&a, &b);
}

// A file of the current folder by its relative path, ".\\name" (out holds
// TEXT_LINE_SIZE + 2 characters): it goes through the folder's own path,
// whatever its length or its short names.
static void NameHere(WCHAR *out, const char *name)
{
    wcscpy(out, L".\\");
    TextToWide(name, out + 2, TEXT_LINE_SIZE);
}

// A path split in place at its backslashes into names[] (at most
// PATH_NAMES); their number, or 0 when there are more.
#define PATH_NAMES (PATH_SIZE / 2)   // a name and its backslash at the least
static int SplitPath(WCHAR *path, WCHAR **names)
{
    int n = 0;
    for (WCHAR *p = path;; p++) {
        if (n == PATH_NAMES)
            return 0;
        names[n++] = p;
        p = wcschr(p, L'\\');
        if (p == NULL)
            return n;
        *p = L'\0';
    }
}

// out, a backslash unless it is the path's first name, and name, if that
// fits in PATH_SIZE characters.
static int AppendName(WCHAR *out, int bFirst, const WCHAR *name)
{
    if (wcslen(out) + 1 + wcslen(name) >= PATH_SIZE)
        return 0;
    if (!bFirst)
        wcscat(out, L"\\");
    wcscat(out, name);
    return 1;
}

// The path of the folder dir with each of its names in its short form
// wherever that form leads to the very same folder, into out (PATH_SIZE
// characters); 0 when there is none. Wine makes a short name of four
// letters and a hash, so that two folders side by side may share one, and
// the short name then opens the first of them: such a name stays long.
static int CheckedShortPath(WCHAR *out, const WCHAR *dir)
{
    WCHAR szLong[PATH_SIZE], szShort[PATH_SIZE], szLongSoFar[PATH_SIZE] = L"";
    WCHAR *longNames[PATH_NAMES], *shortNames[PATH_NAMES];
    DWORD len = dir[0] != L'\0' ? GetShortPathNameW(dir, szShort, PATH_SIZE) : 0;
    if (len == 0 || len >= PATH_SIZE || wcslen(dir) >= PATH_SIZE)
        return 0;
    wcscpy(szLong, dir);
    int n = SplitPath(szLong, longNames);
    if (n == 0 || SplitPath(szShort, shortNames) != n)
        return 0;   // the two forms do not name the same folders
    out[0] = L'\0';
    for (int i = 0; i < n; i++) {
        AppendName(szLongSoFar, i == 0, longNames[i]);   // fits: dir does
        WCHAR szTry[PATH_SIZE];
        wcscpy(szTry, out);
        const WCHAR *name = longNames[i];
        if (wcscmp(shortNames[i], longNames[i]) != 0 && AppendName(szTry, i == 0, shortNames[i]) &&
            SameFile(szTry, szLongSoFar))
            name = shortNames[i];
        if (!AppendName(out, i == 0, name))
            return 0;
    }
    return 1;
}

// The current folder's file name as a path within MAX_PATH, into out: the
// folder's own path where that fits (to 248 characters), else its checked
// short form. 0 when neither fits.
static int BuildPathInFolder(WCHAR *out, const WCHAR *dir, const WCHAR *name)
{
    if (BuildPathInDir(out, PATH_SIZE, dir, name))
        return 1;
    WCHAR szShort[PATH_SIZE];
    return CheckedShortPath(szShort, dir) && BuildPathInDir(out, PATH_SIZE, szShort, name);
}

// The longest help path the viewer reads: winhlp32 opens the file through
// OpenFile, whose record holds 128 characters with the NUL. A longer one
// is not read, and the viewer says so in a box of its own.
#define HELP_PATH_MOST 127

// WinHelp hands the file's name to the help viewer in the system's ANSI code
// page (WinHelpW converts it), so a folder named outside that code page
// would reach the viewer as '?'. CP_ACP is right here: it is what WinHelp
// converts with.
static int HelpViewerTakes(const WCHAR *path)
{
    BOOL bLost = FALSE;
    WideCharToMultiByte(CP_ACP, WC_NO_BEST_FIT_CHARS, path, -1, NULL, 0, NULL, &bLost);
    return !bLost && wcslen(path) <= HELP_PATH_MOST;
}

// The help file's path as the viewer can take it: the folder's own where it
// can (from a folder of up to 116 characters), else the folder's checked
// short form, which is shorter and plain ASCII. Empty where neither will
// do: no path the viewer reads leads to the file.
void FindHelpFile(void)
{
    WCHAR szDir[PATH_SIZE], szShort[PATH_SIZE], szName[TEXT_LINE_SIZE];
    GetGameFolder(szDir);
    TextToWide(szHelpFile, szName, TEXT_LINE_SIZE);
    if (BuildPathInDir(szHelpPath, PATH_SIZE, szDir, szName) && HelpViewerTakes(szHelpPath))
        return;
    if (CheckedShortPath(szShort, szDir) &&
        BuildPathInDir(szHelpPath, PATH_SIZE, szShort, szName) && HelpViewerTakes(szHelpPath))
        return;
    szHelpPath[0] = L'\0';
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

// The skin mapped by MapSkinImage, which FreeLibrary does not free.
static void *pSkinView;

// Where no path within MAX_PATH leads to the skin (a folder 249 characters
// deep and more, of names that have no shorter form, or whose short name a
// folder beside it shares), the skin is opened by its name relative to the
// current folder and mapped as an image: what the image-resource flag makes
// LoadLibraryExW do, from a handle, which it cannot take. None of its code
// runs either.
static HMODULE MapSkinImage(void)
{
    WCHAR szHere[TEXT_LINE_SIZE + 2];
    NameHere(szHere, szSkinFile);
    HANDLE hFile = CreateFileW(szHere, GENERIC_READ, FILE_SHARE_READ | FILE_SHARE_DELETE, NULL,
                               OPEN_EXISTING, 0, NULL);
    if (hFile == INVALID_HANDLE_VALUE)
        return NULL;
    HANDLE hMapping = CreateFileMappingW(hFile, NULL, PAGE_READONLY | SEC_IMAGE, 0, 0, NULL);
    CloseHandle(hFile);
    if (hMapping == NULL)
        return NULL;
    pSkinView = MapViewOfFile(hMapping, FILE_MAP_READ, 0, 0, 0);
    CloseHandle(hMapping);   // the view keeps the mapping
    return (HMODULE)pSkinView;
}

HMODULE LoadSkinFromFolder(void)
{
    WCHAR szDir[PATH_SIZE], szName[TEXT_LINE_SIZE], szSkinPath[PATH_SIZE];
    GetGameFolder(szDir);
    TextToWide(szSkinFile, szName, TEXT_LINE_SIZE);
    if (BuildPathInFolder(szSkinPath, szDir, szName))
        return LoadSkinLibrary(szSkinPath);
    return MapSkinImage();
}

void FreeSkinLibrary(HMODULE hModule)
{
    if (hModule != NULL && hModule == (HMODULE)pSkinView) {
        UnmapViewOfFile(pSkinView);
        pSkinView = NULL;
    } else if (hModule != NULL) {
        FreeLibrary(hModule);
    }
}

// The help path leads to the current folder's help file, and it can be
// read. Where it does not, the viewer would ask a question of its own
// inside WinHelp, which does not return until it is answered: the game
// would stand still meanwhile.
static int HelpFileReachable(void)
{
    WCHAR szHere[TEXT_LINE_SIZE + 2];
    NameHere(szHere, szHelpFile);
    BY_HANDLE_FILE_INFORMATION path, here;
    return szHelpPath[0] != L'\0' && OpenedFileId(szHelpPath, GENERIC_READ, &path) &&
           (path.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY) == 0 &&
           OpenedFileId(szHere, FILE_READ_ATTRIBUTES, &here) && SameId(&path, &here);
}

void ShowHelp(HWND hwnd)
{
    if (HelpFileReachable())
        RunHelp(hwnd, szHelpPath);
    else
        ShowBox(hwnd, szNoHelpFile, MB_ICONERROR);
}
