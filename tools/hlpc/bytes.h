// Little-endian output into a growing byte buffer, the way every part of a
// help file is written.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

typedef std::vector<uint8_t> Bytes;

inline void Put8(Bytes& b, unsigned v)
{
    b.push_back((uint8_t)v);
}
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
