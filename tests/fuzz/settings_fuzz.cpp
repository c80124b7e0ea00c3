// libFuzzer target of the settings file. Each input is written as
// vessar.ini in a scratch folder and loaded; the records must hold what an
// independent reading of the bytes finds (every name NUL-terminated within
// its 16 bytes, each name and number taken from its own line). They are
// then saved, the saved bytes must be what an independent formatter writes
// (which leaves out of the names the control characters, bytes 1 to 31),
// and the saved file must load back to those records.
#include <stdint.h>
#include <stdio.h>
#include <stdlib.h>
#include <string.h>
#include <unistd.h>
#include <string>
#include "storage/settings.h"
#include "tests/common/scratch_folder.h"
#include "tests/common/test_files.h"

static ScratchFolder *pScratch;   // removed at exit with what is in it
static std::string szScratch;
static std::string szStartDir;

static void Fail(const char *what, const std::string &detail = "")
{
    fprintf(stderr, "settings_fuzz: %s %s\n", what, detail.c_str());
    abort();
}

// What the file should give, read from the bytes by this target's own rules:
// a name line ends at LF; CRs are not part of a name; the first 15 other
// characters are kept and the rest of the line dropped; a line that would
// start at the end of the file leaves that seat and the later ones alone.
// Numbers read as "%d" does, held at the 32-bit limits; the first that does
// not read leaves itself and the later ones alone.
struct Expected {
    std::string names[5];
    int64_t numbers[4];
};

static bool IsBlank(unsigned char c)
{
    return c == ' ' || c == '\t' || c == '\n' || c == '\v' || c == '\f' || c == '\r';
}

static size_t ReadName(const uint8_t *p, size_t size, size_t pos, std::string *name)
{
    name->clear();
    while (pos < size && p[pos] != '\n') {
        if (p[pos] != '\r' && name->size() < 15)
            *name += (char)p[pos];
        pos++;
    }
    if (pos < size)
        pos++;                       // the line feed
    size_t nul = name->find('\0');   // a NUL inside a line ends the name there
    if (nul != std::string::npos)
        name->resize(nul);
    return pos;
}

static bool ReadNumber(const uint8_t *p, size_t size, size_t *pos, int64_t *value)
{
    size_t i = *pos;
    while (i < size && IsBlank(p[i]))
        i++;
    bool bMinus = false;
    if (i < size && (p[i] == '-' || p[i] == '+'))
        bMinus = p[i++] == '-';
    if (i >= size || p[i] < '0' || p[i] > '9')
        return false;
    int64_t v = 0;
    while (i < size && p[i] >= '0' && p[i] <= '9') {
        if (v <= 4000000000LL)
            v = v * 10 + (p[i] - '0');
        i++;
    }
    v = bMinus ? -v : v;
    *value = v > INT32_MAX ? INT32_MAX : v < INT32_MIN ? INT32_MIN : v;
    *pos = i;
    return true;
}

static Expected ReadIndependently(const uint8_t *p, size_t size, const SETTINGS &start,
                                  const STATISTICS &startStats)
{
    Expected e;
    for (int seat = 1; seat <= 4; seat++)
        e.names[seat] = start.szNames[seat];
    e.numbers[0] = start.nCloak;
    e.numbers[1] = startStats.nGames;
    e.numbers[2] = startStats.nWins;
    e.numbers[3] = startStats.nLosses;
    size_t pos = 0;
    for (int seat = 1; seat <= 4 && pos < size; seat++)
        pos = ReadName(p, size, pos, &e.names[seat]);
    for (int i = 0; i < 4; i++)
        if (!ReadNumber(p, size, &pos, &e.numbers[i]))
            break;
    return e;
}

static std::string Decimal(int64_t v)
{
    std::string digits;
    bool bMinus = v < 0;
    uint64_t m = bMinus ? (uint64_t)(-(v + 1)) + 1 : (uint64_t)v;
    do {
        digits.insert(digits.begin(), (char)('0' + m % 10));
        m /= 10;
    } while (m != 0);
    return bMinus ? "-" + digits : digits;
}

// What a save keeps of the records: the names without bytes 1 to 31.
static Expected AsSaved(const Expected &e)
{
    Expected saved = e;
    for (int seat = 1; seat <= 4; seat++) {
        saved.names[seat].clear();
        for (char c : e.names[seat])
            if ((unsigned char)c >= 0x20)
                saved.names[seat] += c;
    }
    return saved;
}

static std::string FormatIndependently(const Expected &e)
{
    std::string out;
    for (int seat = 1; seat <= 4; seat++)
        out += e.names[seat] + "\r\n";
    for (int i = 0; i < 4; i++)
        out += Decimal(e.numbers[i]) + (i < 3 ? "\r\n" : "");
    return out;
}

static void CheckRecords(const SETTINGS &s, const STATISTICS &st, const Expected &e,
                         const char *when)
{
    for (int seat = 1; seat <= 4; seat++) {
        size_t len = strnlen(s.szNames[seat], NAME_SIZE);
        if (len >= NAME_SIZE)
            Fail(when, "a name without its NUL");
        if (std::string(s.szNames[seat], len) != e.names[seat])
            Fail(when, "name " + std::to_string(seat) + " is \"" +
                           std::string(s.szNames[seat], len) + "\", not \"" + e.names[seat] + "\"");
    }
    const int64_t got[4] = { s.nCloak, st.nGames, st.nWins, st.nLosses };
    for (int i = 0; i < 4; i++)
        if (got[i] != e.numbers[i])
            Fail(when, "number " + std::to_string(i + 1) + " is " + Decimal(got[i]) + ", not " +
                           Decimal(e.numbers[i]));
}

static void RemoveScratch(void)
{
    delete pScratch;
    pScratch = NULL;
}

// A folder in memory where there is one: every save is flushed to disk.
extern "C" int LLVMFuzzerInitialize(int *, char ***)
{
    char cwd[4096];
    pScratch = new ScratchFolder("vessar-fuzz-", "/dev/shm");
    if (pScratch->Path().empty()) {
        delete pScratch;
        pScratch = new ScratchFolder("vessar-fuzz-");
    }
    if (pScratch->Path().empty() || getcwd(cwd, sizeof cwd) == NULL)
        Fail("no scratch folder");
    szScratch = pScratch->Path();
    szStartDir = cwd;
    atexit(RemoveScratch);
    return 0;
}

static void CheckOneFile(const uint8_t *data, size_t size);

// The settings file is opened by its bare name: each input is handled in the
// scratch folder, and the fuzzer's own paths stay relative to where it started.
extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    if (chdir(szScratch.c_str()) != 0)
        Fail("cannot enter the scratch folder");
    CheckOneFile(data, size);
    if (chdir(szStartDir.c_str()) != 0)
        Fail("cannot go back to the starting folder");
    return 0;
}

static void CheckOneFile(const uint8_t *data, size_t size)
{
    FILE *f = fopen(SETTINGS_FILE, "wb");
    if (f == NULL || fwrite(data, 1, size, f) != size || fclose(f) != 0)
        Fail("cannot write the input");

    SETTINGS s = DefaultSettings;
    STATISTICS st = { 0, 0, 0 };
    Expected e = ReadIndependently(data, size, s, st);
    if (LoadSettings(s, st) != SETTINGS_READ)
        Fail("the file was not read");
    CheckRecords(s, st, e, "after loading:");

    if (!SaveSettings(s, st))
        Fail("the save failed");
    std::string saved = FileBytes(SETTINGS_FILE);
    Expected kept = AsSaved(e);
    if (saved != FormatIndependently(kept))
        Fail("saved bytes differ:", saved);

    SETTINGS again = DefaultSettings;
    STATISTICS againStats = { 7, 7, 7 };
    again.nCloak = 7;
    LoadSettings(again, againStats);
    CheckRecords(again, againStats, kept, "after loading the saved file:");
}
