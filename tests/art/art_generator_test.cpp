// cardart itself: it redraws the committed files byte for byte, its
// contact sheet is a well-formed PNG, and it fails cleanly.
#include "tests/art/bmp_reader.h"
#include "tests/common/scratch_folder.h"
#include "tests/common/test_files.h"

#include <gtest/gtest.h>

#include <stdio.h>
#include <stdlib.h>
#include <sys/wait.h>
#include <unistd.h>

namespace {

const std::string kSource = VESSAR_SOURCE_DIR;
const std::string kCardart = CARDART_PATH;

int RunCommand(const std::string& command)
{
    int status = system((command + " >/dev/null 2>&1").c_str());
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

std::vector<std::string> ArtFiles()
{
    std::vector<std::string> v;
    for (int suit = 1; suit <= 4; suit++)
        for (int rank = 1; rank <= 9; rank++)
            v.push_back("cards/" + std::to_string(suit * 1000 + rank) + ".bmp");
    for (int n = 1; n <= 12; n++) {
        char name[32];
        snprintf(name, sizeof name, "cards/back%02d.bmp", n);
        v.push_back(name);
    }
    v.push_back("player/1-left.bmp");
    v.push_back("player/2-top.bmp");
    v.push_back("player/3-right.bmp");
    v.push_back("vessar.ico");
    return v;
}

TEST(ArtGenerator, RedrawsTheCommittedFilesByteForByte)
{
    ScratchFolder dir("cardart-test-");
    ASSERT_FALSE(dir.Path().empty());
    ASSERT_EQ(RunCommand("'" + kCardart + "' '" + dir.Path() + "' '" + dir.Path() + "/sheet.png'"),
              0);
    std::vector<std::pair<std::string, std::string>> pairs;
    for (const std::string& f : ArtFiles())
        pairs.push_back({ kSource + "/res/" + f, dir.Path() + "/" + f });
    pairs.push_back({ kSource + "/docs/contact-sheet.png", dir.Path() + "/sheet.png" });
    for (auto& p : pairs) {
        Bytes committed, drawn;
        ASSERT_TRUE(ReadFileBytes(p.first, &committed)) << p.first;
        ASSERT_TRUE(ReadFileBytes(p.second, &drawn)) << p.second;
        EXPECT_TRUE(committed == drawn)
            << p.first << " differs from what cardart draws now; run the cardart-update target";
    }
}

unsigned long Crc(const unsigned char* p, size_t n)
{
    unsigned long c = 0xFFFFFFFFul;
    for (size_t i = 0; i < n; i++) {
        c ^= p[i];
        for (int k = 0; k < 8; k++)
            c = c & 1 ? (c >> 1) ^ 0xEDB88320ul : c >> 1;
    }
    return c ^ 0xFFFFFFFFul;
}

TEST(ArtGenerator, TheContactSheetIsAWellFormedPng)
{
    Bytes f;
    ASSERT_TRUE(ReadFileBytes(kSource + "/docs/contact-sheet.png", &f));
    const unsigned char signature[8] = { 137, 'P', 'N', 'G', 13, 10, 26, 10 };
    ASSERT_GT(f.size(), 8u);
    ASSERT_TRUE(std::equal(signature, signature + 8, f.begin()));
    std::vector<std::string> types;
    size_t at = 8;
    while (at + 12 <= f.size()) {
        size_t n = Be32(f, at);
        ASSERT_LE(at + 12 + n, f.size());
        types.push_back(std::string(f.begin() + at + 4, f.begin() + at + 8));
        EXPECT_EQ(Crc(&f[at + 4], n + 4), Be32(f, at + 8 + n)) << "chunk " << types.back();
        if (types.size() == 1) {
            EXPECT_GE(Be32(f, at + 8), 900u) << "width";
            EXPECT_GE(Be32(f, at + 12), 600u) << "height";
        }
        at += 12 + n;
    }
    EXPECT_EQ(at, f.size());
    ASSERT_GE(types.size(), 4u);
    EXPECT_EQ(types.front(), "IHDR");
    EXPECT_EQ(types.back(), "IEND");
}

TEST(ArtGenerator, FailsWithAMessageOnBadArgumentsOrAnUnwritableFolder)
{
    EXPECT_EQ(RunCommand("'" + kCardart + "'"), 2);
    EXPECT_EQ(RunCommand("'" + kCardart + "' a b c"), 2);
    EXPECT_EQ(RunCommand("'" + kCardart + "' /dev/null/art"), 1);
    ScratchFolder dir("cardart-test-");
    ASSERT_FALSE(dir.Path().empty());
    EXPECT_EQ(RunCommand("'" + kCardart + "' '" + dir.Path() + "' /dev/null/sheet.png"), 1);
}

}   // namespace
