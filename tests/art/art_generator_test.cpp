// cardart itself: it redraws the committed files byte for byte and the
// contact sheet pixel for pixel, the sheet is a well-formed PNG that shows
// the committed cards, and cardart fails cleanly, keeping what it could not
// replace.
#include "tests/art/bmp_reader.h"
#include "tests/art/png_reader.h"
#include "tests/common/scratch_folder.h"
#include "tests/common/test_files.h"

#include <gtest/gtest.h>

#include <map>
#include <set>

#include <stdio.h>
#include <stdlib.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

namespace {

const std::string kSource = VESSAR_SOURCE_DIR;
const std::string kCardart = CARDART_PATH;
const int kThemeSizes[] = { 16, 32, 48, 64, 128, 256 };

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

// The sheet's compressed bytes are zlib's choice and may change with its
// version; its pixels may not.
TEST(ArtGenerator, RedrawsTheCommittedFilesByteForByte)
{
    ScratchFolder dir("cardart-test-");
    ASSERT_FALSE(dir.Path().empty());
    ASSERT_EQ(RunCommand("'" + kCardart + "' '" + dir.Path() + "' '" + dir.Path() + "/sheet.png'"),
              0);
    for (const std::string& f : ArtFiles()) {
        Bytes committed, drawn;
        ASSERT_TRUE(ReadFileBytes(kSource + "/res/" + f, &committed)) << f;
        ASSERT_TRUE(ReadFileBytes(dir.Path() + "/" + f, &drawn)) << f;
        EXPECT_TRUE(committed == drawn)
            << "res/" << f << " differs from what cardart draws now; run the cardart-update target";
    }
    Bytes committed, drawn;
    ASSERT_TRUE(ReadFileBytes(kSource + "/docs/contact-sheet.png", &committed));
    ASSERT_TRUE(ReadFileBytes(dir.Path() + "/sheet.png", &drawn));
    Png old, now;
    ASSERT_EQ(ParsePng(committed, &old), "");
    ASSERT_EQ(ParsePng(drawn, &now), "");
    EXPECT_EQ(old.width, now.width);
    EXPECT_EQ(old.height, now.height);
    EXPECT_TRUE(old.pixels == now.pixels)
        << "docs/contact-sheet.png differs from what cardart draws now; run the cardart-update "
           "target";
    for (int size : kThemeSizes) {
        std::string f = "icons/vessarina-" + std::to_string(size) + ".png";
        SCOPED_TRACE(f);
        ASSERT_TRUE(ReadFileBytes(kSource + "/res/" + f, &committed));
        ASSERT_TRUE(ReadFileBytes(dir.Path() + "/" + f, &drawn));
        ASSERT_EQ(ParsePng(committed, &old), "");
        ASSERT_EQ(ParsePng(drawn, &now), "");
        EXPECT_TRUE(old.width == now.width && old.height == now.height && old.pixels == now.pixels)
            << "res/" << f << " differs from what cardart draws now; run the cardart-update target";
    }
}

// The desktop's icons: a PNG at each size of the icon theme, transparent
// where the icon is, the same pixels as the program's .ico at the sizes
// both have, and each drawn for its size: a larger one is not a smaller
// one blown up.
TEST(ArtGenerator, TheThemeIconsAreTheProgramIconDrawnAtEachSize)
{
    const Rgb clear = { 255, 0, 255 };   // the PNG's transparent colour
    Bytes ico;
    ASSERT_TRUE(ReadFileBytes(kSource + "/res/vessar.ico", &ico));
    ASSERT_GE(ico.size(), 6u);
    std::map<int, Png> pngs;
    for (int size : kThemeSizes) {
        SCOPED_TRACE(size);
        Bytes f;
        ASSERT_TRUE(
            ReadFileBytes(kSource + "/res/icons/vessarina-" + std::to_string(size) + ".png", &f));
        Png& png = pngs[size];
        ASSERT_EQ(ParsePng(f, &png), "");
        EXPECT_EQ(png.chunks, std::vector<std::string>({ "IHDR", "PLTE", "tRNS", "IDAT", "IEND" }));
        ASSERT_EQ(png.width, size);
        ASSERT_EQ(png.height, size);
        EXPECT_TRUE(png.At(size - 1, 0) == clear) << "the top right corner is not transparent";
        int white = 0, red = 0;
        for (const Rgb& c : png.pixels) {
            white += c == Rgb({ 255, 255, 255 });
            red += c == Rgb({ 255, 0, 0 });
        }
        EXPECT_GT(white, size * size / 5) << "no white cards";
        EXPECT_GT(red, 0) << "no red heart";
    }
    int images = (int)Le16(ico, 4);
    std::set<int> inIco;
    for (int i = 0; i < images; i++) {
        size_t e = 6 + 16 * i;
        int size = ico[e] ? ico[e] : 256;
        SCOPED_TRACE(size);
        inIco.insert(size);
        ASSERT_EQ(pngs.count(size), 1u) << "an icon size that the theme has not";
        const Png& png = pngs[size];
        size_t at = Le32(ico, e + 12), palette = at + 40;
        size_t colourRow = (size_t)size / 2, maskRow = ((size_t)size + 31) / 32 * 4;
        size_t colour = palette + 64, mask = colour + colourRow * size;
        ASSERT_LE(mask + maskRow * size, ico.size());
        int wrong = 0;
        for (int y = 0; y < size; y++)
            for (int x = 0; x < size; x++) {
                size_t row = size - 1 - y;   // bottom-up
                bool transparent = (ico[mask + maskRow * row + x / 8] >> (7 - x % 8)) & 1;
                int index = (ico[colour + colourRow * row + x / 2] >> (x % 2 ? 0 : 4)) & 15;
                Rgb c = { ico[palette + 4 * index + 2], ico[palette + 4 * index + 1],
                          ico[palette + 4 * index] };
                if (!(png.At(x, y) == (transparent ? clear : c)))
                    wrong++;
            }
        EXPECT_EQ(wrong, 0) << "the .ico's image differs from the theme's PNG";
    }
    EXPECT_EQ(inIco, (std::set<int>{ 16, 32, 48, 256 }));
    // Each larger size against the 32-pixel design, every pixel taken from
    // its nearest: the 32 pixels scaled up would match throughout.
    const Png& design = pngs[32];
    for (int size : kThemeSizes) {
        if (size <= 32)
            continue;
        const Png& big = pngs[size];
        int differ = 0;
        for (int y = 0; y < size; y++)
            for (int x = 0; x < size; x++)
                if (!(big.At(x, y) == design.At(x * 32 / size, y * 32 / size)))
                    differ++;
        EXPECT_GT(differ, size * size / 100) << "the " << size << "-pixel icon is the 32 scaled up";
    }
}

TEST(ArtGenerator, TheContactSheetIsAWellFormedPng)
{
    Bytes f;
    ASSERT_TRUE(ReadFileBytes(kSource + "/docs/contact-sheet.png", &f));
    Png png;
    ASSERT_EQ(ParsePng(f, &png), "");
    EXPECT_GE(png.width, 900);
    EXPECT_GE(png.height, 600);
    EXPECT_EQ(png.chunks, std::vector<std::string>({ "IHDR", "PLTE", "IDAT", "IEND" }));
}

// Each face and back lies on the sheet at its place in the grid, in the
// colours of its committed file.
TEST(ArtGenerator, TheContactSheetShowsTheCommittedCards)
{
    Bytes f;
    ASSERT_TRUE(ReadFileBytes(kSource + "/docs/contact-sheet.png", &f));
    Png sheet;
    ASSERT_EQ(ParsePng(f, &sheet), "");
    struct Place {
        std::string file;
        int x, y;
    };
    std::vector<Place> places;
    for (int suit = 1; suit <= 4; suit++)
        for (int rank = 1; rank <= 9; rank++)
            places.push_back({ "cards/" + std::to_string(suit * 1000 + rank) + ".bmp",
                               12 + 79 * (rank - 1), 12 + 106 * (suit - 1) });
    for (int n = 1; n <= 12; n++) {
        char name[32];
        snprintf(name, sizeof name, "cards/back%02d.bmp", n);
        places.push_back({ name, 12 + 79 * (n - 1), 12 + 106 * 4 });
    }
    for (const Place& p : places) {
        Bytes file;
        Bmp bmp;
        ASSERT_TRUE(ReadFileBytes(kSource + "/res/" + p.file, &file)) << p.file;
        ASSERT_EQ(ParseBmp(file, &bmp), "") << p.file;
        ASSERT_LE(p.x + bmp.width, sheet.width) << p.file;
        ASSERT_LE(p.y + bmp.height, sheet.height) << p.file;
        int wrong = 0;
        for (int y = 0; y < bmp.height; y++)
            for (int x = 0; x < bmp.width; x++)
                if (!(sheet.At(p.x + x, p.y + y) == bmp.ColourAt(x, y)))
                    wrong++;
        EXPECT_EQ(wrong, 0) << p.file << " is not on the sheet at (" << p.x << ", " << p.y << ")";
    }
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

// Each file is written beside its place and renamed there: when the new
// file cannot be written (here its temporary name is taken by a folder),
// the old one stays as it was and cardart says it failed.
TEST(ArtGenerator, AFileThatCannotBeWrittenKeepsItsOldContents)
{
    ScratchFolder dir("cardart-test-");
    ASSERT_FALSE(dir.Path().empty());
    const std::string icon = dir.Path() + "/vessar.ico";
    ASSERT_EQ(RunCommand("'" + kCardart + "' '" + dir.Path() + "'"), 0);
    FILE* f = fopen(icon.c_str(), "wb");
    ASSERT_TRUE(f != NULL);
    fputs("the old icon", f);
    fclose(f);
    ASSERT_EQ(mkdir((icon + ".tmp").c_str(), 0777), 0);
    EXPECT_EQ(RunCommand("'" + kCardart + "' '" + dir.Path() + "'"), 1);
    EXPECT_EQ(FileBytes(icon), "the old icon");
}

}   // namespace
