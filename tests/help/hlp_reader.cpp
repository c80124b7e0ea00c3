// The tests' reader of Windows Help files (see hlp_reader.h): it walks the
// internal directory, the system, font, context and topic files, checking
// each structure as it reads it, so a test sees the first fault of the
// compiler's output.
#include "tests/help/hlp_reader.h"

#include <cstring>

namespace {

// Decodes a help image held in memory through cursors that check their bounds and share an error
// string. The first read past a cursor's end stores its message and gives 0, as do the reads after
// it, so a caller can take several fields and test the string once. ReadHlp starts with the
// directory, which copies each internal file into hlp.files; the later readers work on those
// copies and fill the rest of HlpFile. Fonts come before topics, because font commands in the text
// are checked against hlp.fonts. FindTopicByHash joins the context table with the topic offsets
// worked out while walking |TOPIC.
struct Cursor {
    const std::vector<uint8_t>* pData;
    size_t nAt;
    size_t nEnd;
    std::string* pError;

    // Tests for n bytes without consuming them; a false result has already recorded the error.
    bool Need(size_t n, const char* szWhat)
    {
        if (nAt + n <= nEnd)
            return true;
        if (pError->empty())
            *pError = std::string("truncated: ") + szWhat;
        // Parking at the end makes later reads fail too, instead of picking up bytes behind a
        // field that did not fit.
        nAt = nEnd;
        return false;
    }
    unsigned U8(const char* szWhat)
    {
        return Need(1, szWhat) ? (*pData)[nAt++] : 0;
    }
    unsigned U16(const char* szWhat)
    {
        // The low byte is read in its own statement, because C++ does not fix which operand of |
        // is evaluated first. Bytes 3B 29 give 0x293B.
        unsigned lo = U8(szWhat);
        return lo | (U8(szWhat) << 8);
    }
    uint32_t U32(const char* szWhat)
    {
        uint32_t lo = U16(szWhat);
        return lo | ((uint32_t)U16(szWhat) << 16);
    }
    // Ends at a NUL or at the cursor's end, where U8 gives 0; in the second case the text so far
    // comes back and the error string is set.
    std::string Zstring(const char* szWhat)
    {
        std::string s;
        for (;;) {
            unsigned c = U8(szWhat);
            if (c == 0)
                return s;
            s += (char)c;
        }
    }
};

// The end is cut to the data's size, the start is not: a start beyond it makes the first read
// fail. The cursor keeps pointers to d and err, so both must outlive it.
Cursor At(const std::vector<uint8_t>& d, size_t nAt, size_t nEnd, std::string& err)
{
    return Cursor{ &d, nAt, nEnd < d.size() ? nEnd : d.size(), &err };
}

// Compressed forms: the low bit of the first byte selects the long form.
unsigned ReadCUShort(Cursor& c)
{
    unsigned b = c.U8("cushort");
    if (!(b & 1))
        return b / 2;
    // Halving drops the flag bit: byte 0A gives 5, and the pair 01 01 is 257, which gives 128.
    return (b | (c.U8("cushort") << 8)) / 2;
}

// Signed values carry a bias, 0x40 in the short form and 0x4000 in the long one. Byte 82 is 130,
// halved 65, less 64 is 1.
int ReadCShort(Cursor& c)
{
    unsigned b = c.U8("csshort");
    if (!(b & 1))
        return (int)(b / 2) - 0x40;
    return (int)((b | (c.U8("csshort") << 8)) / 2) - 0x4000;
}

// Here the short form is a 16-bit word: 0x800A gives 0x4005 - 0x4000 = 5. A low bit of 1 brings in
// a second word as the high half.
int32_t ReadCLong(Cursor& c)
{
    unsigned lo = c.U16("cslong");
    if (!(lo & 1))
        return (int32_t)(lo / 2) - 0x4000;
    uint32_t v = lo | ((uint32_t)c.U16("cslong") << 16);
    return (int32_t)(v / 2) - 0x40000000;
}

// One leaf page of a B+ tree; returns the entry bytes' cursor.
std::string ReadBtreeLeaf(const std::vector<uint8_t>& f, const char* szStructure,
                          unsigned nPageSize, unsigned& nEntries, size_t& nFirst)
{
    // The returned string is the error text, empty on success; nFirst receives the offset of the
    // first entry and nEntries their number.
    std::string err;
    Cursor c = At(f, 0, f.size(), err);
    if (c.U16("btree") != 0x293B)
        return std::string("bad B+ tree magic in ") + szStructure;
    c.U16("flags");
    if (c.U16("page size") != nPageSize)
        return std::string("unexpected page size in ") + szStructure;
    // Need guards the direct access to f. strncmp stops at the NUL, so the filling after the name
    // is not compared.
    if (!c.Need(16, "structure") || strncmp((const char*)&f[c.nAt], szStructure, 16) != 0)
        return std::string("structure is not ") + szStructure;
    c.nAt += 16;
    c.U16("must be 0");
    c.U16("page splits");
    unsigned nRoot = c.U16("root"), nFree = c.U16("first free");
    unsigned nPages = c.U16("pages"), nLevels = c.U16("levels");
    uint32_t nTotal = c.U32("entries");
    // Callers read the entries straight from one page, so a tree with an index level or a second
    // page is refused.
    if (nRoot != 0 || nFree != 0xFFFF || nPages != 1 || nLevels != 1)
        return std::string("expected a single leaf page in ") + szStructure;
    if (!c.Need(nPageSize, "page"))
        return err;
    c.U16("unused");
    nEntries = c.U16("entries");
    if (c.U16("prev") != 0xFFFF || c.U16("next") != 0xFFFF)
        return "leaf page has neighbours";
    if (nEntries != nTotal)
        return "leaf entry count differs from the tree's total";
    nFirst = c.nAt;
    return err;
}

std::string ReadDirectory(const std::vector<uint8_t>& image, HlpFile& hlp)
{
    std::string err;
    Cursor c = At(image, 0, image.size(), err);
    if (c.U32("magic") != 0x00035F3F)
        return "bad file magic";
    uint32_t nDirectory = c.U32("directory start");
    c.U32("first free block");
    if (c.U32("file size") != image.size())
        return "EntireFileSize differs from the file's length";
    Cursor h = At(image, nDirectory, image.size(), err);
    // An internal file starts with 9 bytes, two 32-bit sizes and a flag byte; the reserved size
    // counts them, the used size does not.
    uint32_t nReserved = h.U32("reserved"), nUsed = h.U32("used");
    h.U8("flags");
    if (!err.empty() || nReserved < nUsed + 9 || !h.Need(nUsed, "directory"))
        return err.empty() ? "directory header is wrong" : err;
    std::vector<uint8_t> tree(image.begin() + h.nAt, image.begin() + h.nAt + nUsed);
    unsigned nEntries = 0;
    size_t nFirst = 0;
    err = ReadBtreeLeaf(tree, "z4", 0x400, nEntries, nFirst);
    Cursor e = At(tree, nFirst, tree.size(), err);
    for (unsigned i = 0; i < nEntries && err.empty(); i++) {
        std::string name = e.Zstring("name");
        uint32_t nAt = e.U32("offset");
        // Strictly rising names also rule out duplicates, which would overwrite one another in
        // hlp.files.
        if (!hlp.names.empty() && !(hlp.names.back() < name))
            return "directory is not sorted at " + name;
        Cursor f = At(image, nAt, image.size(), err);
        uint32_t nRes = f.U32("reserved"), nUse = f.U32("used");
        f.U8("flags");
        if (nRes < nUse + 9 || !f.Need(nUse, "internal file"))
            return "internal file " + name + " does not fit";
        hlp.names.push_back(name);
        hlp.files[name].assign(image.begin() + f.nAt, image.begin() + f.nAt + nUse);
    }
    return err;
}

std::string ReadSystem(const std::vector<uint8_t>& f, HlpFile& hlp)
{
    std::string err;
    Cursor c = At(f, 0, f.size(), err);
    if (c.U16("magic") != 0x036C)
        return "bad |SYSTEM magic";
    unsigned nMinor = c.U16("minor");
    c.U16("major");
    c.U32("date");
    // The flags word is read only when the minor version is above 16, since || stops at its first
    // true side.
    if (nMinor <= 16 || c.U16("flags") != 0)
        return "|SYSTEM is not an uncompressed 4.0 file";
    while (c.nAt < f.size() && err.empty()) {
        unsigned nType = c.U16("record"), nSize = c.U16("size");
        if (!c.Need(nSize, "record data"))
            break;
        // A cursor of its own keeps a string from running into the next record.
        Cursor r = At(f, c.nAt, c.nAt + nSize, err);
        // Types 3 and 11 reach the last branch when their size did not match; other record types
        // are passed over.
        if (nType == 1)
            hlp.title = r.Zstring("title");
        else if (nType == 2)
            hlp.copyright = r.Zstring("copyright");
        else if (nType == 3 && nSize == 4)
            hlp.nContents = r.U32("contents");
        else if (nType == 11 && nSize == 2)
            hlp.nCharset = r.U8("charset");
        else if (nType == 3 || nType == 11)
            return "|SYSTEM record has the wrong size";
        // The step is the record's stated size, not what r consumed, so unread bytes do not upset
        // the walk.
        c.nAt += nSize;
    }
    return err;
}

std::string ReadFonts(const std::vector<uint8_t>& f, HlpFile& hlp)
{
    std::string err;
    Cursor c = At(f, 0, f.size(), err);
    unsigned nFaces = c.U16("faces"), nDescriptors = c.U16("descriptors");
    unsigned nFacesAt = c.U16("faces offset"), nDescAt = c.U16("descriptors offset");
    if (nFaces == 0 || nDescriptors == 0)
        return "|FONT has no face or no descriptor";
    for (unsigned i = 0; i < nFaces; i++) {
        // A face name must end with a NUL inside its slot of 32 bytes.
        Cursor n = At(f, nFacesAt + 32 * i, nFacesAt + 32 * i + 32, err);
        hlp.faces.push_back(n.Zstring("face"));
    }
    for (unsigned i = 0; i < nDescriptors; i++) {
        Cursor d = At(f, nDescAt + 11 * i, f.size(), err);
        HlpFont font;
        font.nAttributes = d.U8("attributes");
        font.nHalfPoints = d.U8("size");
        d.U8("family");
        font.nFace = d.U16("face");
        if ((unsigned)font.nFace >= nFaces)
            return "font descriptor names a missing face";
        hlp.fonts.push_back(font);
    }
    // The loop decodes 5 of the 11 bytes of a descriptor, so a last one cut off after its face
    // number would pass without this test.
    if (nDescAt + 11 * nDescriptors > f.size())
        return "|FONT is too short for its descriptors";
    return err;
}

std::string ReadContext(const std::vector<uint8_t>& f, HlpFile& hlp)
{
    unsigned nEntries = 0;
    size_t nFirst = 0;
    std::string err = ReadBtreeLeaf(f, "L4", 0x800, nEntries, nFirst);
    Cursor c = At(f, nFirst, f.size(), err);
    for (unsigned i = 0; i < nEntries && err.empty(); i++) {
        int32_t nHash = (int32_t)c.U32("hash");
        uint32_t nOffset = c.U32("offset");
        // Hashes are ordered as signed numbers: 0xFFFFFFFF is -1 and stands before 1. Equal hashes
        // are refused as well.
        if (!hlp.context.empty() && hlp.context.back().first >= nHash)
            return "|CONTEXT is not sorted by signed hash";
        hlp.context.push_back({ nHash, nOffset });
    }
    return err;
}

const uint32_t NONE = 0xFFFFFFFF;
// Each 4096-byte block opens with a 12-byte header, which leaves 4084 bytes for records.
const size_t BLOCK_DATA = 4096 - 12;

// The optional fields follow in the order of their bits. Their values are dropped, but the
// compressed ones must be decoded to learn their length, or the commands behind them would be read
// from the wrong place.
void SkipParagraphFields(Cursor& d, unsigned nBits)
{
    if (nBits & 0x0001)
        ReadCLong(d);
    for (unsigned nBit = 0x0002; nBit <= 0x0040; nBit <<= 1)
        if (nBits & nBit)
            ReadCShort(d);
    if (nBits & 0x0100)
        d.nAt += 3;
    // A tab stop with bit 0x4000 set is followed by a second number.
    if (nBits & 0x0200) {
        int nTabs = ReadCShort(d);
        for (int i = 0; i < nTabs; i++)
            if (ReadCUShort(d) & 0x4000)
                ReadCUShort(d);
    }
}

// Runs the commands of LinkData1 against the strings of LinkData2.
std::string ReadCommands(Cursor& d, Cursor& t, const HlpFile& hlp, HlpParagraph& p)
{
    // Strings and commands alternate, a string first, even if it is empty. Strings "See ",
    // "topic", "", "" with commands E3, 89, 82, FF give the text "See topic" and one jump with the
    // text "topic".
    bool bInJump = false, bEnded = false;
    HlpJump jump = { 0, "" };
    std::string err;
    for (;;) {
        if (t.nAt >= t.nEnd)
            return "a command has no string before it";
        std::string s = t.Zstring("string");
        p.text += s;
        if (bInJump)
            jump.text += s;
        unsigned nCommand = d.U8("command");
        // ReadTextRecord gives d and t the same error string, so this covers both. It must come
        // before the command is judged, since a failed read looks like command 0.
        if (!t.pError->empty())
            return *t.pError;
        if (nCommand == 0xFF)
            break;
        if (bEnded)
            return "a command follows the end of the paragraph";
        if (nCommand == 0x80) {
            unsigned nFont = d.U16("font");
            if (nFont >= hlp.fonts.size())
                return "font command names a missing descriptor";
            p.fonts.push_back(nFont);
        } else if (nCommand == 0x81) {
            p.text += "\n";
        } else if (nCommand == 0x82) {
            bEnded = true;
        } else if (nCommand == 0xE3 && !bInJump) {
            // The jump's text is collected from the strings that follow, up to command 89. A
            // second E3 before that ends as an unexpected command.
            jump = { d.U32("jump hash"), "" };
            bInJump = true;
        } else if (nCommand == 0x89 && bInJump) {
            p.jumps.push_back(jump);
            bInJump = false;
        } else {
            return "unexpected command " + std::to_string(nCommand);
        }
    }
    if (bInJump || !bEnded)
        return "paragraph ends inside a jump or without its end mark";
    if (d.nAt != d.nEnd || t.nAt != t.nEnd)
        return "paragraph leaves unread bytes";
    return err;
}

// LinkData1, with the numbers and commands, runs from nData1 to nEnd1; LinkData2, with the
// strings, from nEnd1 to nEnd2.
std::string ReadTextRecord(const std::vector<uint8_t>& area, size_t nData1, size_t nEnd1,
                           size_t nEnd2, const HlpFile& hlp, HlpParagraph& p)
{
    std::string err;
    Cursor d = At(area, nData1, nEnd1, err);
    int32_t nSize = ReadCLong(d);
    unsigned nLength = ReadCUShort(d);
    if (nLength != nEnd2 - nEnd1)
        return "TopicLength differs from the size of LinkData2";
    // TopicSize counts from the byte behind the two compressed numbers, which is where d stands
    // now.
    if ((size_t)nSize != nEnd1 - d.nAt)
        return "TopicSize differs from the rest of LinkData1";
    if (d.U8("fixed") != 0x00 || d.U8("fixed") != 0x80)
        return "paragraph info does not start 00 80";
    d.U16("id");
    SkipParagraphFields(d, d.U16("bits"));
    Cursor t = At(area, nEnd1, nEnd2, err);
    std::string sErr = ReadCommands(d, t, hlp, p);
    return sErr.empty() ? err : sErr;
}

struct Link {
    uint32_t nBlockSize, nData2, nPrev, nNext, nData1;
    unsigned nType;
};

// Appends a topic and hands back in nNextTopic where the following header should be; ReadTopics
// compares that with the place where it turns up.
std::string ReadTopicHeader(const std::vector<uint8_t>& area, size_t nAt, const Link& l,
                            uint32_t nPos, uint32_t nOffset, HlpFile& hlp, uint32_t& nNextTopic)
{
    std::string err;
    if (l.nData1 != 21 + 28)
        return "topic header LinkData1 is not 28 bytes";
    Cursor h = At(area, nAt + 21, nAt + l.nData1, err);
    h.U32("block size");
    h.U32("browse back");
    h.U32("browse forward");
    uint32_t nNumber = h.U32("topic number");
    h.U32("non-scrolling");
    uint32_t nScroll = h.U32("scroll");
    nNextTopic = h.U32("next topic");
    if (nNumber != hlp.topics.size())
        return "topic numbers are not 0, 1, 2, ...";
    if (l.nNext != NONE && nScroll != l.nNext)
        return "Scroll does not point at the record after the header";
    Cursor t = At(area, nAt + l.nData1, nAt + l.nBlockSize, err);
    HlpTopic topic = { nPos, nOffset, "", {} };
    // Looking at the byte first lets a title end at the end of LinkData2 without U8 reporting an
    // error.
    while (t.nAt < t.nEnd && area[t.nAt] != 0)
        topic.title += (char)t.U8("title");
    hlp.topics.push_back(topic);
    return err;
}

Link ReadLink(const std::vector<uint8_t>& area, size_t nAt, std::string& err)
{
    Cursor c = At(area, nAt, area.size(), err);
    Link l;
    l.nBlockSize = c.U32("BlockSize");
    l.nData2 = c.U32("DataLen2");
    l.nPrev = c.U32("PrevBlock");
    l.nNext = c.U32("NextBlock");
    l.nData1 = c.U32("DataLen1");
    l.nType = c.U8("RecordType");
    return l;
}

std::string CheckLink(const Link& l, size_t nAt, size_t nArea, uint32_t nPrev)
{
    if (l.nPrev != nPrev)
        return "PrevBlock does not lead back to the previous record";
    if (l.nData1 < 21 || l.nBlockSize != l.nData1 + l.nData2)
        return "BlockSize is not DataLen1 + DataLen2";
    // A header at 4060 in its block with a DataLen1 of 30 would end at 4090, past 4084. LinkData2
    // may cross into the next block.
    if (nAt % BLOCK_DATA + l.nData1 > BLOCK_DATA)
        return "a record's header or LinkData1 crosses a block";
    if (nAt + l.nBlockSize > nArea)
        return "a record runs past the end of |TOPIC";
    return "";
}

std::string ReadTopics(const std::vector<uint8_t>& f, HlpFile& hlp)
{
    if (f.empty() || f.size() % 4096 != 0)
        return "|TOPIC is not made of whole 4096-byte blocks";
    std::string err;
    Cursor b0 = At(f, 0, 12, err);
    if (b0.U32("last") != NONE || b0.U32("first") != 12 || b0.U32("topic") != 0)
        return "block 0 header is wrong";
    hlp.nTopicBlocks = f.size() / 4096;
    // Joining the blocks without their headers makes a record that crosses a block contiguous.
    std::vector<uint8_t> area;
    for (int b = 0; b < hlp.nTopicBlocks; b++)
        area.insert(area.end(), f.begin() + b * 4096 + 12, f.begin() + (b + 1) * 4096);
    uint32_t nPos = 12, nPrev = NONE, nExpectTopic = 12, nCount = 0;
    size_t nBlock = 0, nGuard = 0;
    while (nPos != NONE && err.empty()) {
        // The low 14 bits of a position are the offset in the block, header included, and the bits
        // above them the block number. nGuard stops a chain that loops: a record takes at least 21
        // bytes, so a sound chain has fewer records than area has bytes.
        if ((nPos & 0x3FFF) < 12 || (nPos & 0x3FFF) >= 4096 || ++nGuard > area.size())
            return "a record position is impossible";
        // Position 0x4010 is block 1, offset 16, which becomes 4084 + 16 - 12 = 4088 in area.
        size_t nAt = (nPos >> 14) * BLOCK_DATA + (nPos & 0x3FFF) - 12;
        Link l = ReadLink(area, nAt, err);
        std::string sErr = err.empty() ? CheckLink(l, nAt, area.size(), nPrev) : err;
        if (!sErr.empty())
            return sErr;
        // nCount adds up the LinkData2 bytes of the text records that start in the current block,
        // so it restarts with each block.
        if (nAt / BLOCK_DATA != nBlock) {
            nBlock = nAt / BLOCK_DATA;
            nCount = 0;
        }
        if (l.nType == 0x02) {
            if (nPos != nExpectTopic)
                return "NextTopic does not lead to this topic header";
            // The topic offset is the block number shifted by 15 plus that count: after 40 bytes
            // of text in block 1 it is 0x8028.
            err = ReadTopicHeader(area, nAt, l, nPos, (nBlock << 15) + nCount, hlp, nExpectTopic);
        } else if (l.nType == 0x20 && !hlp.topics.empty()) {
            HlpParagraph p;
            err = ReadTextRecord(area, nAt + 21, nAt + l.nData1, nAt + l.nBlockSize, hlp, p);
            hlp.topics.back().paragraphs.push_back(p);
            nCount += l.nData2;
        } else {
            return "unexpected record type " + std::to_string(l.nType);
        }
        nPrev = nPos;
        nPos = l.nNext;
    }
    if (err.empty() && (hlp.topics.empty() || !hlp.topics.back().paragraphs.empty()))
        return "the chain does not end with an empty topic header";
    if (err.empty() && nExpectTopic != NONE)
        return "the last topic header has a NextTopic";
    // The end marker passed through the same checks as a topic and took a number, so it can be
    // dropped only now.
    if (err.empty())
        hlp.topics.pop_back();
    return err;
}

}   // namespace

// Letters are folded to upper case, so case does not matter. "Ab" gives 43 * 17 + 18 = 749; the
// value wraps at 32 bits.
uint32_t HlpHash(const std::string& id)
{
    static const char szOrder[] = "1234567890?._";   // '?' stands for 11, unused
    uint32_t h = 0;
    for (char c : id) {
        char u = (c >= 'a' && c <= 'z') ? (char)(c - 'a' + 'A') : c;
        const char* p = strchr(szOrder, u);
        uint32_t v = (u >= 'A' && u <= 'Z') ? 17 + (u - 'A') : p ? 1 + (p - szOrder) : 0;
        h = 43 * h + v;
    }
    return id.empty() ? 1 : h;
}

std::string ReadHlp(const std::vector<uint8_t>& image, HlpFile& hlp)
{
    std::string err = ReadDirectory(image, hlp);
    // With these names known to exist, the [] lookups below do not add empty files.
    for (const char* szName : { "|CONTEXT", "|FONT", "|SYSTEM", "|TOPIC" })
        if (err.empty() && !hlp.files.count(szName))
            err = std::string("no internal file ") + szName;
    if (err.empty())
        err = ReadSystem(hlp.files["|SYSTEM"], hlp);
    if (err.empty())
        err = ReadFonts(hlp.files["|FONT"], hlp);
    if (err.empty())
        err = ReadContext(hlp.files["|CONTEXT"], hlp);
    if (err.empty())
        err = ReadTopics(hlp.files["|TOPIC"], hlp);
    return err;
}

const HlpTopic* FindTopicByHash(const HlpFile& hlp, uint32_t nHash)
{
    // The table holds signed hashes; the cast brings them back to the form HlpHash returns.
    for (const auto& entry : hlp.context) {
        if ((uint32_t)entry.first != nHash)
            continue;
        // A hash may be listed while no topic starts at its offset, and the result is then null.
        // The pointer leads into hlp.topics and holds while that vector is unchanged.
        for (const HlpTopic& t : hlp.topics)
            if (t.nOffset == entry.second)
                return &t;
    }
    return nullptr;
}
