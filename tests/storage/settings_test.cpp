/*
 * Checks loading and saving of the settings file against exact bytes, inside a scratch folder.
 * Load tests write a file by hand, preset the records with values that the file does not hold, and
 * look at which fields changed. Save tests compare the file's bytes and then the folder's entries,
 * so that a forgotten temporary file shows. The tests rely on starting without a settings file. On
 * Windows, further tests hold the file open through a handle that shares nothing, which makes
 * saving fail and loading fail or wait.
 */
#include <string.h>
#include "storage/settings.h"
#include "tests/common/cp1251.h"
#include "tests/common/scratch_dir.h"
#include "tests/common/test_files.h"
#include "tests/storage/folder_entries.h"

typedef ScratchDir SettingsFile;

// The expected file in code page 1251: the names of seats 1 to 4, the back number, then games,
// wins and losses. The last number has no line end.
static const std::string kDefaultFile =
    ToCp1251(u8"Гурвон\r\nМелитак\r\nТарвиль\r\nИгрок\r\n1\r\n0\r\n0\r\n0");

// The length is bounded by NAME_SIZE, so a name that fills its field without a terminator is not
// read past the end.
static std::string Name(const SETTINGS &s, int seat)
{
    return std::string(s.szNames[seat], strnlen(s.szNames[seat], NAME_SIZE));
}

struct LoadCase {
    // Printed with each failed check, as one loop runs all the cases and the line number alone
    // would not tell which one failed.
    const char *what;
    std::string file;
    const char *names[5];   // NULL: the built-in name
    int32_t cloak, games, wins, losses;
};

// Fields not in the file keep their built-in values; DEF marks those.
#define DEF NULL
// Stands in the number fields before each load. A field that still holds it was not read, which a
// preset of 0 could not show, since 0 is a number that files in the table hold.
static const int32_t kKeep = 0x7EEEEEEE;

// The wins case shows where reading stops: with 4, 5, x, 3 the back number and games are taken,
// the wins fail at x, and the losses keep their preset although a 3 follows.
TEST_F(SettingsFile, LoadsWhatTheFileHoldsAndKeepsTheRest)
{
    // clang-format off
    const LoadCase cases[] = {
        { "built-in file", kDefaultFile, { 0, DEF, DEF, DEF, DEF }, 1, 0, 0, 0 },
        { "empty file", "", { 0, DEF, DEF, DEF, DEF }, kKeep, kKeep, kKeep, kKeep },
        { "bare LF line ends", "a\nb\nc\nd\n7\n8\n9\n10", { 0, "a", "b", "c", "d" }, 7, 8, 9, 10 },
        { "empty name line", "a\r\n\r\nc\r\nd\r\n2\r\n3\r\n2\r\n1", { 0, "a", "", "c", "d" }, 2, 3, 2, 1 },
        { "two names, the second without a line end", "one\r\ntwo", { 0, "one", "two", DEF, DEF },
          kKeep, kKeep, kKeep, kKeep },
        { "a word where the back number should be", "a\r\nb\r\nc\r\nd\r\nsix\r\n1\r\n2\r\n3",
          { 0, "a", "b", "c", "d" }, kKeep, kKeep, kKeep, kKeep },
        { "a word where the wins should be", "a\r\nb\r\nc\r\nd\r\n4\r\n5\r\nx\r\n3",
          { 0, "a", "b", "c", "d" }, 4, 5, kKeep, kKeep },
        { "numbers on one line", "a\r\nb\r\nc\r\nd\r\n3 10 4 6", { 0, "a", "b", "c", "d" }, 3, 10, 4, 6 },
        { "a number followed by text", "a\r\nb\r\nc\r\nd\r\n5abc\r\n1\r\n2\r\n3",
          { 0, "a", "b", "c", "d" }, 5, kKeep, kKeep, kKeep },
        { "back 40 and negative counters", "a\r\nb\r\nc\r\nd\r\n40\r\n-5\r\n-1\r\n-2147483648",
          { 0, "a", "b", "c", "d" }, 40, -5, -1, INT32_MIN },
        { "numbers beyond 32 bits are held at the limits", "a\r\nb\r\nc\r\nd\r\n99999999999\r\n-99999999999\r\n2147483647\r\n0",
          { 0, "a", "b", "c", "d" }, INT32_MAX, INT32_MIN, INT32_MAX, 0 },
        { "blanks in names stay", " a \r\nb  \r\n  \r\nd\r\n1\r\n1\r\n1\r\n0", { 0, " a ", "b  ", "  ", "d" }, 1, 1, 1, 0 },
        { "15-character names", "ABCDEFGHIJKLMNO\r\n123456789012345\r\nc\r\nd\r\n2\r\n2\r\n1\r\n1",
          { 0, "ABCDEFGHIJKLMNO", "123456789012345", "c", "d" }, 2, 2, 1, 1 },
        { "hand-edited long lines are cut at 15 and the next line still read",
          "ABCDEFGHIJKLMNOPQRSTUVWXYZ\r\n1234567890123456\r\nc\r\nd\r\n12\r\n9\r\n4\r\n5",
          { 0, "ABCDEFGHIJKLMNO", "123456789012345", "c", "d" }, 12, 9, 4, 5 },
        { "a line of thousands of characters", std::string(5000, 'z') + "\nb\nc\nd\n3\n3\n3\n0",
          { 0, "zzzzzzzzzzzzzzz", "b", "c", "d" }, 3, 3, 3, 0 },
        { "trailing line end after the last number", "a\r\nb\r\nc\r\nd\r\n1\r\n2\r\n1\r\n1\r\n",
          { 0, "a", "b", "c", "d" }, 1, 2, 1, 1 },
        { "names only", "a\r\nb\r\nc\r\nd\r\n", { 0, "a", "b", "c", "d" }, kKeep, kKeep, kKeep, kKeep },
    };
    // clang-format on
    for (const LoadCase &c : cases) {
        ASSERT_TRUE(WriteFileBytes(SETTINGS_FILE, c.file));
        // Fresh records for each case; otherwise a name loaded by one case could pass for the
        // result of the next.
        SETTINGS s = DefaultSettings;
        STATISTICS st = { kKeep, kKeep, kKeep };
        s.nCloak = kKeep;
        // Any preset other than 0 serves here, as the built-in file sets all three counters to 0.
        if (c.file == kDefaultFile)
            st = { 5, 5, 5 };
        LoadSettings(s, st);
        for (int seat = 1; seat <= 4; seat++) {
            // A seat without a name in the file must still have its built-in one, as seats 3 and 4
            // do after "one\r\ntwo".
            std::string expected = c.names[seat] ? c.names[seat] : Name(DefaultSettings, seat);
            EXPECT_EQ(Name(s, seat), expected) << c.what << ", seat " << seat;
            EXPECT_EQ(strnlen(s.szNames[seat], NAME_SIZE), expected.size()) << c.what;
        }
        EXPECT_EQ(s.nCloak, c.cloak) << c.what;
        EXPECT_EQ(st.nGames, c.games) << c.what;
        EXPECT_EQ(st.nWins, c.wins) << c.what;
        EXPECT_EQ(st.nLosses, c.losses) << c.what;
    }
}

TEST_F(SettingsFile, NoFileChangesNothing)
{
    SETTINGS s = DefaultSettings;
    STATISTICS st = { 0, 0, 0 };
    LoadSettings(s, st);
    EXPECT_EQ(memcmp(&s, &DefaultSettings, sizeof s), 0);
    // The OR is 0 only if all three counters are 0.
    EXPECT_EQ(st.nGames | st.nWins | st.nLosses, 0);
    EXPECT_EQ(Settings.nCloak, 1);
    EXPECT_EQ(Name(Settings, 1), ToCp1251(u8"Гурвон"));
    EXPECT_EQ(Name(Settings, 4), ToCp1251(u8"Игрок"));
}

TEST_F(SettingsFile, SavesTheBuiltInValuesByteForByte)
{
    STATISTICS st = { 0, 0, 0 };
    ASSERT_TRUE(SaveSettings(DefaultSettings, st));
    // Compares raw bytes, so a changed line end or a name in another encoding fails here even if
    // it would load again.
    EXPECT_EQ(FileBytes(SETTINGS_FILE), kDefaultFile);
    EXPECT_FALSE(FileExists("vessar.ini.tmp"));
}

TEST_F(SettingsFile, RoundTripsNamesOfEveryLength)
{
    // Goes from four empty name lines up to 15 characters, the length at which the load cases
    // expect longer lines to be cut.
    for (int length = 0; length <= 15; length++) {
        SETTINGS out = DefaultSettings;
        for (int seat = 1; seat <= 4; seat++) {
            memset(out.szNames[seat], 0, NAME_SIZE);
            for (int i = 0; i < length; i++)
                out.szNames[seat][i] = (char)(0xC0 + seat * 8 + i % 8);   // Cyrillic letters
        }
        out.nCloak = length - 3;
        // The losses are the largest 32-bit number and stand last in the file, which the check
        // after the loop uses.
        STATISTICS outStats = { 65535, -length, INT32_MAX };
        ASSERT_TRUE(SaveSettings(out, outStats));

        SETTINGS in = DefaultSettings;
        STATISTICS inStats = { 1, 2, 3 };
        LoadSettings(in, inStats);
        for (int seat = 1; seat <= 4; seat++)
            EXPECT_EQ(Name(in, seat), Name(out, seat)) << "length " << length << " seat " << seat;
        EXPECT_EQ(in.nCloak, out.nCloak);
        EXPECT_EQ(inStats.nGames, 65535);
        EXPECT_EQ(inStats.nWins, -length);
        EXPECT_EQ(inStats.nLosses, INT32_MAX);
    }
    std::string bytes = FileBytes(SETTINGS_FILE);
    // The 12 bytes are CR LF and the ten digits of INT32_MAX, so nothing may follow the last
    // number.
    EXPECT_EQ(bytes.substr(bytes.size() - 12), "\r\n2147483647");
}

// Saves the built-in settings with "Ann" as the human's name.
static bool SaveAsAnn(int nGames, int nWins, int nLosses)
{
    SETTINGS s = DefaultSettings;
    // Overwrites four bytes of the five-letter built-in name, so its last letter stays behind the
    // terminator. A save must stop at the terminator to write just "Ann".
    strcpy(s.szNames[4], "Ann");
    STATISTICS st = { nGames, nWins, nLosses };
    return SaveSettings(s, st);
}

TEST_F(SettingsFile, SavingReplacesALongerOldFileCompletely)
{
    // The first line alone is longer than the whole new file, so any rest of the old content would
    // show in the comparison.
    ASSERT_TRUE(WriteFileBytes(
        SETTINGS_FILE, std::string(300, 'q') + "\r\nold\r\nold\r\nold\r\n5\r\n100000\r\n5\r\n5"));
    ASSERT_TRUE(SaveAsAnn(2, 1, 0));
    EXPECT_EQ(FileBytes(SETTINGS_FILE),
              ToCp1251(u8"Гурвон\r\nМелитак\r\nТарвиль\r\nAnn\r\n1\r\n2\r\n1\r\n0"));
}

TEST_F(SettingsFile, ReportsWhetherTheFileWasThere)
{
    SETTINGS s = DefaultSettings;
    STATISTICS st = { 0, 0, 0 };
    EXPECT_EQ(LoadSettings(s, st), SETTINGS_NO_FILE);
    ASSERT_TRUE(WriteFileBytes(SETTINGS_FILE, ""));
    // An empty file changes no field, so only the result tells it from a missing one.
    EXPECT_EQ(LoadSettings(s, st), SETTINGS_READ) << "an empty file is a file";
    ASSERT_TRUE(WriteFileBytes(SETTINGS_FILE, "a\r\nb\r\nc\r\nd\r\n2\r\n3\r\n1\r\n1"));
    EXPECT_EQ(LoadSettings(s, st), SETTINGS_READ);
    EXPECT_STREQ(s.szNames[4], "d");
}

TEST_F(SettingsFile, FailedSaveLeavesWhatWasThereAndNoTemporaryFile)
{
    MakeDir(SETTINGS_FILE);   // nothing can be renamed over a folder with a file in it
    ASSERT_TRUE(WriteFileBytes(SETTINGS_FILE "/inside", "kept"));
    STATISTICS st = { 9, 9, 0 };
    // By now the folder occupies the file's name, so the save can't finish and must clean up after
    // itself.
    EXPECT_FALSE(SaveSettings(DefaultSettings, st));
    EXPECT_EQ(FileBytes(SETTINGS_FILE "/inside"), "kept");
    EXPECT_EQ(Joined(FolderEntries()), SETTINGS_FILE);
}

TEST_F(SettingsFile, SavingLeavesOnlyTheSettingsFile)
{
    STATISTICS st = { 1, 0, 0 };
    // Repeated so that replacing an existing file is covered, not just creating one.
    for (int i = 0; i < 3; i++)
        ASSERT_TRUE(SaveSettings(DefaultSettings, st));
    EXPECT_EQ(Joined(FolderEntries()), SETTINGS_FILE);
}

// What an earlier program under the old fixed temporary name, or a cut-off
// save, may have left behind must not stop saving.
TEST_F(SettingsFile, LeftoverTemporaryFilesDoNotBlockSaving)
{
    ASSERT_TRUE(WriteFileBytes(SETTINGS_FILE, kDefaultFile));
    // A folder under this name can't be opened as a file for writing, so a save that insisted on
    // the name would fail.
    MakeDir("vessar.ini.tmp");
    ASSERT_TRUE(WriteFileBytes("vessar.ini.1-1.tmp", "half a fi"));
#ifdef _WIN32
    ASSERT_TRUE(SetFileAttributesA("vessar.ini.1-1.tmp", FILE_ATTRIBUTE_READONLY));
#else
    // Read-only, so that the leftover also resists being opened for writing by an ordinary user.
    ASSERT_EQ(chmod("vessar.ini.1-1.tmp", 0444), 0);
#endif
    ASSERT_TRUE(SaveAsAnn(3, 2, 1));
    EXPECT_EQ(FileBytes(SETTINGS_FILE),
              ToCp1251(u8"Гурвон\r\nМелитак\r\nТарвиль\r\nAnn\r\n1\r\n3\r\n2\r\n1"));
    // Both leftovers were made a moment ago and must still be there, next to the one settings
    // file.
    EXPECT_EQ(Joined(FolderEntries()), "vessar.ini, vessar.ini.1-1.tmp, vessar.ini.tmp")
        << "the leftovers are not ours to remove";
#ifdef _WIN32
    // Windows does not delete read-only files, so the attribute is cleared to let the folder be
    // emptied.
    SetFileAttributesA("vessar.ini.1-1.tmp", FILE_ATTRIBUTE_NORMAL);
#endif
}

#ifdef _WIN32
TEST_F(SettingsFile, FileHeldOpenElsewhereIsNotReplacedAndNotLost)
{
    ASSERT_TRUE(WriteFileBytes(SETTINGS_FILE, kDefaultFile));
    // Share mode 0 keeps others from opening, renaming or deleting the file until the handle is
    // closed, so the save can't put its new file in place.
    HANDLE h = CreateFileA(SETTINGS_FILE, GENERIC_READ, 0, NULL, OPEN_EXISTING, 0, NULL);
    ASSERT_NE(h, INVALID_HANDLE_VALUE);
    STATISTICS st = { 9, 9, 0 };
    EXPECT_FALSE(SaveSettings(DefaultSettings, st));
    // Has to come before the bytes are read, as the handle would block that too.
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
    // The file's names and numbers all differ from the presets, so even a partly applied load
    // would show in these two checks.
    EXPECT_EQ(memcmp(&s, &DefaultSettings, sizeof s), 0);
    EXPECT_EQ(st.nGames | st.nWins | st.nLosses, 0);
}

// Runs as a thread and takes over the handle: it closes it after about 20 ms, so whoever starts it
// must not close it again.
static DWORD WINAPI CloseAfterAMoment(LPVOID handle)
{
    Sleep(20);
    CloseHandle((HANDLE)handle);
    return 0;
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
    // The load normally begins while the file is still held, so it has to keep trying for longer
    // than the thread sleeps.
    EXPECT_EQ(LoadSettings(s, st), SETTINGS_READ);
    // Waits until the thread has finished with the file's handle before the test goes on and ends.
    WaitForSingleObject(thread, INFINITE);
    CloseHandle(thread);
    EXPECT_STREQ(s.szNames[1], "a");
    EXPECT_EQ(st.nGames, 3);
}
#endif
