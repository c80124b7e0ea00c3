// Little-endian output into a growing byte buffer, the way every part of a
// help file and of the release zip is written, and the file it goes to.
#pragma once

#include <cstdint>
#include <cstdio>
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

// Writes the whole file beside its place and renames it there, so that a
// failed write never leaves a half file under the real name. Says what
// failed on stderr.
inline bool WriteBytesFile(const char* szPath, const Bytes& data)
{
    std::string tmp = std::string(szPath) + ".tmp";
    FILE* f = fopen(tmp.c_str(), "wb");
    if (!f) {
        perror(tmp.c_str());
        return false;
    }
    bool bOk = fwrite(data.data(), 1, data.size(), f) == data.size();
    bOk = fclose(f) == 0 && bOk;
    if (bOk && rename(tmp.c_str(), szPath) == 0)
        return true;
    perror(szPath);
    remove(tmp.c_str());
    return false;
}
