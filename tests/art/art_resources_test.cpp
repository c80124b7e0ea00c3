// The art as the game meets it: bitmaps loaded from a module with
// LoadBitmapA and drawn with BitBlt into an untouched device context, the
// icon, and the skin pictures of player.dll.
#include <windows.h>

#include <gtest/gtest.h>

#include <set>
#include <string>
#include <vector>

#ifndef LOAD_LIBRARY_AS_IMAGE_RESOURCE
#define LOAD_LIBRARY_AS_IMAGE_RESOURCE 0x20
#endif

namespace {

enum Look { BLACK_AND_WHITE, RED_AND_WHITE, COLOURS };

struct Art { int id; Look look; };

std::vector<Art> CardArt()
{
    std::vector<Art> v;
    for (int suit = 1; suit <= 4; suit++)
        for (int rank = 1; rank <= 9; rank++) {
            Look look = rank >= 6 && rank <= 8 ? COLOURS : suit <= 2 ? BLACK_AND_WHITE : RED_AND_WHITE;
            v.push_back({suit * 1000 + rank, look});
        }
    for (int n = 1; n <= 12; n++)
        v.push_back({n, n == 1 ? BLACK_AND_WHITE : COLOURS});
    return v;
}

// Wine takes a Unix path as one on the current drive; Z: makes it certain.
std::string WindowsPath(const std::string& unixPath)
{
    return unixPath.size() && unixPath[0] == '/' ? "Z:" + unixPath : unixPath;
}

// The colours a bitmap shows when copied, as the game copies it, into a
// 32-bit picture through a DC whose text and background colours are the
// defaults.
std::set<COLORREF> ColoursWhenDrawn(HBITMAP bmp, int w, int h)
{
    std::set<COLORREF> seen;
    HDC screen = GetDC(NULL);
    HDC src = CreateCompatibleDC(screen);
    HDC dst = CreateCompatibleDC(screen);
    BITMAPINFO bi = {};
    bi.bmiHeader.biSize = sizeof bi.bmiHeader;
    bi.bmiHeader.biWidth = w;
    bi.bmiHeader.biHeight = -h;
    bi.bmiHeader.biPlanes = 1;
    bi.bmiHeader.biBitCount = 32;
    void* bits = NULL;
    HBITMAP target = CreateDIBSection(screen, &bi, DIB_RGB_COLORS, &bits, NULL, 0);
    HGDIOBJ oldSrc = SelectObject(src, bmp);
    HGDIOBJ oldDst = SelectObject(dst, target);
    BitBlt(dst, 0, 0, w, h, src, 0, 0, SRCCOPY);
    GdiFlush();
    const DWORD* px = (const DWORD*)bits;
    for (int i = 0; px && i < w * h; i++)
        seen.insert(RGB((px[i] >> 16) & 0xFF, (px[i] >> 8) & 0xFF, px[i] & 0xFF));
    SelectObject(dst, oldDst);
    SelectObject(src, oldSrc);
    DeleteObject(target);
    DeleteDC(dst);
    DeleteDC(src);
    ReleaseDC(NULL, screen);
    return seen;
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
        std::set<COLORREF> seen = ColoursWhenDrawn(bmp, 71, 96);
        if (a.look == BLACK_AND_WHITE)
            EXPECT_EQ(seen, (std::set<COLORREF>{RGB(0, 0, 0), RGB(255, 255, 255)}));
        else if (a.look == RED_AND_WHITE)
            EXPECT_EQ(seen, (std::set<COLORREF>{RGB(255, 0, 0), RGB(255, 255, 255)}));
        else
            EXPECT_GT(seen.size(), 3u);
        DeleteObject(bmp);
    }
}

void ExpectIcon(HMODULE module)
{
    for (int size : {32, 16}) {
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

TEST(BuiltInArt, IconOneHasA32And16PixelImage)
{
    ExpectIcon(GetModuleHandleA(NULL));
}

TEST(BuiltInArt, NumbersWithoutArtLoadNothing)
{
    for (int id : {0, 13, 1000, 1010, 5001})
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
        std::set<COLORREF> seen = ColoursWhenDrawn(bmp, 80, 105);
        EXPECT_EQ(seen.count(RGB(0, 128, 0)), 1u) << "the frame does not stand on the table green";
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

}  // namespace
