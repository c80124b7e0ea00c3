// zipfiles: writes the release zip. Usage:
//   zipfiles OUTPUT.zip FOLDER YYYY-MM-DD FILE...
// Every FILE goes in as FOLDER/<its name>, in the order given, stored
// (not compressed), dated YYYY-MM-DD 00:00 and with no other attribute, so
// the zip's bytes depend on nothing but the files, the folder name and the
// date. Zip tools that read the files' metadata from disk (CPack's ZIP,
// cmake -E tar) also write the builder's user and group and each file's
// inode change time, which no build can fix.
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "tools/hlpc/bytes.h"

namespace {

struct Entry {
    std::string name;
    uint32_t nCrc;
    uint32_t nSize;
    uint32_t nOffset;
};

uint32_t Crc32(const Bytes& data)
{
    uint32_t nCrc = 0xFFFFFFFF;
    for (uint8_t c : data) {
        nCrc ^= c;
        for (int k = 0; k < 8; k++)
            nCrc = (nCrc >> 1) ^ (0xEDB88320 & (0 - (nCrc & 1)));
    }
    return ~nCrc;
}

bool ReadFile(const char* szPath, Bytes& data)
{
    FILE* f = fopen(szPath, "rb");
    if (!f) {
        perror(szPath);
        return false;
    }
    uint8_t buf[65536];
    size_t n;
    while ((n = fread(buf, 1, sizeof buf, f)) > 0)
        data.insert(data.end(), buf, buf + n);
    bool bOk = !ferror(f);
    fclose(f);
    if (!bOk)
        perror(szPath);
    return bOk;
}

// "YYYY-MM-DD" as an MS-DOS date; 0 if it is not one.
unsigned DosDate(const char* sz)
{
    unsigned y, m, d;
    char extra;
    if (sscanf(sz, "%4u-%2u-%2u%c", &y, &m, &d, &extra) != 3)
        return 0;
    if (y < 1980 || y > 2107 || m < 1 || m > 12 || d < 1 || d > 31)
        return 0;
    return (y - 1980) << 9 | m << 5 | d;
}

std::string BaseName(const char* szPath)
{
    const char* p = strrchr(szPath, '/');
    return p ? p + 1 : szPath;
}

// The fields a local header and a central directory entry share: version
// needed (1.0, stored), flags, method, time, date, CRC, both sizes and the
// name's length.
void PutCommon(Bytes& b, const Entry& e, unsigned nDate)
{
    Put16(b, 10);
    Put16(b, 0);
    Put16(b, 0);
    Put16(b, 0);
    Put16(b, nDate);
    Put32(b, e.nCrc);
    Put32(b, e.nSize);
    Put32(b, e.nSize);
    Put16(b, e.name.size());
}

void PutCentralDirectory(Bytes& zip, const std::vector<Entry>& entries, unsigned nDate)
{
    uint32_t nStart = zip.size();
    for (const Entry& e : entries) {
        Put32(zip, 0x02014B50);
        Put16(zip, 20);   // made by: MS-DOS attributes, zip 2.0
        PutCommon(zip, e, nDate);
        Put16(zip, 0);   // extra field
        Put16(zip, 0);   // comment
        Put16(zip, 0);   // disk
        Put16(zip, 0);   // internal attributes
        Put32(zip, 0);   // external attributes: a plain file
        Put32(zip, e.nOffset);
        zip.insert(zip.end(), e.name.begin(), e.name.end());
    }
    uint32_t nSize = zip.size() - nStart;
    Put32(zip, 0x06054B50);
    Put16(zip, 0);
    Put16(zip, 0);
    Put16(zip, entries.size());
    Put16(zip, entries.size());
    Put32(zip, nSize);
    Put32(zip, nStart);
    Put16(zip, 0);
}

bool AddFile(Bytes& zip, std::vector<Entry>& entries, const std::string& folder, const char* szPath,
             unsigned nDate)
{
    Bytes data;
    if (!ReadFile(szPath, data))
        return false;
    Entry e = { folder + "/" + BaseName(szPath), Crc32(data), (uint32_t)data.size(),
                (uint32_t)zip.size() };
    Put32(zip, 0x04034B50);
    PutCommon(zip, e, nDate);
    Put16(zip, 0);   // extra field
    zip.insert(zip.end(), e.name.begin(), e.name.end());
    zip.insert(zip.end(), data.begin(), data.end());
    entries.push_back(e);
    return true;
}

}   // namespace

int main(int argc, char** argv)
{
    if (argc < 5) {
        fprintf(stderr, "usage: zipfiles OUTPUT.zip FOLDER YYYY-MM-DD FILE...\n");
        return 2;
    }
    unsigned nDate = DosDate(argv[3]);
    if (nDate == 0) {
        fprintf(stderr, "zipfiles: '%s' is not a date YYYY-MM-DD from 1980 on\n", argv[3]);
        return 2;
    }
    Bytes zip;
    std::vector<Entry> entries;
    for (int i = 4; i < argc; i++)
        if (!AddFile(zip, entries, argv[2], argv[i], nDate))
            return 1;
    PutCentralDirectory(zip, entries, nDate);
    return WriteBytesFile(argv[1], zip) ? 0 : 1;
}
