// The committed art: formats, the corner index, the card edge, the backs,
// the icon, the resource scripts, and that the generator redraws exactly
// these files.
#include "tests/art/bmp_reader.h"
#include "tests/common/test_files.h"

#include <gtest/gtest.h>

#include <stdio.h>

#include <fstream>
#include <map>
#include <set>
#include <sstream>

namespace {

// Checks the pictures, icon and resource scripts stored under res/ against tables of what they
// should be. Faces, Backs and Portraits build those tables in code. The picture tests walk them,
// decode each file through Load and look at its palette and pixels, and the last test compares the
// same numbers and file names with the scripts. The icon is taken apart byte by byte instead. The
// tests share nothing but constants, so they can run in any order.
const std::string kSource = VESSAR_SOURCE_DIR;
const Rgb kBlack{ 0, 0, 0 }, kWhite{ 255, 255, 255 }, kRed{ 255, 0, 0 }, kTable{ 0, 128, 0 };

enum Kind { BLACK_ON_WHITE, RED_ON_WHITE, SIXTEEN_COLOURS };

struct Picture {
    int id;             // resource number
    std::string file;   // under res/
    int width, height;
    Kind kind;
};

std::vector<Picture> Faces()
{
    std::vector<Picture> v;
    for (int suit = 1; suit <= 4; suit++)
        for (int rank = 1; rank <= 9; rank++) {
            // Gives 1001 to 4009, clear of the backs' 1 to 12, so both sets can go into one map in
            // the resource script test.
            int id = suit * 1000 + rank;
            // The rank is tested before the suit, so ranks 6 to 8 have sixteen colours in every
            // suit: 1007 is SIXTEEN_COLOURS, 2009 BLACK_ON_WHITE and 3001 RED_ON_WHITE.
            Kind k = rank >= 6 && rank <= 8 ? SIXTEEN_COLOURS
                     : suit <= 2            ? BLACK_ON_WHITE
                                            : RED_ON_WHITE;
            v.push_back({ id, "cards/" + std::to_string(id) + ".bmp", 71, 96, k });
        }
    return v;
}

std::vector<Picture> Backs()
{
    std::vector<Picture> v;
    for (int n = 1; n <= 12; n++) {
        char name[32];
        snprintf(name, sizeof name, "cards/back%02d.bmp", n);
        v.push_back({ n, name, 71, 96, n == 1 ? BLACK_ON_WHITE : SIXTEEN_COLOURS });
    }
    return v;
}

// These numbers repeat those of backs 1 to 3, so portraits need a map of their own when compared
// with a script.
std::vector<Picture> Portraits()
{
    return { { 1, "player/1-left.bmp", 80, 105, SIXTEEN_COLOURS },
             { 2, "player/2-top.bmp", 80, 105, SIXTEEN_COLOURS },
             { 3, "player/3-right.bmp", 80, 105, SIXTEEN_COLOURS } };
}

// Uses EXPECT because gtest's ASSERT macros need a function returning void. A parse error is
// signalled to the caller by empty pixels, so callers must check for that before they ask for a
// colour.
Bmp Load(const std::string& file)
{
    Bytes bytes;
    Bmp bmp{};
    EXPECT_TRUE(ReadFileBytes(kSource + "/res/" + file, &bytes)) << file;
    std::string err = ParseBmp(bytes, &bmp);
    EXPECT_EQ(err, "") << file;
    if (!err.empty())
        bmp.pixels.clear();
    return bmp;
}

std::string Show(Rgb c)
{
    return "(" + std::to_string(c.r) + "," + std::to_string(c.g) + "," + std::to_string(c.b) + ")";
}

// A failed ASSERT here leaves this function only, so the calling loop still goes on to the next
// picture.
void ExpectFormat(const Picture& p)
{
    SCOPED_TRACE(p.file);
    Bmp b = Load(p.file);
    ASSERT_FALSE(b.pixels.empty());
    EXPECT_EQ(b.width, p.width);
    EXPECT_EQ(b.height, p.height);
    EXPECT_EQ(b.planes, 1);
    EXPECT_EQ(b.compression, 0);
    // Holds palette indices, not colours: two entries of the same colour count twice if both are
    // used.
    std::set<int> used(b.pixels.begin(), b.pixels.end());
    if (p.kind == SIXTEEN_COLOURS) {
        EXPECT_EQ(b.bits, 4);
        EXPECT_EQ(b.palette.size(), 16u);
        EXPECT_GT(used.size(), 2u) << "a 16-colour picture drawn in two colours";
        return;
    }
    EXPECT_EQ(b.bits, 1);
    // Must be an ASSERT, as the lines below read entries 0 and 1.
    ASSERT_EQ(b.palette.size(), 2u);
    Rgb ink = p.kind == BLACK_ON_WHITE ? kBlack : kRed;
    // exactly ink and white, so that a black card is held as monochrome
    EXPECT_TRUE(b.palette[0] == ink || b.palette[1] == ink)
        << Show(b.palette[0]) << " " << Show(b.palette[1]);
    // Ink is never white, so when this check and the one above both pass, one entry is ink and the
    // other white, in either order.
    EXPECT_TRUE(b.palette[0] == kWhite || b.palette[1] == kWhite)
        << Show(b.palette[0]) << " " << Show(b.palette[1]);
    EXPECT_EQ(used.size(), 2u) << "a two-colour picture that is all one colour";
}

TEST(ArtFiles, EveryPictureHasTheSizeBitDepthAndPaletteRequired)
{
    for (const Picture& p : Faces())
        ExpectFormat(p);
    for (const Picture& p : Backs())
        ExpectFormat(p);
    for (const Picture& p : Portraits())
        ExpectFormat(p);
}

TEST(ArtFiles, EveryCardHasAnEdgeThatShowsOnWhiteAndOnTheTable)
{
    std::vector<Picture> cards = Faces();
    for (const Picture& p : Backs())
        cards.push_back(p);
    for (const Picture& p : cards) {
        SCOPED_TRACE(p.file);
        Bmp b = Load(p.file);
        ASSERT_FALSE(b.pixels.empty());
        for (int x = 0; x < b.width; x++)
            for (int y = 0; y < b.height; y++) {
                // Skips the inside of the card. What remains is the one-pixel border with its
                // corners: 330 pixels for a 71 by 96 card.
                if (x != 0 && y != 0 && x != b.width - 1 && y != b.height - 1)
                    continue;
                Rgb c = b.ColourAt(x, y);
                ASSERT_FALSE(c == kWhite || c == kTable) << "edge pixel " << x << "," << y;
            }
    }
}

// What an overlapped card shows: the top-left corner. The pips begin at
// x = 15, so the strip left of them must name the card by itself.
std::string IndexStrip(const Bmp& b)
{
    // Takes colours rather than palette indices, so two files that order their palettes
    // differently still compare by what they show. The key is 30 * 15 * 3 = 1350 bytes and may
    // contain zero bytes, which std::string keeps.
    std::string v;
    for (int y = 0; y < 30; y++)
        for (int x = 0; x < 15; x++) {
            Rgb c = b.ColourAt(x, y);
            v += { (char)c.r, (char)c.g, (char)c.b };
        }
    return v;
}

TEST(ArtFiles, TheIndexInTheTopLeft30PixelsTellsEveryFaceApart)
{
    std::map<std::string, int> seen;
    for (const Picture& p : Faces()) {
        Bmp b = Load(p.file);
        ASSERT_FALSE(b.pixels.empty());
        // insert leaves an existing entry alone and returns it, so on a clash the message can name
        // the earlier face.
        auto inserted = seen.insert({ IndexStrip(b), p.id });
        EXPECT_TRUE(inserted.second)
            << p.id << " shows the same corner as " << inserted.first->second;
    }
}

TEST(ArtFiles, TheBottomRightIndexIsTheTopLeftOneTurnedRound)
{
    for (const Picture& p : Faces()) {
        SCOPED_TRACE(p.file);
        Bmp b = Load(p.file);
        ASSERT_FALSE(b.pixels.empty());
        int differ = 0;
        // A half turn of a 71 by 96 face takes (x, y) to (70 - x, 95 - y): (0, 0) meets (70, 95),
        // and (14, 29) meets (56, 66).
        for (int y = 0; y < 30; y++)
            for (int x = 0; x < 15; x++)
                if (!(b.ColourAt(x, y) == b.ColourAt(70 - x, 95 - y)))
                    differ++;
        EXPECT_EQ(differ, 0);
    }
}

TEST(ArtFiles, TheTwelveBacksAreTwelveDifferentDesigns)
{
    std::vector<Bmp> backs;
    for (const Picture& p : Backs())
        backs.push_back(Load(p.file));
    // Starting j at i + 1 compares each pair once, 66 pairs for twelve backs. A pair fails when
    // 3408 or more of its 6816 pixels agree.
    for (size_t i = 0; i < backs.size(); i++)
        for (size_t j = i + 1; j < backs.size(); j++) {
            ASSERT_FALSE(backs[i].pixels.empty() || backs[j].pixels.empty());
            int same = 0;
            for (int y = 0; y < 96; y++)
                for (int x = 0; x < 71; x++)
                    same += backs[i].ColourAt(x, y) == backs[j].ColourAt(x, y);
            // the shared white margin and edge are about a fifth of a card
            EXPECT_LT(same, 71 * 96 / 2) << "backs " << i + 1 << " and " << j + 1 << " look alike";
        }
}

TEST(ArtFiles, PortraitCornersAreTheTableGreen)
{
    for (const Picture& p : Portraits()) {
        SCOPED_TRACE(p.file);
        Bmp b = Load(p.file);
        ASSERT_FALSE(b.pixels.empty());
        // The last column and row of an 80 by 105 picture are 79 and 104.
        int corners[4][2] = { { 0, 0 }, { 79, 0 }, { 0, 104 }, { 79, 104 } };
        for (auto& c : corners)
            EXPECT_EQ(Show(b.ColourAt(c[0], c[1])), Show(kTable));
        EXPECT_FALSE(b.ColourAt(40, 52) == kTable) << "the middle of the portrait is empty";
    }
}

// One entry of the icon's directory; offset counts from the start of the file.
struct IconImage {
    int width, height, bits;
    unsigned size, offset;
};

TEST(ArtFiles, TheIconHoldsA16To256PixelImage)
{
    Bytes f;
    ASSERT_TRUE(ReadFileBytes(kSource + "/res/vessar.ico", &f));
    ASSERT_GE(f.size(), 6u + 32u);
    EXPECT_EQ(Le16(f, 0), 0u);
    EXPECT_EQ(Le16(f, 2), 1u) << "not an icon file";
    ASSERT_EQ(Le16(f, 4), 4u);
    std::set<int> sizes;
    for (int i = 0; i < 4; i++) {
        // The directory follows a 6-byte header in entries of 16 bytes, so the last of the four
        // starts at 54.
        size_t e = 6 + 16 * i;
        // Width and height are single bytes, which cannot hold 256, so the format stores 0 for it.
        IconImage im{ f[e] ? f[e] : 256, f[e + 1] ? f[e + 1] : 256, (int)Le16(f, e + 6),
                      Le32(f, e + 8), Le32(f, e + 12) };
        SCOPED_TRACE(im.width);
        sizes.insert(im.width);
        EXPECT_EQ(im.width, im.height);
        // Checked before the image's header is read at that offset.
        ASSERT_LE((size_t)im.offset + im.size, f.size());
        // the image: a BITMAPINFOHEADER of twice the height (colour and mask)
        EXPECT_EQ(Le32(f, im.offset), 40u);
        EXPECT_EQ((int)Le32(f, im.offset + 4), im.width);
        EXPECT_EQ((int)Le32(f, im.offset + 8), 2 * im.height);
        EXPECT_EQ((int)Le16(f, im.offset + 14), im.bits);
        // Rows are padded to whole 32-bit words. A 16-pixel image at 4 bits has colour rows of 8
        // bytes, mask rows of 4 and a palette of 64, so its size must be 40 + 64 + (8 + 4) * 16 =
        // 296.
        size_t colourRow = ((size_t)im.width * im.bits + 31) / 32 * 4;
        size_t maskRow = ((size_t)im.width + 31) / 32 * 4;
        size_t palette = im.bits <= 8 ? 4u << im.bits : 0;
        EXPECT_EQ(im.size, 40 + palette + (colourRow + maskRow) * im.height);
        // the mask must leave some of the square transparent and some not
        size_t mask = im.offset + 40 + palette + colourRow * im.height;
        int clear = 0;
        for (int y = 0; y < im.height; y++)
            for (int x = 0; x < im.width; x++)
                clear += (f[mask + maskRow * y + x / 8] >> (7 - x % 8)) & 1;
        EXPECT_GT(clear, 0);
        EXPECT_LT(clear, im.width * im.height / 2);
    }
    // With four images and four sizes wanted, a repeated size also fails here, since the set would
    // be short of one.
    EXPECT_EQ(sizes, (std::set<int>{ 16, 32, 48, 256 }));
}

// A line of a resource script that reads NUMBER TYPE "FILE" and nothing
// else: its number and file.
bool ScriptEntry(const std::string& line, const std::string& type, int& id, std::string& file)
{
    std::istringstream words(line);
    std::string number, word, quoted, rest;
    // A fourth word rejects the line, so an entry with extra options, or a file name containing a
    // space, is not recognised. id and file are set only when the whole line matches.
    if (!(words >> number >> word >> quoted) || (words >> rest) || word != type)
        return false;
    // Digits only, so std::stoi below never meets a symbolic name.
    if (number.find_first_not_of("0123456789") != std::string::npos)
        return false;
    // Asks for at least one character between the quotes, and for the next quote after the first
    // to be the last character.
    if (quoted.size() < 3 || quoted.front() != '"' || quoted.find('"', 1) != quoted.size() - 1)
        return false;
    id = std::stoi(number);
    file = quoted.substr(1, quoted.size() - 2);
    return true;
}

// Lines of other shapes or types are passed over. A script that cannot be opened gives an empty
// map, which then fails the caller's comparison.
std::map<int, std::string> ScriptEntries(const std::string& path, const std::string& type)
{
    std::ifstream in(path);
    std::map<int, std::string> entries;
    std::string line, file;
    int id = 0;
    while (std::getline(in, line)) {
        if (ScriptEntry(line, type, id, file)) {
            EXPECT_EQ(entries.count(id), 0u) << type << " " << id << " twice in " << path;
            entries[id] = file;
        }
    }
    return entries;
}

TEST(ArtFiles, TheResourceScriptsNameEveryPictureUnderItsNumber)
{
    std::map<int, std::string> bitmaps = ScriptEntries(kSource + "/res/bitmaps.rc", "BITMAP");
    std::map<int, std::string> expected;
    for (const Picture& p : Faces())
        expected[p.id] = p.file;
    for (const Picture& p : Backs())
        expected[p.id] = p.file;
    // Comparing whole maps catches a missing picture, a wrong file name and an unexpected extra
    // entry alike.
    EXPECT_EQ(bitmaps, expected);
    // Read separately by type because icon 1 and bitmap 1 both exist in this script.
    std::map<int, std::string> icons = ScriptEntries(kSource + "/res/bitmaps.rc", "ICON");
    EXPECT_EQ(icons, (std::map<int, std::string>{ { 1, "vessar.ico" } }));
    std::map<int, std::string> skins = ScriptEntries(kSource + "/res/player/player.rc", "BITMAP");
    std::map<int, std::string> skinsExpected;
    // Drops the seven characters of "player/", since player.rc names its files relative to its own
    // folder: "1-left.bmp".
    for (const Picture& p : Portraits())
        skinsExpected[p.id] = p.file.substr(7);
    EXPECT_EQ(skins, skinsExpected);
}

}   // namespace
