// The settings file's format: loading what it holds and keeping the rest,
// saving byte for byte and replacing the old file whole, and names without
// control characters.
#include <stdio.h>
#include <string.h>
#include <vector>
#include "tests/storage/settings_fixture.h"
#include "tests/common/test_files.h"
#include "tests/storage/folder_entries.h"

// One file content and what the records must hold after loading it. Names are indexed by seat, 1
// to 4, so entry 0 is a filler that is not looked at; the numbers stand in the order of the file's
// lines.
struct LoadCase {
    const char *what;
    std::string file;
    const char *names[5];   // NULL: the built-in name
    int32_t cloak, games, wins, losses;
};

// Fields not in the file keep their built-in values; DEF marks those.
#define DEF NULL
// Preset in the number fields before a load, so that finding it again shows they were not touched.
// It lies below INT32_MAX and can't be mistaken for a number held at the limit.
static const int32_t kKeep = 0x7EEEEEEE;

// The cases expect numbers to be taken in order until one can't be read. With "5abc" the back
// number becomes 5, the games meet "abc", and all three counters keep their preset although good
// numbers follow.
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
        // All cases use the same file, so a failed write must stop the test: the load would
        // otherwise see the previous case's content.
        ASSERT_TRUE(WriteFileBytes(SETTINGS_FILE, c.file));
        SETTINGS s = DefaultSettings;
        STATISTICS st = { kKeep, kKeep, kKeep };
        s.nCloak = kKeep;
        // The built-in file holds 0 for the three counters; starting from 5 shows that the zeros
        // came from the file.
        if (c.file == kDefaultFile)
            st = { 5, 5, 5 };
        LoadSettings(s, st);
        for (int seat = 1; seat <= 4; seat++) {
            // NULL and "" differ: NULL expects the seat's built-in name, "" a name that the file
            // holds as an empty line.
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
    // Compares the name bytes behind the terminators too, which a comparison of strings would pass
    // over.
    EXPECT_EQ(memcmp(&s, &DefaultSettings, sizeof s), 0);
    EXPECT_EQ(st.nGames | st.nWins | st.nLosses, 0);
    // The load above was given s, not Settings, so these are the values that Settings starts with.
    EXPECT_EQ(Settings.nCloak, 1);
    EXPECT_EQ(Name(Settings, 1), ToCp1251(u8"Гурвон"));
    EXPECT_EQ(Name(Settings, 4), ToCp1251(u8"Игрок"));
}

TEST_F(SettingsFile, SavesTheBuiltInValuesByteForByte)
{
    STATISTICS st = { 0, 0, 0 };
    ASSERT_TRUE(SaveSettings(DefaultSettings, st));
    // The line ends count as well: CR LF after each of the first seven lines, nothing after the
    // last number.
    EXPECT_EQ(FileBytes(SETTINGS_FILE), kDefaultFile);
    EXPECT_FALSE(FileExists("vessar.ini.tmp"));
}

TEST_F(SettingsFile, RoundTripsNamesOfEveryLength)
{
    for (int length = 0; length <= 15; length++) {
        SETTINGS out = DefaultSettings;
        for (int seat = 1; seat <= 4; seat++) {
            // Supplies the terminator, as the loop below writes letters only. Seat 1 uses 0xC8 to
            // 0xCF and seat 4 0xE0 to 0xE7; no two seats share a letter, so swapped names would
            // show.
            memset(out.szNames[seat], 0, NAME_SIZE);
            for (int i = 0; i < length; i++)
                out.szNames[seat][i] = (char)(0xC0 + seat * 8 + i % 8);   // Cyrillic letters
        }
        // Runs from -3 to 12, so negative numbers and 0 must come back too.
        out.nCloak = length - 3;
        STATISTICS outStats = { 65535, -length, INT32_MAX };
        ASSERT_TRUE(SaveSettings(out, outStats));

        SETTINGS in = DefaultSettings;
        // Each preset differs from the value saved for its field, so a match below proves that the
        // field was read.
        STATISTICS inStats = { 1, 2, 3 };
        LoadSettings(in, inStats);
        for (int seat = 1; seat <= 4; seat++)
            EXPECT_EQ(Name(in, seat), Name(out, seat)) << "length " << length << " seat " << seat;
        EXPECT_EQ(in.nCloak, out.nCloak);
        EXPECT_EQ(inStats.nGames, 65535);
        EXPECT_EQ(inStats.nWins, -length);
        EXPECT_EQ(inStats.nLosses, INT32_MAX);
    }
    // Two bytes of line end and ten digits make 12: the last round's file stops right after the
    // losses.
    std::string bytes = FileBytes(SETTINGS_FILE);
    EXPECT_EQ(bytes.substr(bytes.size() - 12), "\r\n2147483647");
}

TEST_F(SettingsFile, SavingReplacesALongerOldFileCompletely)
{
    // If a save wrote over the start without dropping the rest, the end of this much longer file
    // would still be there.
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
    // Needs a folder without a settings file, so it has to come before the first write.
    EXPECT_EQ(LoadSettings(s, st), SETTINGS_NO_FILE);
    ASSERT_TRUE(WriteFileBytes(SETTINGS_FILE, ""));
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
    // The failure must reach the caller; the checks after it cover the old content and the removal
    // of the temporary file.
    EXPECT_FALSE(SaveSettings(DefaultSettings, st));
    EXPECT_EQ(FileBytes(SETTINGS_FILE "/inside"), "kept");
    EXPECT_EQ(Joined(FolderEntries()), SETTINGS_FILE);
}

TEST_F(SettingsFile, SavingLeavesOnlyTheSettingsFile)
{
    STATISTICS st = { 1, 0, 0 };
    // The first save creates the file, the next two replace it.
    for (int i = 0; i < 3; i++)
        ASSERT_TRUE(SaveSettings(DefaultSettings, st));
    EXPECT_EQ(Joined(FolderEntries()), SETTINGS_FILE);
}

// The names of a save go out without control characters, whatever the
// caller's record holds: the file keeps its eight lines.
TEST_F(SettingsFile, NamesLoseTheirControlCharactersOnTheWayToTheFile)
{
    // The name goes into all four seats; saved is what the file and a later load must give. In the
    // table "\x01" "B" is split because a hex escape swallows every hex digit after it, and B is
    // one.
    struct ControlCase {
        const char *what;
        std::string name, saved;
    };
    const std::string anya = ToCp1251(u8"Аня");
    // clang-format off
    const ControlCase cases[] = {
        { "line feed", ToCp1251(u8"Ан\nя"), anya },
        { "carriage return", ToCp1251(u8"\rАня"), anya },
        { "CR LF", ToCp1251(u8"Аня\r\n"), anya },
        { "tab", ToCp1251(u8"А\tн\tя"), anya },
        { "bytes 1 and 31", "\x01" "B\x1F" "b", "Bb" },
        { "only control characters", "\r\n\t\x01\x1F\n", "" },
        { "blanks, DEL and the letters of 1251 stay", ToCp1251(u8" я ") + "\x7F\xFF\x80", ToCp1251(u8" я ") + "\x7F\xFF\x80" },
    };
    // clang-format on
    for (const ControlCase &c : cases) {
        SETTINGS out = DefaultSettings;
        for (int seat = 1; seat <= 4; seat++) {
            memset(out.szNames[seat], 0, NAME_SIZE);
            // Copies no terminator; the cleared field provides it. A new case must therefore stay
            // shorter than NAME_SIZE.
            memcpy(out.szNames[seat], c.name.data(), c.name.size());
        }
        out.nCloak = 7;
        const SETTINGS before = out;
        STATISTICS outStats = { 40, 25, 15 };
        ASSERT_TRUE(SaveSettings(out, outStats)) << c.what;
        // The characters must be removed from a copy, not from the record passed in.
        EXPECT_EQ(memcmp(&out, &before, sizeof out), 0)
            << c.what << ": the caller's record changed";
        const std::string &n = c.saved;
        EXPECT_EQ(FileBytes(SETTINGS_FILE),
                  n + "\r\n" + n + "\r\n" + n + "\r\n" + n + "\r\n7\r\n40\r\n25\r\n15")
            << c.what;

        SETTINGS in = DefaultSettings;
        STATISTICS inStats = { 0, 0, 0 };
        // A line feed that got through would split a name over two lines, and the numbers would no
        // longer be found on lines five to eight.
        ASSERT_EQ(LoadSettings(in, inStats), SETTINGS_READ) << c.what;
        for (int seat = 1; seat <= 4; seat++)
            EXPECT_EQ(Name(in, seat), c.saved) << c.what << ", seat " << seat;
        EXPECT_EQ(in.nCloak, 7) << c.what;
        EXPECT_EQ(inStats.nGames, 40) << c.what;
        EXPECT_EQ(inStats.nWins, 25) << c.what;
        EXPECT_EQ(inStats.nLosses, 15) << c.what;
    }
}

TEST_F(SettingsFile, RemoveControlCharsKeepsAllButBytes1To31)
{
    char name[NAME_SIZE + 1] = "\t\r\n";
    RemoveControlChars(name);
    EXPECT_STREQ(name, "");
    // Holds bytes 1 to 255 at indexes 0 to 254. Byte 0 can't take part, as it ends the string.
    char all[256];
    for (int i = 1; i < 256; i++)
        all[i - 1] = (char)i;
    all[255] = '\0';
    RemoveControlChars(all);
    ASSERT_EQ(strlen(all), 255u - 31u);
    // The order must be kept as well: index 0 holds 32 and index 223 holds 255. The cast is needed
    // where char is signed.
    for (int i = 0; i < 255 - 31; i++)
        EXPECT_EQ((unsigned char)all[i], 32 + i);
}
