// The art as the game meets it: bitmaps loaded from a module with
// LoadBitmapA and drawn with BitBlt into an untouched device context, the
// icon, and the skin pictures of player.dll.
#include <windows.h>

#include <gtest/gtest.h>

#include <set>
#include <string>
#include <vector>

#include "tests/common/dib_pixels.h"

#ifndef LOAD_LIBRARY_AS_IMAGE_RESOURCE
#define LOAD_LIBRARY_AS_IMAGE_RESOURCE 0x20
#endif

namespace {

enum Look { BLACK_AND_WHITE, RED_AND_WHITE, COLOURS };

struct Art {
    int id;
    Look look;
};

std::vector<Art> CardArt()
{
    std::vector<Art> v;
    for (int suit = 1; suit <= 4; suit++)
        for (int rank = 1; rank <= 9; rank++) {
            Look look = rank >= 6 && rank <= 8 ? COLOURS
                        : suit <= 2            ? BLACK_AND_WHITE
                                               : RED_AND_WHITE;
            v.push_back({ suit * 1000 + rank, look });
        }
    for (int n = 1; n <= 12; n++)
        v.push_back({ n, n == 1 ? BLACK_AND_WHITE : COLOURS });
    return v;
}

// Wine takes a Unix path as one on the current drive; Z: makes it certain.
std::string WindowsPath(const std::string& unixPath)
{
    return unixPath.size() && unixPath[0] == '/' ? "Z:" + unixPath : unixPath;
}

// The colours (0x00RRGGBB) a bitmap shows when copied, as the game copies
// it, into a 32-bit picture through a DC whose text and background colours
// are the defaults.
std::set<DWORD> ColoursWhenDrawn(HBITMAP bmp)
{
    HDC screen = GetDC(NULL);
    int w = 0, h = 0;
    std::vector<DWORD> px = BitmapPixels(screen, bmp, &w, &h);
    ReleaseDC(NULL, screen);
    return std::set<DWORD>(px.begin(), px.end());
}

void ExpectCardArt(HMODULE module)
{
    for (const Art& a : CardArt()) {
        SCOPED_TRACE(a.id);
        HBITMAP bmp = LoadBitmapA(module, MAKEINTRESOURCEA(a.id));
        ASSERT_TRUE(bmp != NULL) << "bitmap " << a.id << " is missing";
        BITMAP info = {};
        ASSERT_EQ(GetObjectA(bmp, sizeof info, &info), (int)sizeof info);
        EXPECT_EQ(info.bmWidth, 71);
        EXPECT_EQ(info.bmHeight, 96);
        // a monochrome bitmap takes the DC's colours: black text on white
        if (a.look == BLACK_AND_WHITE)
            EXPECT_EQ(info.bmBitsPixel * info.bmPlanes, 1) << "not held as monochrome";
        else
            EXPECT_GT(info.bmBitsPixel * info.bmPlanes, 1) << "a coloured card held as monochrome";
        std::set<DWORD> seen = ColoursWhenDrawn(bmp);
        if (a.look == BLACK_AND_WHITE)
            EXPECT_EQ(seen, (std::set<DWORD>{ 0x000000, 0xFFFFFF }));
        else if (a.look == RED_AND_WHITE)
            EXPECT_EQ(seen, (std::set<DWORD>{ 0xFF0000, 0xFFFFFF }));
        else
            EXPECT_GT(seen.size(), 3u);
        DeleteObject(bmp);
    }
}

void ExpectIcon(HMODULE module)
{
    for (int size : { 256, 48, 32, 16 }) {
        SCOPED_TRACE(size);
        HICON icon = (HICON)LoadImageA(module, MAKEINTRESOURCEA(1), IMAGE_ICON, size, size, 0);
        ASSERT_TRUE(icon != NULL);
        ICONINFO ii = {};
        ASSERT_TRUE(GetIconInfo(icon, &ii));
        ASSERT_TRUE(ii.hbmColor != NULL);
        BITMAP colour = {};
        GetObjectA(ii.hbmColor, sizeof colour, &colour);
        EXPECT_EQ(colour.bmWidth, size);
        EXPECT_EQ(colour.bmHeight, size);
        DeleteObject(ii.hbmColor);
        DeleteObject(ii.hbmMask);
        DestroyIcon(icon);
    }
}

TEST(BuiltInArt, EveryFaceAndBackLoadsWithItsSizeAndColours)
{
    ExpectCardArt(GetModuleHandleA(NULL));
}

TEST(BuiltInArt, IconOneHasA16To256PixelImage)
{
    ExpectIcon(GetModuleHandleA(NULL));
}

TEST(BuiltInArt, NumbersWithoutArtLoadNothing)
{
    for (int id : { 0, 13, 1000, 1010, 5001 })
        EXPECT_TRUE(LoadBitmapA(GetModuleHandleA(NULL), MAKEINTRESOURCEA(id)) == NULL) << id;
}

TEST(GameArt, TheBuiltProgramHoldsEveryFaceBackAndTheIcon)
{
    HMODULE exe = LoadLibraryExA(WindowsPath(VESSAR_EXE).c_str(), NULL,
                                 LOAD_LIBRARY_AS_DATAFILE | LOAD_LIBRARY_AS_IMAGE_RESOURCE);
    ASSERT_TRUE(exe != NULL) << VESSAR_EXE << ": error " << GetLastError();
    ExpectCardArt(exe);
    ExpectIcon(exe);
    FreeLibrary(exe);
}

void ExpectSkinPictures(HMODULE skin)
{
    for (int n = 1; n <= 3; n++) {
        SCOPED_TRACE(n);
        HBITMAP bmp = LoadBitmapA(skin, MAKEINTRESOURCEA(n));
        ASSERT_TRUE(bmp != NULL);
        BITMAP info = {};
        GetObjectA(bmp, sizeof info, &info);
        EXPECT_EQ(info.bmWidth, 80);
        EXPECT_EQ(info.bmHeight, 105);
        std::set<DWORD> seen = ColoursWhenDrawn(bmp);
        EXPECT_EQ(seen.count(0x008000), 1u) << "the frame does not stand on the table green";
        EXPECT_GT(seen.size(), 6u);
        DeleteObject(bmp);
    }
    EXPECT_TRUE(LoadBitmapA(skin, MAKEINTRESOURCEA(4)) == NULL);
}

TEST(SkinLibrary, PicturesLoadFromTheLibraryMappedAsData)
{
    HMODULE skin = LoadLibraryExA(WindowsPath(PLAYER_DLL).c_str(), NULL,
                                  LOAD_LIBRARY_AS_DATAFILE | LOAD_LIBRARY_AS_IMAGE_RESOURCE);
    ASSERT_TRUE(skin != NULL) << PLAYER_DLL << ": error " << GetLastError();
    ExpectSkinPictures(skin);
    EXPECT_TRUE(FreeLibrary(skin));
}

// The game may also load it as an ordinary library; with no entry point
// and no imports that runs nothing.
TEST(SkinLibrary, PicturesLoadFromTheLibraryLoadedAsAModule)
{
    HMODULE skin = LoadLibraryA(WindowsPath(PLAYER_DLL).c_str());
    ASSERT_TRUE(skin != NULL) << PLAYER_DLL << ": error " << GetLastError();
    ExpectSkinPictures(skin);
    EXPECT_TRUE(FreeLibrary(skin));
}

}   // namespace
