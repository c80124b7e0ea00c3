// The byte buffer every tool builds its files in: help files, the release
// zip, the card art and the contact sheet. It grows as it is written.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

typedef std::vector<uint8_t> Bytes;

inline void Put8(Bytes& b, unsigned v)
{
    b.push_back((uint8_t)v);
}

// Little-endian, as Windows' own formats (BMP, icon, help file, zip) are.
inline void Put16(Bytes& b, unsigned v)
{
    Put8(b, v);
    Put8(b, v >> 8);
}
inline void Put32(Bytes& b, uint32_t v)
{
    Put16(b, v & 0xFFFF);
    Put16(b, v >> 16);
}

// Big-endian, as PNG writes its numbers.
inline void PutBE32(Bytes& b, uint32_t v)
{
    Put8(b, v >> 24);
    Put8(b, v >> 16);
    Put8(b, v >> 8);
    Put8(b, v);
}

inline void PutBytes(Bytes& b, const Bytes& v)
{
    b.insert(b.end(), v.begin(), v.end());
}

// A string and its terminating zero.
inline void PutText(Bytes& b, const std::string& s)
{
    b.insert(b.end(), s.begin(), s.end());
    b.push_back(0);
}
