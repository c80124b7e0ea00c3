// zipfiles: writes the release zip. Usage:
//   zipfiles OUTPUT.zip FOLDER YYYY-MM-DD FILE...
// Every FILE goes in as FOLDER/<its name>, in the order given, deflated
// by zlib at its highest level, dated YYYY-MM-DD 00:00 and with no other
// attribute, so the zip's bytes depend on nothing but the files, the folder
// name, the date and zlib's version. Zip tools that read the files' metadata
// from disk (CPack's ZIP, cmake -E tar) also write the builder's user and
// group and each file's inode change time, which no build can fix.
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include <zlib.h>

#include "tools/common/write_file.h"

namespace {

// Fixed, so that the same files always give the same zip.
const int kLevel = 9;

struct Entry {
    std::string name;
    uint32_t nCrc;
    uint32_t nSize;
    uint32_t nPacked;
    uint32_t nOffset;
};

uint32_t Crc32(const Bytes& data)
{
    return crc32(crc32(0, Z_NULL, 0), data.data(), data.size());
}

// The bare Deflate stream a zip entry holds (no zlib header or checksum).
bool Deflate(const Bytes& data, Bytes& packed)
{
    z_stream z = {};
    if (deflateInit2(&z, kLevel, Z_DEFLATED, -MAX_WBITS, 8, Z_DEFAULT_STRATEGY) != Z_OK)
        return false;
    packed.resize(deflateBound(&z, data.size()));
    z.next_in = (Bytef*)data.data();
    z.avail_in = data.size();
    z.next_out = packed.data();
    z.avail_out = packed.size();
    bool bOk = deflate(&z, Z_FINISH) == Z_STREAM_END;
    packed.resize(z.total_out);
    deflateEnd(&z);
    return bOk;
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
// needed (2.0, Deflate), flags (2: the highest level), method (8, Deflate),
// time, date, CRC, both sizes and the name's length.
void PutCommon(Bytes& b, const Entry& e, unsigned nDate)
{
    Put16(b, 20);
    Put16(b, 2);
    Put16(b, 8);
    Put16(b, 0);
    Put16(b, nDate);
    Put32(b, e.nCrc);
    Put32(b, e.nPacked);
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
    Bytes data, packed;
    if (!ReadFile(szPath, data))
        return false;
    if (!Deflate(data, packed)) {
        fprintf(stderr, "zipfiles: zlib cannot deflate %s\n", szPath);
        return false;
    }
    Entry e = { folder + "/" + BaseName(szPath), Crc32(data), (uint32_t)data.size(),
                (uint32_t)packed.size(), (uint32_t)zip.size() };
    Put32(zip, 0x04034B50);
    PutCommon(zip, e, nDate);
    Put16(zip, 0);   // extra field
    zip.insert(zip.end(), e.name.begin(), e.name.end());
    PutBytes(zip, packed);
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
