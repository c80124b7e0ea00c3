// Saving from other processes: a save killed at random moments, and two
// programs saving at once. Afterwards the file always holds exactly one of
// the contents that were written, whole, and the next start reads it.
#include <signal.h>
#include <stdio.h>
#include <string.h>
#include <sys/wait.h>
#include <unistd.h>
#include <random>
#include "storage/settings.h"
#include "tests/common/scratch_dir.h"
#include "tests/common/test_files.h"
#include "tests/storage/file_age.h"
#include "tests/storage/folder_entries.h"

namespace {

typedef ScratchDir SaveProcesses;

// Save k of writer w: names and numbers of lengths that differ from one
// save and one writer to the next, so that a file made of two shows.
void Records(int w, int k, SETTINGS *s, STATISTICS *st)
{
    *s = DefaultSettings;
    for (int seat = 1; seat <= 4; seat++) {
        int length = (w * 7 + k * 3 + seat * 5) % 16;
        memset(s->szNames[seat], 0, NAME_SIZE);
        memset(s->szNames[seat], 'a' + w, (size_t)length);
    }
    s->nCloak = w;
    st->nGames = k;
    st->nWins = (w * 1000003 + k) % 100000;
    st->nLosses = -(k % (w + 2)) * 123456789;
}

// The bytes that save writes, put together here on their own.
std::string Bytes(int w, int k)
{
    SETTINGS s;
    STATISTICS st;
    Records(w, k, &s, &st);
    char text[256];
    snprintf(text, sizeof text, "%s\r\n%s\r\n%s\r\n%s\r\n%d\r\n%d\r\n%d\r\n%d", s.szNames[1],
             s.szNames[2], s.szNames[3], s.szNames[4], (int)s.nCloak, (int)st.nGames, (int)st.nWins,
             (int)st.nLosses);
    return text;
}

// Which save the file holds, as the next start reads it: the writer from the
// back number, the save from the games. Fails the test unless the file is
// exactly that save's bytes and loads to its records.
void ExpectOneWholeSave(const std::string &bytes, int *pWriter, int *pSave)
{
    SETTINGS s = DefaultSettings;
    STATISTICS st = { -1, -1, -1 };
    ASSERT_EQ(LoadSettings(s, st), SETTINGS_READ);
    *pWriter = s.nCloak;
    *pSave = st.nGames;
    ASSERT_EQ(bytes, Bytes(s.nCloak, st.nGames)) << "not one whole save";
    SETTINGS want;
    STATISTICS wantStats;
    Records(s.nCloak, st.nGames, &want, &wantStats);
    for (int seat = 1; seat <= 4; seat++)
        EXPECT_STREQ(s.szNames[seat], want.szNames[seat]);
    EXPECT_EQ(st.nWins, wantStats.nWins);
    EXPECT_EQ(st.nLosses, wantStats.nLosses);
}

// Saves 1, 2, 3, ... until killed; says on the pipe when save 1 is on disk.
[[noreturn]] void SaveUntilKilled(int w, int fdReady)
{
    for (int k = 1;; k++) {
        SETTINGS s;
        STATISTICS st;
        Records(w, k, &s, &st);
        if (!SaveSettings(s, st))
            _exit(2);
        if (k == 1) {
            char c = 1;
            if (write(fdReady, &c, 1) != 1)
                _exit(3);
            close(fdReady);
        }
    }
}

TEST_F(SaveProcesses, SaveKilledAtAnyMomentLeavesTheOldOrTheNewFile)
{
    const int kTrials = 300;
    std::mt19937 random(20240601);
    std::uniform_int_distribution<int> pause(0, 1500);   // microseconds: a few saves long
    int nLastSave = 0, nTrialsPastSaveOne = 0;
    size_t nMostLeftovers = 0;
    for (int trial = 0; trial < kTrials; trial++) {
        int ready[2];
        ASSERT_EQ(pipe(ready), 0);
        pid_t child = fork();
        ASSERT_GE(child, 0);
        if (child == 0) {
            close(ready[0]);
            SaveUntilKilled(1, ready[1]);
        }
        close(ready[1]);
        char c = 0;
        bool bStarted = read(ready[0], &c, 1) == 1;
        close(ready[0]);
        usleep((useconds_t)pause(random));
        kill(child, SIGKILL);
        int status = 0;
        ASSERT_EQ(waitpid(child, &status, 0), child);
        ASSERT_TRUE(bStarted) << "the child's first save failed, status " << status;
        ASSERT_TRUE(WIFSIGNALED(status)) << "the child stopped by itself, status " << status;

        int w = 0, k = 0;
        ExpectOneWholeSave(FileBytes(SETTINGS_FILE), &w, &k);
        if (HasFatalFailure())
            return;
        EXPECT_EQ(w, 1) << "trial " << trial;
        EXPECT_GE(k, 1) << "trial " << trial << ": older than the save that was complete";
        nLastSave = k > nLastSave ? k : nLastSave;
        nTrialsPastSaveOne += k > 1;
        // Each child's first save removes what the killed one before it left,
        // which is made to look as old as a true leftover: a save leaves a
        // young one alone.
        size_t nLeftovers = FolderEntries().size() - 1;
        EXPECT_LE(nLeftovers, 1u) << "trial " << trial << ": " << Joined(FolderEntries());
        nMostLeftovers = nLeftovers > nMostLeftovers ? nLeftovers : nMostLeftovers;
        for (const std::string &name : FolderEntries())
            ASSERT_TRUE(name == SETTINGS_FILE || SetFileAge(name, HOURS)) << name;
    }
    printf("%d kills during saves: every file whole; %d after save 1, up to save %d; at most %zu "
           "temporary file left, %zu at the end\n",
           kTrials, nTrialsPastSaveOne, nLastSave, nMostLeftovers, FolderEntries().size() - 1);
}

TEST_F(SaveProcesses, TwoProgramsSavingAtOnceLeaveOneWholeFile)
{
    const int kTrials = 200, kSaves = 5;
    int nWon[3] = { 0, 0, 0 };
    for (int trial = 0; trial < kTrials; trial++) {
        int go[2];
        ASSERT_EQ(pipe(go), 0);
        pid_t children[3] = { 0, 0, 0 };
        for (int w = 1; w <= 2; w++) {
            children[w] = fork();
            ASSERT_GE(children[w], 0);
            if (children[w] == 0) {
                close(go[1]);
                char c;
                if (read(go[0], &c, 1) != 0)   // both start when the pipe closes
                    _exit(3);
                for (int k = 1; k <= kSaves; k++) {
                    SETTINGS s;
                    STATISTICS st;
                    Records(w, k, &s, &st);
                    if (!SaveSettings(s, st))
                        _exit(2);
                }
                _exit(0);
            }
        }
        close(go[0]);
        close(go[1]);
        for (int w = 1; w <= 2; w++) {
            int status = 0;
            ASSERT_EQ(waitpid(children[w], &status, 0), children[w]);
            EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0)
                << "writer " << w << " failed a save, status " << status;
        }
        int w = 0, k = 0;
        ExpectOneWholeSave(FileBytes(SETTINGS_FILE), &w, &k);
        if (HasFatalFailure())
            return;
        EXPECT_TRUE(w == 1 || w == 2) << "trial " << trial;
        EXPECT_EQ(k, kSaves) << "trial " << trial << ": the last replace is a last save";
        EXPECT_EQ(Joined(FolderEntries()), SETTINGS_FILE) << "trial " << trial;
        nWon[w == 2 ? 2 : 1]++;
    }
    printf("%d pairs of programs saving %d times at once: every file whole; last writer 1: %d, 2: "
           "%d\n",
           kTrials, kSaves, nWon[1], nWon[2]);
}

}   // namespace
