// The Windows Help 4.0 container as WinHelp and Wine's winhlp32 read it:
// a directory B+ tree, |SYSTEM, |FONT, |CONTEXT, and |TOPIC in plain
// (uncompressed) 4 KiB blocks. One leaf page per tree is enough here.
#include "tools/hlpc/hlpfile.h"

#include <algorithm>
#include <cstdio>
#include <cstring>

#include "tools/common/bytes.h"
#include "tools/hlpc/topic.h"

namespace {

void PutPadded(Bytes& b, const char* sz, size_t n)
{
    for (size_t i = 0; i < n; i++)
        Put8(b, i < strlen(sz) ? (uint8_t)sz[i] : 0);
}

void Set32(Bytes& b, size_t at, uint32_t v)
{
    for (int i = 0; i < 4; i++)
        b[at + i] = (uint8_t)(v >> (8 * i));
}

// Internal file: ReservedSpace, UsedSpace, FileFlags, then the data.
Bytes InternalFile(const Bytes& data)
{
    Bytes b;
    Put32(b, data.size() + 9);
    Put32(b, data.size());
    Put8(b, 4);
    PutBytes(b, data);
    return b;
}

// A B+ tree whose entries (already sorted) fit one leaf page.
bool BuildBtree(unsigned nFlags, unsigned nPageSize, const char* szStructure,
                const std::vector<Bytes>& entries, Bytes& tree)
{
    size_t nUsed = 8;
    for (const Bytes& e : entries)
        nUsed += e.size();
    if (nUsed > nPageSize) {
        fprintf(stderr, "hlpc: too many entries for one %s page\n", szStructure);
        return false;
    }
    tree.clear();
    Put16(tree, 0x293B);
    Put16(tree, nFlags);
    Put16(tree, nPageSize);
    PutPadded(tree, szStructure, 16);
    Put16(tree, 0);   // must be 0
    Put16(tree, 0);   // page splits
    Put16(tree, 0);   // root page
    Put16(tree, 0xFFFF);
    Put16(tree, 1);   // total pages
    Put16(tree, 1);   // levels
    Put32(tree, entries.size());
    Put16(tree, nPageSize - nUsed);
    Put16(tree, entries.size());
    Put16(tree, 0xFFFF);   // previous page
    Put16(tree, 0xFFFF);   // next page
    for (const Bytes& e : entries)
        PutBytes(tree, e);
    tree.resize(38 + nPageSize, 0);
    return true;
}

int MapHashChar(char c)
{
    if (c >= '1' && c <= '9')
        return c - '0';
    if (c == '0')
        return 10;
    if (c == '.')
        return 12;
    if (c == '_')
        return 13;
    if (c >= 'A' && c <= 'Z')
        return c - 'A' + 17;
    if (c >= 'a' && c <= 'z')
        return c - 'a' + 17;
    return 0;
}

}   // namespace

uint32_t ContextHash(const std::string& id)
{
    if (id.empty())
        return 1;
    uint32_t h = 0;
    for (char c : id)
        h = h * 43 + MapHashChar(c);
    return h;
}

namespace {

void PutSystemRecord(Bytes& b, unsigned nType, const Bytes& data)
{
    Put16(b, nType);
    Put16(b, data.size());
    PutBytes(b, data);
}

Bytes SystemFile(const HelpSource& help, uint32_t nContents)
{
    Bytes b, rec;
    Put16(b, 0x036C);
    Put16(b, 33);   // minor version: the Windows 95 compiler's
    Put16(b, 1);
    Put32(b, 0);   // no build date, so equal sources give equal files
    Put16(b, 0);   // uncompressed, 4 KiB topic blocks
    PutText(rec, help.title);
    PutSystemRecord(b, 1, rec);
    if (!help.copyright.empty()) {
        rec.clear();
        PutText(rec, help.copyright);
        PutSystemRecord(b, 2, rec);
    }
    rec.clear();
    Put32(rec, nContents);
    PutSystemRecord(b, 3, rec);
    PutSystemRecord(b, 11, Bytes{ 204, 0 });   // RUSSIAN_CHARSET: Cyrillic text
    return b;
}

// Face "Arial" and the four descriptors of source.h's FONT_ order.
Bytes FontFile()
{
    struct Descriptor {
        uint8_t nAttr, nHalfPoints;
        uint32_t rgb;
    };
    static const Descriptor aFonts[FONT_COUNT] = {
        { 0, 20, 0x000000 },   // body: 10 pt
        { 1, 20, 0x000000 },   // bold body
        { 1, 28, 0x800000 },   // topic title: 14 pt, dark blue (BGR order)
        { 1, 24, 0x800000 },   // heading: 12 pt
    };
    Bytes b;
    Put16(b, 1);
    Put16(b, FONT_COUNT);
    Put16(b, 8);
    Put16(b, 8 + 32);
    PutPadded(b, "Arial", 32);
    for (const Descriptor& d : aFonts) {
        Put8(b, d.nAttr);
        Put8(b, d.nHalfPoints);
        Put8(b, 3);    // FF_SWISS as WinHelp numbers families
        Put16(b, 0);   // face index
        Put8(b, d.rgb & 0xFF);
        Put8(b, (d.rgb >> 8) & 0xFF);
        Put8(b, (d.rgb >> 16) & 0xFF);
        Put8(b, 0xFF);   // white background
        Put8(b, 0xFF);
        Put8(b, 0xFF);
    }
    return b;
}

bool ContextFile(const HelpSource& help, const std::vector<uint32_t>& offsets, Bytes& tree)
{
    std::vector<std::pair<int32_t, uint32_t>> keys;
    for (size_t i = 0; i < help.topics.size(); i++)
        keys.push_back({ (int32_t)ContextHash(help.topics[i].id), offsets[i] });
    std::sort(keys.begin(), keys.end());   // by the signed hash
    std::vector<Bytes> entries;
    for (const auto& k : keys) {
        Bytes e;
        Put32(e, (uint32_t)k.first);
        Put32(e, k.second);
        entries.push_back(e);
    }
    return BuildBtree(0x0002, 0x0800, "L4", entries, tree);
}

struct Member {
    const char* szName;
    Bytes data;
};

// Header, the internal files, then the directory, whose entries are sorted
// by byte value (strcmp), as readers stop at the first greater name.
bool Assemble(std::vector<Member>& members, Bytes& file)
{
    std::sort(members.begin(), members.end(),
              [](const Member& a, const Member& b) { return strcmp(a.szName, b.szName) < 0; });
    file.assign(16, 0);
    std::vector<Bytes> entries;
    for (const Member& m : members) {
        Bytes e;
        PutPadded(e, m.szName, strlen(m.szName) + 1);
        Put32(e, file.size());
        entries.push_back(e);
        PutBytes(file, InternalFile(m.data));
    }
    Bytes tree;
    if (!BuildBtree(0x0402, 0x0400, "z4", entries, tree))
        return false;
    uint32_t nDirectory = file.size();
    PutBytes(file, InternalFile(tree));
    Set32(file, 0, 0x00035F3F);
    Set32(file, 4, nDirectory);
    Set32(file, 8, 0xFFFFFFFF);   // no free blocks
    Set32(file, 12, file.size());
    return true;
}

}   // namespace

bool BuildHelpFile(const HelpSource& help, std::vector<uint8_t>& file)
{
    Bytes topic, context;
    std::vector<uint32_t> offsets;
    if (!BuildTopicFile(help, topic, offsets) || !ContextFile(help, offsets, context))
        return false;
    std::vector<Member> members = {
        { "|SYSTEM", SystemFile(help, offsets[0]) },
        { "|FONT", FontFile() },
        { "|CONTEXT", context },
        { "|TOPIC", topic },
    };
    return Assemble(members, file);
}
