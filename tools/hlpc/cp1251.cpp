// The help text is edited in UTF-8 and shown by WinHelp in Windows-1251.
// Only the letters and marks a Russian text needs are mapped; anything else
// is refused so that a stray character never turns into a '?' in the file.
#include "tools/hlpc/cp1251.h"

namespace {

struct CodeMap {
    unsigned nCode;
    unsigned char nByte;
};

// Windows-1251 positions of the marks outside the Cyrillic block.
const CodeMap aMarks[] = {
    { 0x00A0, 0xA0 }, { 0x00A7, 0xA7 }, { 0x00A9, 0xA9 }, { 0x00AB, 0xAB }, { 0x00B0, 0xB0 },
    { 0x00B1, 0xB1 }, { 0x00B7, 0xB7 }, { 0x00BB, 0xBB }, { 0x0401, 0xA8 }, { 0x0451, 0xB8 },
    { 0x2013, 0x96 }, { 0x2014, 0x97 }, { 0x2018, 0x91 }, { 0x2019, 0x92 }, { 0x201A, 0x82 },
    { 0x201C, 0x93 }, { 0x201D, 0x94 }, { 0x201E, 0x84 }, { 0x2022, 0x95 }, { 0x2026, 0x85 },
    { 0x20AC, 0x88 }, { 0x2116, 0xB9 },
};

int EncodeCodePoint(unsigned nCode)
{
    if (nCode >= 0x20 && nCode < 0x7F)
        return (int)nCode;
    if (nCode >= 0x0410 && nCode <= 0x044F)   // А..я in one run
        return (int)(nCode - 0x0410 + 0xC0);
    for (const CodeMap& m : aMarks)
        if (m.nCode == nCode)
            return m.nByte;
    return -1;
}

// Reads one UTF-8 sequence at in[i]; returns its length, or 0 if broken.
int DecodeUtf8(const std::string& in, size_t i, unsigned* pnCode)
{
    unsigned char c = (unsigned char)in[i];
    int nLen = c < 0x80             ? 1
               : (c & 0xE0) == 0xC0 ? 2
               : (c & 0xF0) == 0xE0 ? 3
               : (c & 0xF8) == 0xF0 ? 4
                                    : 0;
    if (nLen == 0 || i + nLen > in.size())
        return 0;
    unsigned nCode = nLen == 1 ? c : c & (0x7F >> nLen);
    for (int k = 1; k < nLen; k++) {
        unsigned char t = (unsigned char)in[i + k];
        if ((t & 0xC0) != 0x80)
            return 0;
        nCode = (nCode << 6) | (t & 0x3F);
    }
    static const unsigned anMin[] = { 0, 0, 0x80, 0x800, 0x10000 };
    if (nCode < anMin[nLen])   // overlong forms are not accepted
        return 0;
    *pnCode = nCode;
    return nLen;
}

}   // namespace

int Utf8ToCp1251(const std::string& in, std::string& out, unsigned* pnCode)
{
    out.clear();
    int nColumn = 0;
    for (size_t i = 0; i < in.size();) {
        nColumn++;
        unsigned nCode = 0;
        int nLen = DecodeUtf8(in, i, &nCode);
        int nByte = nLen ? EncodeCodePoint(nCode) : -1;
        if (nByte < 0) {
            *pnCode = nCode;
            return nColumn;
        }
        out += (char)nByte;
        i += nLen;
    }
    return 0;
}
