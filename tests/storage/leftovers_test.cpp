// The leftovers of cut-off saves: removed only when their process is gone,
// never through a link, a few dozen at one save and only once the new file
// is in place, never in the way of a save; and a save that goes only into
// the folder the game noted at its start.
#include <stdio.h>
#include <string.h>
#include <vector>
#ifndef _WIN32
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>
#endif
#include "storage/replace_file.h"   // UseXpFileCalls
#include "tests/common/test_files.h"
#include "tests/storage/file_age.h"
#include "tests/storage/folder_changes.h"
#include "tests/storage/folder_entries.h"
#include "tests/storage/settings_fixture.h"

// Another process, running until it is stopped: its number names a live
// program, and once stopped a gone one.
class OtherProcess {
  public:
    OtherProcess()
    {
#ifdef _WIN32
        char path[MAX_PATH];
        STARTUPINFOA si = {};
        si.cb = sizeof si;
        GetModuleFileNameA(NULL, path, MAX_PATH);
        bRunning = CreateProcessA(path, NULL, NULL, NULL, FALSE, CREATE_SUSPENDED, NULL, NULL, &si,
                                  &pi) != 0;
#else
        pid = fork();
        if (pid == 0)
            for (;;)
                pause();
        bRunning = pid > 0;
#endif
    }
    ~OtherProcess()
    {
        Stop();
    }

    bool Running(void) const
    {
        return bRunning;
    }

    unsigned long Number(void) const
    {
#ifdef _WIN32
        return pi.dwProcessId;
#else
        return (unsigned long)pid;
#endif
    }

    void Stop(void)
    {
        if (!bRunning)
            return;
#ifdef _WIN32
        TerminateProcess(pi.hProcess, 0);
        WaitForSingleObject(pi.hProcess, INFINITE);
        CloseHandle(pi.hThread);
        CloseHandle(pi.hProcess);
#else
        kill(pid, SIGKILL);
        waitpid(pid, NULL, 0);
#endif
        bRunning = false;
    }

  private:
    bool bRunning = false;
#ifdef _WIN32
    PROCESS_INFORMATION pi = {};
#else
    pid_t pid = -1;
#endif
};

static unsigned long ThisProcess(void)
{
#ifdef _WIN32
    return GetCurrentProcessId();
#else
    return (unsigned long)getpid();
#endif
}

static std::string TempName(unsigned long nProcess, const char *rest)
{
    return std::string(SETTINGS_FILE ".") + std::to_string(nProcess) + rest;
}

// The ways the clean-up tells a plain file of its folder from a link: on
// Windows the calls of Vista and later, and those of XP.
#ifdef _WIN32
static const bool kXpFileCalls[] = { false, true };
#else
static const bool kXpFileCalls[] = { false };
#endif

static void UseFileCalls(bool bXp)
{
#ifdef _WIN32
    UseXpFileCalls(bXp);
#else
    (void)bXp;
#endif
}

static const char *FileCallsName(bool bXp)
{
    return bXp ? "XP's calls: " : "";
}

// Before it saves, the game removes what saves of processes that are gone
// left behind, under the old names and the new, once it is old and holds
// what a save writes; nothing else.
TEST_F(SettingsFile, SavingRemovesOldLeftoversOfGoneProcessesOnly)
{
    OtherProcess live, gone;
    ASSERT_TRUE(live.Running());
    ASSERT_TRUE(gone.Running());
    const unsigned long nLive = live.Number(), nGone = gone.Number();
    gone.Stop();
    const std::string cut = "half a fi";
    struct LeftoverCase {
        std::string name, bytes;
        long nAge;   // seconds since it was last written
        bool bRemoved;
    };
    // clang-format off
    const LeftoverCase cases[] = {
        { TempName(nGone, "-1.tmp"), cut, HOURS, true },                // as earlier versions named it
        { TempName(nGone, "-123456-7.tmp"), cut, HOURS, true },         // as this one names it
        { TempName(nGone, "-11-1.tmp"), kDefaultFile, HOURS, true },    // whole, not yet in place
        { TempName(nGone, "-12-1.tmp"), "", 6 * MINUTES, true },        // cut off before its first byte
        { TempName(nGone, "-13-1.tmp"), "Ann\r\nBob\r", 30 * 24 * HOURS, true },   // between CR and LF
        // Young: it may be the new file of a live save in another Wine
        // prefix, whose processes look gone from here.
        { TempName(nGone, "-14-1.tmp"), cut, 4 * MINUTES, false },
        { TempName(nGone, "-15-1.tmp"), cut, 0, false },
        { TempName(nGone, "-16-1.tmp"), cut, -HOURS, false },           // written in the future
        // Not what a save writes.
        { TempName(nGone, "-17-1.tmp"), "%PDF-1.4\n%\xE2\xE3\xCF\xD3\n1 0 obj", HOURS, false },
        { TempName(nGone, "-18-1.tmp"), std::string(200, 'a'), HOURS, false },
        { TempName(nGone, "-19-1.tmp"), kDefaultFile + "\r\nninth line", HOURS, false },
        { TempName(nGone, "-20-1.tmp"), "Ann\r\nB\tb\r\n", HOURS, false },
        { TempName(nGone, "-21-1.tmp"), std::string("Ann\0\r\n", 6), HOURS, false },
        { TempName(nGone, "-22-1.tmp"), "Ann\nBob\n", HOURS, false },    // bare line feeds
        { TempName(nLive, "-1.tmp"), cut, HOURS, false },               // another copy of the game, saving
        { TempName(nLive, "-99-2.tmp"), cut, HOURS, false },
        { TempName(ThisProcess(), "-42-3.tmp"), cut, HOURS, false },    // this process's number, never its own
        { TempName(nGone, ".tmp"), cut, HOURS, false },                 // not a name a save gives
        { TempName(nGone, "-1-2-3.tmp"), cut, HOURS, false },
        { TempName(nGone, "-x.tmp"), cut, HOURS, false },
        { TempName(nGone, "-1.tmp.bak"), cut, HOURS, false },
        { "vessar." + std::to_string(nGone) + "-1.tmp", cut, HOURS, false },
        { "vessar.ini.tmp", cut, HOURS, false },
    };
    // clang-format on
    const std::string folder = TempName(nGone, "-2.tmp");   // a folder is never a leftover
    MakeDir(folder.c_str());
    ASSERT_TRUE(SetFileAge(folder, HOURS));
    for (bool bXp : kXpFileCalls) {
        UseFileCalls(bXp);
        for (const LeftoverCase &c : cases) {
            ASSERT_TRUE(WriteFileBytes(c.name, c.bytes)) << c.name;
            ASSERT_TRUE(SetFileAge(c.name, c.nAge)) << c.name;
        }
        ASSERT_TRUE(SaveAsAnn(3, 2, 1));
        EXPECT_EQ(FileBytes(SETTINGS_FILE),
                  ToCp1251(u8"Гурвон\r\nМелитак\r\nТарвиль\r\nAnn\r\n1\r\n3\r\n2\r\n1"));
        for (const LeftoverCase &c : cases)
            EXPECT_EQ(FileExists(c.name), !c.bRemoved)
                << FileCallsName(bXp) << c.name << ", " << c.nAge << " s old";
        EXPECT_TRUE(FileExists(folder));
    }
    UseFileCalls(false);
}

// A leftover's name can be a link: one that came in a zip of the game, or
// that anyone who can write into the game folder made. Neither the link
// nor what it leads to is deleted; the game's own leftovers still are.
struct LinkCase {
    const char *what;
    std::string link;     // its name in the game folder
    std::string target;   // the file it leads to
};

#ifdef _WIN32
// Under Wine: the folders links_setup.sh made, with Unix links in "game".
// Their names hold process numbers no process of Wine has.
#define GONE_PROCESS 4000000001UL

static std::string LinksPath(const char *name)
{
    std::string path = std::string("Z:" LINKS_DIR "/") + name;
    for (char &c : path)
        c = c == '/' ? '\\' : c;
    return path;
}

static std::vector<LinkCase> FixtureLinks(void)
{
    return {
        { "a link to a document outside", TempName(GONE_PROCESS, "-1-1.tmp"),
          LinksPath("outside/letter.txt") },
        { "a link to another game folder's vessar.ini", TempName(GONE_PROCESS + 1, "-1.tmp"),
          LinksPath("other/vessar.ini") },
        { "a link unpacked from a zip", TempName(GONE_PROCESS + 2, "-7-1.tmp"),
          LinksPath("outside/notes.txt") },
        { "a second name of a file outside", TempName(GONE_PROCESS + 3, "-1-1.tmp"),
          LinksPath("outside/second.txt") },
    };
}
#else
// Natively: links made here, to files in two folders beside the game's.
static std::vector<LinkCase> MakeLinks(unsigned long nGone, const ScratchFolder &outside,
                                       const ScratchFolder &other)
{
    const std::string letter = outside.Path() + "/letter.txt";
    const std::string second = outside.Path() + "/second.txt";
    const std::string otherFile = other.Path() + "/vessar.ini";
    WriteFileBytes(letter, ToCp1251(u8"Купить хлеб и молоко"));
    WriteFileBytes(second, "Ann\r\nBob");
    WriteFileBytes(otherFile, ToCp1251(u8"Гурвон\r\nМелитак\r\nТарвиль\r\nИгрок\r\n1\r\n900\r\n"
                                       u8"450\r\n450"));
    std::vector<LinkCase> links = {
        { "a link to a document outside", TempName(nGone, "-1-1.tmp"), letter },
        { "a link to another game folder's vessar.ini", TempName(nGone, "-2-1.tmp"), otherFile },
        { "a second name of a file outside", TempName(nGone, "-3-1.tmp"), second },
    };
    const std::string relative =
        "../" + other.Path().substr(other.Path().rfind('/') + 1) + "/vessar.ini";
    EXPECT_EQ(symlink(letter.c_str(), links[0].link.c_str()), 0);
    EXPECT_EQ(symlink(relative.c_str(), links[1].link.c_str()), 0);
    EXPECT_EQ(link(second.c_str(), links[2].link.c_str()), 0);
    return links;
}
#endif

TEST_F(SettingsFile, SavingNeverDeletesThroughALink)
{
#ifdef _WIN32
    const unsigned long nGone = GONE_PROCESS;
    const std::string game = LinksPath("game");
    ASSERT_EQ(chdir(game.c_str()), 0) << game << " (made by links_setup.sh)";
    const std::vector<LinkCase> links = FixtureLinks();
#else
    OtherProcess gone;
    ASSERT_TRUE(gone.Running());
    const unsigned long nGone = gone.Number();
    gone.Stop();
    ScratchFolder outside, other;
    const std::vector<LinkCase> links = MakeLinks(nGone, outside, other);
#endif
    std::vector<std::string> before;
    for (const LinkCase &c : links) {
        before.push_back(FileBytes(c.target));
        // Old enough, and what a save writes: only the link saves them.
        ASSERT_TRUE(SetFileAge(c.target, HOURS)) << c.target;
    }
    const std::string own = TempName(nGone, "-9-1.tmp");
    for (bool bXp : kXpFileCalls) {
        UseFileCalls(bXp);
        ASSERT_TRUE(WriteFileBytes(own, "half a fi"));
        ASSERT_TRUE(SetFileAge(own, HOURS));
        ASSERT_TRUE(SaveAsAnn(3, 2, 1)) << FileCallsName(bXp);
        const std::string entries = Joined(FolderEntries());
        for (size_t i = 0; i < links.size(); i++) {
            EXPECT_NE(before[i], "<missing>") << links[i].target;
            EXPECT_EQ(FileBytes(links[i].target), before[i])
                << FileCallsName(bXp) << links[i].what << ": " << links[i].target;
            EXPECT_TRUE(entries.find(links[i].link) != std::string::npos)
                << FileCallsName(bXp) << links[i].what << ": the link " << links[i].link
                << " is gone";
        }
        EXPECT_FALSE(FileExists(own)) << FileCallsName(bXp) << "the game's own leftover stays";
        EXPECT_EQ(FileBytes(SETTINGS_FILE),
                  ToCp1251(u8"Гурвон\r\nМелитак\r\nТарвиль\r\nAnn\r\n1\r\n3\r\n2\r\n1"));
        remove(SETTINGS_FILE);
    }
    UseFileCalls(false);
#ifdef _WIN32
    ASSERT_EQ(chdir(dir.c_str()), 0);
#endif
}

// Process numbers are reused: an earlier program that had this process's
// number and was cut off may have left its files under every name this
// run's first saves would take under the old naming. A read-only leftover
// or a folder in the way does not stop the save either.
TEST_F(SettingsFile, LeftoverTemporaryFilesDoNotBlockSaving)
{
    const int kLeftovers = 200;
    ASSERT_TRUE(WriteFileBytes(SETTINGS_FILE, kDefaultFile));
    for (int n = 1; n <= kLeftovers; n++)
        ASSERT_TRUE(WriteFileBytes(
            TempName(ThisProcess(), ("-" + std::to_string(n) + ".tmp").c_str()), "half a fi"));
    MakeDir("vessar.ini.tmp");
    OtherProcess live;
    ASSERT_TRUE(live.Running());
    const std::string readOnly = TempName(live.Number(), "-1.tmp");
    ASSERT_TRUE(WriteFileBytes(readOnly, "half a fi"));
#ifdef _WIN32
    ASSERT_TRUE(SetFileAttributesA(readOnly.c_str(), FILE_ATTRIBUTE_READONLY));
#else
    ASSERT_EQ(chmod(readOnly.c_str(), 0444), 0);
#endif
    for (int save = 1; save <= 3; save++) {
        ASSERT_TRUE(SaveAsAnn(3, 2, save)) << "save " << save;
        EXPECT_EQ(FileBytes(SETTINGS_FILE),
                  ToCp1251(u8"Гурвон\r\nМелитак\r\nТарвиль\r\nAnn\r\n1\r\n3\r\n2\r\n") +
                      std::to_string(save));
    }
    EXPECT_EQ(FolderEntries().size(), (size_t)kLeftovers + 3)
        << "the leftovers of this number and of the live process stay, and nothing is added";
#ifdef _WIN32
    SetFileAttributesA(readOnly.c_str(), FILE_ATTRIBUTE_NORMAL);
#endif
}

// The new file goes in place first, then the clean-up removes what saves
// that were cut off left, LEFTOVERS_PER_SAVE of them at most: at the
// session's end the system may end the game seconds after it asked, and
// twenty thousand leftovers took twenty seconds.
TEST_F(SettingsFile, ASaveIsInPlaceBeforeAnyLeftoverGoesAndRemovesOnlyAFewDozen)
{
    const int kLeftovers = 20000;
#ifdef _WIN32
    // Made by links_setup.sh: Wine takes more than a minute to make so many.
    std::string folder = "Z:" LEFTOVERS_DIR;
    for (char &c : folder)
        c = c == '/' ? '\\' : c;
    ASSERT_EQ(chdir(folder.c_str()), 0) << folder << " (made by links_setup.sh)";
    remove(SETTINGS_FILE);
#else
    OtherProcess gone;
    ASSERT_TRUE(gone.Running());
    gone.Stop();
    for (int n = 1; n <= kLeftovers; n++) {
        std::string name = TempName(gone.Number(), ("-" + std::to_string(n) + "-1.tmp").c_str());
        ASSERT_TRUE(WriteFileBytes(name, "Ann\r\nBo"));
        ASSERT_TRUE(SetFileAge(name, HOURS));
    }
#endif
    size_t nLeft = FolderEntries().size();
    ASSERT_GE(nLeft, (size_t)kLeftovers - 20 * LEFTOVERS_PER_SAVE) << "the leftovers were not made";
    for (bool bXp : kXpFileCalls) {
        UseFileCalls(bXp);
        const bool bHadFile = FileExists(SETTINGS_FILE);
        FolderChanges changes;
        ASSERT_TRUE(changes.Watching());
        ASSERT_TRUE(SaveAsAnn(3, 2, 1)) << FileCallsName(bXp);
        const std::vector<std::string> seen = changes.Collect();
        EXPECT_EQ(FileBytes(SETTINGS_FILE),
                  ToCp1251(u8"Гурвон\r\nМелитак\r\nТарвиль\r\nAnn\r\n1\r\n3\r\n2\r\n1"));
        size_t nInPlace = seen.size(), nFirstRemoved = seen.size(), nRemoved = 0;
        for (size_t i = 0; i < seen.size(); i++) {
            if (seen[i] == ">" SETTINGS_FILE && nInPlace == seen.size())
                nInPlace = i;
            if (seen[i][0] == '-') {
                nRemoved++;
                nFirstRemoved = nFirstRemoved < i ? nFirstRemoved : i;
            }
            EXPECT_NE(seen[i], "!") << FileCallsName(bXp) << "changes were lost";
        }
        EXPECT_LT(nInPlace, seen.size()) << FileCallsName(bXp) << "vessar.ini was not put in place";
        EXPECT_LT(nInPlace, nFirstRemoved)
            << FileCallsName(bXp) << "a leftover went before the file was in place: "
            << (nFirstRemoved < seen.size() ? seen[nFirstRemoved] : "");
        EXPECT_EQ(nRemoved, (size_t)LEFTOVERS_PER_SAVE) << FileCallsName(bXp);
        size_t nNow = FolderEntries().size();
        EXPECT_EQ(nNow + nRemoved, nLeft + (bHadFile ? 0 : 1))
            << FileCallsName(bXp) << "the folder holds the leftovers but those removed";
        nLeft = nNow;
    }
    UseFileCalls(false);
#ifdef _WIN32
    ASSERT_EQ(chdir(dir.c_str()), 0);
#endif
}

// The game notes its folder at start-up. Under Wine the current folder is
// only a path: the folder renamed while the game runs and another one (a
// link, say) put under its name, the settings' names lead into that other
// folder. A save there fails and writes and deletes nothing. Here the other
// folder is made the current one, as a link under the old name makes it.
TEST_F(SettingsFile, ASaveGoesIntoTheNotedFolderOrNowhere)
{
    OtherProcess gone;
    ASSERT_TRUE(gone.Running());
    gone.Stop();
    const std::string leftover = TempName(gone.Number(), "-1-1.tmp");
    MakeDir("other");
    ASSERT_TRUE(WriteFileBytes("other/" SETTINGS_FILE, kDefaultFile));
    ASSERT_TRUE(WriteFileBytes("other/" + leftover, "Ann\r\nBo"));
    ASSERT_TRUE(SetFileAge("other/" + leftover, HOURS));
    for (bool bXp : kXpFileCalls) {
        UseFileCalls(bXp);
        const std::string game = bXp ? "game-xp" : "game";
        MakeDir(game.c_str());
        ASSERT_TRUE(WriteFileBytes(game + "/" + leftover, "Ann\r\nBo"));
        ASSERT_TRUE(SetFileAge(game + "/" + leftover, HOURS));
        ASSERT_EQ(chdir(game.c_str()), 0);
        ASSERT_TRUE(NoteSettingsFolder());
        ASSERT_EQ(chdir("../other"), 0);
        EXPECT_FALSE(SaveAsAnn(3, 2, 1)) << FileCallsName(bXp) << "saved into another folder";
        EXPECT_EQ(Joined(FolderEntries()), Joined({ SETTINGS_FILE, leftover }))
            << FileCallsName(bXp) << "the other folder's files changed";
        EXPECT_EQ(FileBytes(SETTINGS_FILE), kDefaultFile) << FileCallsName(bXp);

        ASSERT_EQ(chdir(("../" + game).c_str()), 0);
        EXPECT_EQ(Joined(FolderEntries()), leftover) << FileCallsName(bXp) << "written at home";
        EXPECT_TRUE(SaveAsAnn(3, 2, 1)) << FileCallsName(bXp) << "back in its folder";
        EXPECT_EQ(Joined(FolderEntries()), SETTINGS_FILE) << FileCallsName(bXp);
        ForgetSettingsFolder();
        ASSERT_EQ(chdir(".."), 0);
    }
    UseFileCalls(false);
}
