// The shipped files as Windows reads them: the version resources of
// vessar.exe and player.dll, the manifest of vessar.exe, the link from the
// stripped exe to its debug file, readme.txt, and the release zip entry by
// entry. Checksums come from Windows' own RtlComputeCrc32.
// It reads the build tree's portable folder, debug file and zip, or the
// ones that VESSAR_CHECK_DIST, VESSAR_CHECK_SYMBOLS and VESSAR_CHECK_ZIP
// name (Unix paths): the release command checks so the files it has just
// written, the zip and the folder unpacked from it.
#include <gtest/gtest.h>
#include <windows.h>

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <set>
#include <string>
#include <vector>

namespace {

// Compares the finished files with the build's VESSAR_ constants and with each other. Place picks
// a path from an environment variable or from the build, and ReadBytes loads the file into a
// string that Get16 and Get32 decode; both give 0 past the end, so a short file leads to a failed
// comparison. The version tests go through the Windows version functions, and the ShippedManifest
// fixture maps the exe as data around each of its tests. The debug link and zip tests parse raw
// bytes and use Crc32 to tie a stored checksum to the file it belongs to.
typedef DWORD(WINAPI* CrcFunction)(DWORD, const BYTE*, INT);

// The zip test takes the number of entries and their order from this list, so a file added to the
// release must be added here at the same place.
const char* const aShipped[] = { "vessar.exe", "player.dll", "vessar.hlp",
                                 "vessar.htm", "readme.txt", "license.txt" };

// Wine shows the Unix root as drive Z:, so /a/b becomes Z:\a\b.
std::string WinPath(const char* szUnix)
{
    std::string out = "Z:";
    for (const char* p = szUnix; *p; p++)
        out += *p == '/' ? '\\' : *p;
    return out;
}

// The build tree's file, or the one the variable names.
std::string Place(const char* szVariable, const char* szBuilt)
{
    // A variable that is set but empty counts as not set.
    const char* sz = getenv(szVariable);
    return WinPath(sz != NULL && *sz != '\0' ? sz : szBuilt);
}

std::string DistFile(const char* szName)
{
    return Place("VESSAR_CHECK_DIST", VESSAR_DIST_DIR) + "\\" + szName;
}

// A file that cannot be opened gives the same empty string as an empty file.
std::string ReadBytes(const std::string& path)
{
    std::string out;
    // Binary mode keeps the line ends as they are on disk; in text mode the CRs that the readme
    // and licence tests look for would vanish.
    FILE* f = fopen(path.c_str(), "rb");
    if (f == NULL)
        return out;
    char buf[4096];
    size_t n;
    while ((n = fread(buf, 1, sizeof buf, f)) > 0)
        out.append(buf, n);
    fclose(f);
    return out;
}

uint32_t Crc32(const std::string& data)
{
    static CrcFunction pCrc =
        (CrcFunction)(void*)GetProcAddress(GetModuleHandleA("ntdll.dll"), "RtlComputeCrc32");
    // Starting from 0 gives the plain CRC-32 that zip files and .gnu_debuglink sections store.
    return pCrc((DWORD)0, (const BYTE*)data.data(), (INT)data.size());
}

unsigned Get16(const std::string& b, size_t at)
{
    // Without the casts a byte from 80 up would be sign-extended and fill the bits above it with
    // ones.
    return at + 2 <= b.size() ? (unsigned char)b[at] | (unsigned char)b[at + 1] << 8 : 0;
}

uint32_t Get32(const std::string& b, size_t at)
{
    return Get16(b, at) | (uint32_t)Get16(b, at + 2) << 16;
}

// ---- version resource ----

struct VersionInfo {
    // VerQueryValueA returns pointers into this buffer, so they hold only while it is neither
    // resized nor destroyed.
    std::vector<char> data;
    bool Load(const std::string& path)
    {
        DWORD nHandle = 0;
        // Size 0 stands for a missing file as well as for one without a version resource.
        DWORD nSize = GetFileVersionInfoSizeA(path.c_str(), &nHandle);
        if (nSize == 0)
            return false;
        data.resize(nSize);
        return GetFileVersionInfoA(path.c_str(), 0, nSize, data.data()) != 0;
    }
    std::string String(const char* szKey)
    {
        // The block is named by language and code page in hexadecimal: 0419 is Russian, and 04E3
        // is 1251.
        std::string query = std::string("\\StringFileInfo\\041904E3\\") + szKey;
        char* p = NULL;
        UINT n = 0;
        if (!VerQueryValueA(data.data(), query.c_str(), (void**)&p, &n) || p == NULL)
            return "(missing)";
        return p;
    }
};

std::string ReleaseYear()
{
    return std::string(VESSAR_RELEASE_DATE).substr(0, 4);
}

TEST(ShippedVersion, StringsInTheRussianBlockOfBothFiles)
{
    struct Case {
        const char* szFile;
        const char* szKey;
        std::string expected;
    };
    const std::string product = "Вессарина";
    const Case aCases[] = {
        { "vessar.exe", "ProductName", product },
        { "vessar.exe", "ProductVersion", VESSAR_VERSION },
        { "vessar.exe", "FileVersion", VESSAR_VERSION },
        { "vessar.exe", "OriginalFilename", "vessar.exe" },
        { "vessar.exe", "FileDescription", "Карточная игра «" + product + "»" },
        { "vessar.exe", "LegalCopyright", "© " + ReleaseYear() + " Авторы игры «" + product + "»" },
        { "player.dll", "ProductName", product },
        { "player.dll", "ProductVersion", VESSAR_VERSION },
        { "player.dll", "FileVersion", VESSAR_VERSION },
        { "player.dll", "OriginalFilename", "player.dll" },
        { "player.dll", "FileDescription", "Портреты соперников для игры «" + product + "»" },
        { "player.dll", "LegalCopyright", "© " + ReleaseYear() + " Авторы игры «" + product + "»" },
    };
    for (const Case& c : aCases) {
        VersionInfo info;
        ASSERT_TRUE(info.Load(DistFile(c.szFile))) << c.szFile << " has no version resource";
        EXPECT_EQ(info.String(c.szKey), c.expected) << c.szFile << ": " << c.szKey;
    }
}

TEST(ShippedVersion, FixedNumbersTypeAndOneRussianTranslation)
{
    struct Case {
        const char* szFile;
        DWORD nType;
    };
    const Case aCases[] = { { "vessar.exe", VFT_APP }, { "player.dll", VFT_DLL } };
    // MAKELONG takes the low word first. Version 2.5.1 gives 0x00020005 here and 0x00010000 in
    // nLs, whose low word, the fourth part, stays 0.
    const DWORD nMs = MAKELONG(VESSAR_VERSION_MINOR, VESSAR_VERSION_MAJOR);
    const DWORD nLs = MAKELONG(0, VESSAR_VERSION_PATCH);
    for (const Case& c : aCases) {
        SCOPED_TRACE(c.szFile);
        VersionInfo info;
        ASSERT_TRUE(info.Load(DistFile(c.szFile)));
        VS_FIXEDFILEINFO* pFixed = NULL;
        UINT n = 0;
        ASSERT_TRUE(VerQueryValueA(info.data.data(), "\\", (void**)&pFixed, &n));
        ASSERT_GE(n, sizeof(VS_FIXEDFILEINFO));
        EXPECT_EQ(pFixed->dwSignature, 0xFEEF04BDu);
        EXPECT_EQ(pFixed->dwFileVersionMS, nMs);
        EXPECT_EQ(pFixed->dwFileVersionLS, nLs);
        EXPECT_EQ(pFixed->dwProductVersionMS, nMs);
        EXPECT_EQ(pFixed->dwProductVersionLS, nLs);
        EXPECT_EQ(pFixed->dwFileOS, (DWORD)VOS_NT_WINDOWS32);
        EXPECT_EQ(pFixed->dwFileType, c.nType);
        // A flag counts only where the mask marks it as valid.
        EXPECT_EQ(pFixed->dwFileFlags & pFixed->dwFileFlagsMask, 0u) << "debug or pre-release flag";
        WORD* pLang = NULL;
        ASSERT_TRUE(
            VerQueryValueA(info.data.data(), "\\VarFileInfo\\Translation", (void**)&pLang, &n));
        // A pair of 16-bit numbers, language and code page, takes 4 bytes; a second translation
        // would make it 8. The pair checked below is the one in the block name that
        // VersionInfo::String asks for.
        ASSERT_EQ(n, 4u) << "one language and code page";
        EXPECT_EQ(pLang[0], 0x0419);
        EXPECT_EQ(pLang[1], 1251);
    }
}

// ---- manifest ----

BOOL CALLBACK CollectName(HMODULE, LPCSTR, LPSTR szName, LONG_PTR lParam)
{
    ((std::vector<ULONG_PTR>*)lParam)->push_back((ULONG_PTR)szName);
    // TRUE asks for the next resource. A numbered resource has its number in place of the name
    // pointer, which is why the value is kept as an integer.
    return TRUE;
}

BOOL CALLBACK CountLanguage(HMODULE, LPCSTR, LPCSTR, WORD, LONG_PTR lParam)
{
    (*(int*)lParam)++;
    return TRUE;
}

// SetUp copies the manifest into xml, and the tests search it as plain text, without an XML
// parser. Tags and Attribute therefore depend on how the tags are written.
class ShippedManifest : public ::testing::Test {
  protected:
    HMODULE hExe = NULL;
    std::string xml;
    void SetUp() override
    {
        // Mapped as data, the exe gives access to its resources, but none of its code runs and its
        // DLLs are not loaded.
        hExe = LoadLibraryExA(DistFile("vessar.exe").c_str(), NULL, LOAD_LIBRARY_AS_DATAFILE);
        ASSERT_NE(hExe, (HMODULE)NULL);
        // Type 24 is RT_MANIFEST, and number 1 is the one Windows uses for a program's own
        // manifest.
        HRSRC hRes = FindResourceA(hExe, MAKEINTRESOURCEA(1), MAKEINTRESOURCEA(24));
        ASSERT_NE(hRes, (HRSRC)NULL) << "no manifest (resource 1 of type 24)";
        HGLOBAL hData = LoadResource(hExe, hRes);
        ASSERT_NE(hData, (HGLOBAL)NULL);
        // Resource data need not end with a NUL, so the length comes from SizeofResource.
        xml.assign((const char*)LockResource(hData), SizeofResource(hExe, hRes));
    }
    void TearDown() override
    {
        // TearDown also runs after a failed assertion in SetUp, when hExe may still be NULL.
        if (hExe)
            FreeLibrary(hExe);
    }
    // Every start tag <name ...> of the manifest, as written.
    std::vector<std::string> Tags(const char* szName)
    {
        std::vector<std::string> tags;
        std::string open = std::string("<") + szName;
        for (size_t at = xml.find(open); at != std::string::npos; at = xml.find(open, at + 1)) {
            // The character behind the name must end it; otherwise a search for dpiAware would
            // also find dpiAwareness.
            char c = at + open.size() < xml.size() ? xml[at + open.size()] : 0;
            if (c == ' ' || c == '>' || c == '/' || c == '\n')
                tags.push_back(xml.substr(at, xml.find('>', at) - at + 1));
        }
        return tags;
    }
    static std::string Attribute(const std::string& tag, const char* szName)
    {
        // The leading space keeps a name from matching the tail of a longer one. A value in single
        // quotes is not found.
        std::string key = std::string(" ") + szName + "=\"";
        size_t at = tag.find(key);
        if (at == std::string::npos)
            return "(none)";
        at += key.size();
        return tag.substr(at, tag.find('"', at) - at);
    }
};

TEST_F(ShippedManifest, IsTheOnlyOneInTheExe)
{
    std::vector<ULONG_PTR> names;
    EnumResourceNamesA(hExe, MAKEINTRESOURCEA(24), CollectName, (LONG_PTR)&names);
    ASSERT_EQ(names.size(), 1u);
    EXPECT_EQ(names[0], 1u);
    int nLanguages = 0;
    EnumResourceLanguagesA(hExe, MAKEINTRESOURCEA(24), MAKEINTRESOURCEA(1), CountLanguage,
                           (LONG_PTR)&nLanguages);
    EXPECT_EQ(nLanguages, 1);
    // The text must open with the XML declaration itself, with no byte-order mark before it.
    EXPECT_EQ(xml.compare(0, 5, "<?xml"), 0) << xml;
    EXPECT_NE(xml.find("</assembly>"), std::string::npos) << xml;
}

TEST_F(ShippedManifest, RunsAsInvoker)
{
    std::vector<std::string> tags = Tags("requestedExecutionLevel");
    ASSERT_EQ(tags.size(), 1u) << xml;
    EXPECT_EQ(Attribute(tags[0], "level"), "asInvoker");
    EXPECT_EQ(Attribute(tags[0], "uiAccess"), "false");
    EXPECT_EQ(Tags("trustInfo").size(), 1u);
}

TEST_F(ShippedManifest, SupportsEveryWindowsFromVistaToElevenAndNothingElse)
{
    const std::set<std::string> expected = {
        "{e2011457-1546-43c5-a5fe-008deee3d3f0}",   // Vista
        "{35138b9a-5d96-4fbd-8e2d-a2440225f93a}",   // 7
        "{4a2f28e3-53b9-4441-ba9c-d69d4a4a6e38}",   // 8
        "{1f676c76-80e1-4239-95bb-83d0f6d0da78}",   // 8.1
        "{8e0f7a12-bfb3-4fe8-b9a5-48fd50a15a9a}",   // 10 and 11
    };
    std::set<std::string> ids;
    for (const std::string& tag : Tags("supportedOS"))
        ids.insert(Attribute(tag, "Id"));
    EXPECT_EQ(ids, expected);
    // The set above hides repeats; the number of tags shows an id that is listed twice.
    EXPECT_EQ(Tags("supportedOS").size(), expected.size());
}

TEST_F(ShippedManifest, ClaimsNoDpiAwarenessAndNoCommonControls6)
{
    const char* const aAbsent[] = { "dpiAware", "dpiAwareness", "dependency", "dependentAssembly" };
    for (const char* szName : aAbsent)
        EXPECT_TRUE(Tags(szName).empty()) << "the manifest has <" << szName << ">";
    EXPECT_EQ(xml.find("Common-Controls"), std::string::npos);
}

TEST_F(ShippedManifest, IdentityCarriesTheVersion)
{
    std::vector<std::string> tags = Tags("assemblyIdentity");
    ASSERT_EQ(tags.size(), 1u);
    // A manifest version has four parts, so .0 is joined to the literal; it agrees with the 0 in
    // the low word of the fixed version numbers.
    EXPECT_EQ(Attribute(tags[0], "version"), VESSAR_VERSION ".0");
    EXPECT_EQ(Attribute(tags[0], "type"), "win32");
    EXPECT_EQ(Attribute(tags[0], "processorArchitecture"), "x86");
}

// ---- debug link ----

// The data of a section of a PE file; long names are "/offset" into the
// string table that follows the symbols.
std::string SectionData(const std::string& image, const std::string& name)
{
    // Offset 3C of the DOS header says where the PE signature is. A file without that signature
    // gives an empty result, as a missing section does.
    uint32_t nPe = Get32(image, 0x3C);
    if (Get32(image, nPe) != 0x00004550)
        return "";
    size_t nFile = nPe + 4;
    unsigned nSections = Get16(image, nFile + 2);
    // The string table starts where the symbol table ends: its offset plus 18 bytes for each
    // symbol.
    uint32_t nStrings = Get32(image, nFile + 8) + Get32(image, nFile + 12) * 18;
    // The section headers follow the 20-byte file header and the optional header, whose size is
    // stored at offset 16.
    size_t nTable = nFile + 20 + Get16(image, nFile + 16);
    for (unsigned i = 0; i < nSections; i++) {
        size_t at = nTable + i * 40;
        std::string raw = image.substr(at, 8);
        std::string here = raw.c_str();
        // .gnu_debuglink has 14 characters and the name field 8, so the field holds a slash and a
        // decimal offset: /4 means 4 bytes from the start of the string table.
        if (!here.empty() && here[0] == '/')
            here = image.c_str() + nStrings + atoi(here.c_str() + 1);
        // The length is the section's size in memory, at offset 8; the size in the file is rounded
        // up and would add padding.
        if (here == name)
            return image.substr(Get32(image, at + 20), Get32(image, at + 8));
    }
    return "";
}

TEST(ShippedDebugLink, NamesTheDebugFileWithItsChecksum)
{
    std::string image = ReadBytes(DistFile("vessar.exe"));
    ASSERT_FALSE(image.empty());
    std::string link = SectionData(image, ".gnu_debuglink");
    ASSERT_GE(link.size(), 8u) << "no .gnu_debuglink section";
    std::string name = link.c_str();
    EXPECT_EQ(name, "vessar.exe.debug");
    // The checksum stands at the next multiple of 4 after the name and its NUL: 16 characters and
    // 1 make 17, which rounds up to 20.
    size_t nCrcAt = (name.size() + 1 + 3) / 4 * 4;
    ASSERT_GE(link.size(), nCrcAt + 4);
    std::string debug =
        ReadBytes(Place("VESSAR_CHECK_SYMBOLS", VESSAR_SYMBOLS_DIR) + "\\vessar.exe.debug");
    // A debug file that could not be read has size 0 and stops the test here, before its checksum
    // is compared.
    ASSERT_GT(debug.size(), image.size() / 2) << "the debug file is missing or too small";
    EXPECT_EQ(Get32(link, nCrcAt), Crc32(debug)) << "the debug file is not this exe's";
}

// ---- readme.txt ----

// UTF-8 with its byte-order mark: every Notepad since Windows XP reads it
// right, whatever the system's language.
TEST(ShippedReadme, Utf8WithItsMarkAndCrLfSayingWhatAPlayerNeeds)
{
    std::string text = ReadBytes(DistFile("readme.txt"));
    ASSERT_GT(text.size(), 3u);
    EXPECT_EQ(text.substr(0, 3), "\xEF\xBB\xBF") << "no UTF-8 byte-order mark";
    // Older Notepads do not break a line at a bare LF, so each LF needs a CR before it.
    for (size_t i = 0; i < text.size(); i++) {
        if (text[i] == '\n') {
            ASSERT_TRUE(i > 0 && text[i - 1] == '\r') << "a bare LF at byte " << i;
        }
    }
    // With MB_ERR_INVALID_CHARS the call returns 0 at a malformed sequence; without the flag, bad
    // bytes would be replaced or dropped and the text would pass.
    EXPECT_GT(
        MultiByteToWideChar(CP_UTF8, MB_ERR_INVALID_CHARS, text.data(), (int)text.size(), NULL, 0),
        0)
        << "not UTF-8";
    // clang-format off
    const std::string aNeeded[] = {std::string(u8"Вессарина ") + VESSAR_VERSION, "vessar.exe",
                                   "vessar.htm", "vessar.ini", "Program Files", "F1", "F10",
                                   u8"в Windows на любом языке",
                                   u8"Tab выбирает кнопку на столе, пробел нажимает её",
                                   "license.txt", "MIT"};
    // clang-format on
    for (const std::string& s : aNeeded)
        EXPECT_NE(text.find(s), std::string::npos) << "readme.txt does not mention " << s;
}

// The licence, as readme.txt is kept: UTF-8 with its mark and CR LF, the
// MIT licence with the authors' Cyrillic name.
TEST(ShippedLicense, TheMitLicenceInUtf8WithItsMarkAndCrLf)
{
    std::string text = ReadBytes(DistFile("license.txt"));
    ASSERT_GT(text.size(), 3u);
    EXPECT_EQ(text.substr(0, 3), "\xEF\xBB\xBF") << "no UTF-8 byte-order mark";
    for (size_t i = 0; i < text.size(); i++) {
        if (text[i] == '\n') {
            ASSERT_TRUE(i > 0 && text[i - 1] == '\r') << "a bare LF at byte " << i;
        }
    }
    // Position 3 is right behind the byte-order mark, so the title has to be the first line.
    EXPECT_EQ(text.find("MIT License\r\n"), 3u);
    EXPECT_NE(text.find(u8"Copyright (c) 2026 the Вессарина authors\r\n"), std::string::npos);
    EXPECT_NE(text.find("Permission is hereby granted, free of charge"), std::string::npos);
}

// ---- the zip ----

unsigned DosDate(const char* sz)
{
    int y = 0, m = 0, d = 0;
    sscanf(sz, "%d-%d-%d", &y, &m, &d);
    // The year since 1980 starts at bit 9, the month at bit 5, and the day fills the low 5 bits:
    // year 1990, month 3, day 5 gives 5120 + 96 + 5 = 5221.
    return (y - 1980) << 9 | m << 5 | d;
}

TEST(ReleaseZip, OneFolderTheShippedFilesDeflatedInOrderDatedTheReleaseDate)
{
    std::string zip = ReadBytes(Place("VESSAR_CHECK_ZIP", VESSAR_ZIP));
    ASSERT_GT(zip.size(), 22u);
    // The end record is 22 bytes long when it carries no comment, so it has to start exactly here.
    size_t nEnd = zip.size() - 22;
    ASSERT_EQ(Get32(zip, nEnd), 0x06054B50u) << "no end record (or a comment) at the end";
    const unsigned nCount = sizeof aShipped / sizeof aShipped[0];
    ASSERT_EQ(Get16(zip, nEnd + 10), nCount);
    // The central directory starts here, and adding its size must lead to the end record with
    // nothing in between.
    size_t at = Get32(zip, nEnd + 16);
    EXPECT_EQ(at + Get32(zip, nEnd + 12), nEnd);
    for (unsigned i = 0; i < nCount; i++) {
        SCOPED_TRACE(aShipped[i]);
        ASSERT_EQ(Get32(zip, at), 0x02014B50u);
        // The entry is not unpacked: its stored checksum and size are compared with those of the
        // shipped file.
        std::string data = ReadBytes(DistFile(aShipped[i]));
        unsigned nName = Get16(zip, at + 28);
        // The name starts behind the 46 fixed bytes of a directory entry. The entry count checked
        // above leaves no room for a separate entry for the folder.
        EXPECT_EQ(zip.substr(at + 46, nName), std::string(VESSAR_TOP "/") + aShipped[i]);
        EXPECT_EQ(Get16(zip, at + 4), 20u) << "made by: MS-DOS attributes, zip 2.0";
        EXPECT_EQ(Get16(zip, at + 10), 8u) << "method: Deflate";
        EXPECT_LT(Get32(zip, at + 20), data.size()) << "deflated size";
        EXPECT_EQ(Get32(zip, at + 38), 0u) << "external attributes";
        EXPECT_EQ(Get16(zip, at + 12), 0u) << "time of day";
        EXPECT_EQ(Get16(zip, at + 14), DosDate(VESSAR_RELEASE_DATE));
        EXPECT_EQ(Get32(zip, at + 16), Crc32(data));
        EXPECT_EQ(Get32(zip, at + 24), data.size());
        EXPECT_EQ(Get16(zip, at + 30), 0u) << "extra fields (owner, more times)";
        EXPECT_EQ(Get16(zip, at + 32), 0u) << "comment";
        // The entry points to a second header in front of the data. The two must agree, since an
        // unpacker may go by either.
        size_t nLocal = Get32(zip, at + 42);
        EXPECT_EQ(Get32(zip, nLocal), 0x04034B50u);
        // The checksum must be filled in here too, not left at 0 and written behind the data.
        EXPECT_EQ(Get32(zip, nLocal + 14), Crc32(data));
        EXPECT_EQ(Get16(zip, nLocal + 8), 8u) << "method in the local header";
        EXPECT_EQ(Get32(zip, nLocal + 18), Get32(zip, at + 20)) << "deflated size, local header";
        EXPECT_EQ(Get16(zip, nLocal + 28), 0u) << "extra fields in the local header";
        EXPECT_EQ(zip.substr(nLocal + 30, nName), zip.substr(at + 46, nName));
        // The name, extra field and comment vary in length, so the next entry is found by adding
        // them to the fixed part.
        at += 46 + nName + Get16(zip, at + 30) + Get16(zip, at + 32);
    }
}

}   // namespace
