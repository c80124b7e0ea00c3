// A settings file that cannot be read, or that another program holds open
// (a virus scanner, an editor): reported, never replaced or lost, and waited
// out for a moment when the hold ends.
#include <stdio.h>
#include <string.h>
#ifndef _WIN32
#include <unistd.h>
#endif
#include "tests/common/test_files.h"
#include "tests/storage/folder_entries.h"
#include "tests/storage/settings_fixture.h"

// A read that fails after the file opened is no short file: the fields keep
// their values and the caller hears that the file could not be read.
TEST_F(SettingsFile, AFolderOfTheFilesNameIsUnreadable)
{
    MakeDir(SETTINGS_FILE);   // natively it opens, and the first read fails
    SETTINGS s = DefaultSettings;
    STATISTICS st = { 0, 0, 0 };
    EXPECT_EQ(LoadSettings(s, st), SETTINGS_UNREADABLE);
    EXPECT_EQ(memcmp(&s, &DefaultSettings, sizeof s), 0);
    EXPECT_EQ(st.nGames | st.nWins | st.nLosses, 0);
}

#ifdef _WIN32
// Held past the time a save waits: the save fails and leaves all as it was.
TEST_F(SettingsFile, FileHeldOpenElsewhereIsNotReplacedAndNotLost)
{
    ASSERT_TRUE(WriteFileBytes(SETTINGS_FILE, kDefaultFile));
    HANDLE h = CreateFileA(SETTINGS_FILE, GENERIC_READ, 0, NULL, OPEN_EXISTING, 0, NULL);
    ASSERT_NE(h, INVALID_HANDLE_VALUE);
    STATISTICS st = { 9, 9, 0 };
    DWORD dwStart = GetTickCount();
    EXPECT_FALSE(SaveSettings(DefaultSettings, st));
    printf("a file held throughout: the save gave up after %lu ms\n",
           (unsigned long)(GetTickCount() - dwStart));
    CloseHandle(h);
    EXPECT_EQ(FileBytes(SETTINGS_FILE), kDefaultFile);
    EXPECT_EQ(Joined(FolderEntries()), SETTINGS_FILE) << "the new file is removed again";
}

TEST_F(SettingsFile, FileHeldOpenElsewhereIsReportedUnreadableAndChangesNothing)
{
    ASSERT_TRUE(WriteFileBytes(SETTINGS_FILE, "a\r\nb\r\nc\r\nd\r\n2\r\n3\r\n1\r\n1"));
    HANDLE h = CreateFileA(SETTINGS_FILE, GENERIC_READ, 0, NULL, OPEN_EXISTING, 0, NULL);
    ASSERT_NE(h, INVALID_HANDLE_VALUE);
    SETTINGS s = DefaultSettings;
    STATISTICS st = { 0, 0, 0 };
    EXPECT_EQ(LoadSettings(s, st), SETTINGS_UNREADABLE);
    CloseHandle(h);
    EXPECT_EQ(memcmp(&s, &DefaultSettings, sizeof s), 0);
    EXPECT_EQ(st.nGames | st.nWins | st.nLosses, 0);
}

static DWORD WINAPI CloseAfterAMoment(LPVOID handle)
{
    Sleep(20);
    CloseHandle((HANDLE)handle);
    return 0;
}

static DWORD WINAPI CloseAfterTwoSeconds(LPVOID handle)
{
    Sleep(2000);
    CloseHandle((HANDLE)handle);
    return 0;
}

// A virus scanner holds the old file for two seconds, as it does after a
// change: the save waits it out.
TEST_F(SettingsFile, SaveWaitsOutAFileHeldForTwoSeconds)
{
    ASSERT_TRUE(WriteFileBytes(SETTINGS_FILE, kDefaultFile));
    HANDLE h = CreateFileA(SETTINGS_FILE, GENERIC_READ, 0, NULL, OPEN_EXISTING, 0, NULL);
    ASSERT_NE(h, INVALID_HANDLE_VALUE);
    HANDLE thread = CreateThread(NULL, 0, CloseAfterTwoSeconds, h, 0, NULL);
    ASSERT_NE(thread, (HANDLE)NULL);
    DWORD dwStart = GetTickCount();
    EXPECT_TRUE(SaveAsAnn(3, 2, 1));
    printf("a file held for 2 s: saved after %lu ms\n", (unsigned long)(GetTickCount() - dwStart));
    WaitForSingleObject(thread, INFINITE);
    CloseHandle(thread);
    EXPECT_EQ(FileBytes(SETTINGS_FILE),
              ToCp1251(u8"Гурвон\r\nМелитак\r\nТарвиль\r\nAnn\r\n1\r\n3\r\n2\r\n1"));
    EXPECT_EQ(Joined(FolderEntries()), SETTINGS_FILE);
}

// A virus scanner that opens each new file as it appears, as a scanner that
// looks at files on access does, and holds it for two seconds.
struct Scanner {
    volatile LONG bStop;
    volatile LONG bHeld;
};

static DWORD WINAPI HoldTheFirstNewFile(LPVOID param)
{
    Scanner *scanner = (Scanner *)param;
    while (!scanner->bStop) {
        WIN32_FIND_DATAA found;
        HANDLE hFind = FindFirstFileA(SETTINGS_FILE ".*.tmp", &found);
        if (hFind == INVALID_HANDLE_VALUE)
            continue;
        FindClose(hFind);
        HANDLE h = CreateFileA(found.cFileName, GENERIC_READ, FILE_SHARE_READ | FILE_SHARE_WRITE,
                               NULL, OPEN_EXISTING, 0, NULL);
        if (h != INVALID_HANDLE_VALUE) {
            InterlockedExchange(&scanner->bHeld, 1);
            Sleep(2000);
            CloseHandle(h);
            return 0;
        }
    }
    return 0;
}

// The scanner has to catch the new file between its creation and the
// replace: saves are tried until it has.
TEST_F(SettingsFile, SaveWaitsOutTheNewFileHeldForTwoSeconds)
{
    Scanner scanner = { 0, 0 };
    int nSaves = 0;
    DWORD dwHeldSave = 0;
    while (!scanner.bHeld && nSaves < 200) {
        scanner.bStop = 0;
        HANDLE thread = CreateThread(NULL, 0, HoldTheFirstNewFile, &scanner, 0, NULL);
        ASSERT_NE(thread, (HANDLE)NULL);
        Sleep(1);
        DWORD dwStart = GetTickCount();
        bool bSaved = SaveAsAnn(3, 2, ++nSaves);
        DWORD dwTook = GetTickCount() - dwStart;
        InterlockedExchange(&scanner.bStop, 1);
        WaitForSingleObject(thread, INFINITE);
        CloseHandle(thread);
        ASSERT_TRUE(bSaved) << "save " << nSaves;
        if (scanner.bHeld)
            dwHeldSave = dwTook;
    }
    ASSERT_TRUE(scanner.bHeld) << "the scanner never caught the new file in " << nSaves << " saves";
    printf("the new file held for 2 s (caught at save %d): saved after %lu ms\n", nSaves,
           (unsigned long)dwHeldSave);
    EXPECT_EQ(FileBytes(SETTINGS_FILE),
              ToCp1251(u8"Гурвон\r\nМелитак\r\nТарвиль\r\nAnn\r\n1\r\n3\r\n2\r\n") +
                  std::to_string(nSaves));
    EXPECT_EQ(Joined(FolderEntries()), SETTINGS_FILE);
}

// Under Wine: a settings file that opens and whose every read fails. What
// was read before the failure is not taken either: the records are copied
// out only once the whole file has been read.
TEST_F(SettingsFile, FileWhoseReadsFailIsReportedUnreadableAndChangesNothing)
{
    std::string folder = "Z:" UNREADABLE_DIR;
    for (char &c : folder)
        c = c == '/' ? '\\' : c;
    ASSERT_EQ(chdir(folder.c_str()), 0) << folder;
    FILE *f = fopen(SETTINGS_FILE, "rb");
    bool bOpens = f != NULL;
    bool bReadFails = f != NULL && fgetc(f) == EOF && ferror(f);
    if (f != NULL)
        fclose(f);
    SETTINGS s = DefaultSettings;
    STATISTICS st = { 0, 0, 0 };
    int nStatus = LoadSettings(s, st);
    ASSERT_EQ(chdir(dir.c_str()), 0);
    ASSERT_TRUE(bOpens && bReadFails) << "the file opens and its first read fails";
    EXPECT_EQ(nStatus, SETTINGS_UNREADABLE);
    EXPECT_EQ(memcmp(&s, &DefaultSettings, sizeof s), 0);
    EXPECT_EQ(st.nGames | st.nWins | st.nLosses, 0);
}

// A scanner that lets go within the retries: the file is read after all.
TEST_F(SettingsFile, FileLetGoOfWhileLoadingIsRead)
{
    ASSERT_TRUE(WriteFileBytes(SETTINGS_FILE, "a\r\nb\r\nc\r\nd\r\n2\r\n3\r\n1\r\n1"));
    HANDLE h = CreateFileA(SETTINGS_FILE, GENERIC_READ, 0, NULL, OPEN_EXISTING, 0, NULL);
    ASSERT_NE(h, INVALID_HANDLE_VALUE);
    HANDLE thread = CreateThread(NULL, 0, CloseAfterAMoment, h, 0, NULL);
    ASSERT_NE(thread, (HANDLE)NULL);
    SETTINGS s = DefaultSettings;
    STATISTICS st = { 0, 0, 0 };
    EXPECT_EQ(LoadSettings(s, st), SETTINGS_READ);
    WaitForSingleObject(thread, INFINITE);
    CloseHandle(thread);
    EXPECT_STREQ(s.szNames[1], "a");
    EXPECT_EQ(st.nGames, 3);
}
#endif
