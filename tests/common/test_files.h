// Whole-file helpers of the tests, the same natively and under Wine: the
// bytes go in and come out exactly, in binary mode.
#ifndef VESSAR_TEST_FILES_H
#define VESSAR_TEST_FILES_H

#include <stdio.h>
#include <sys/stat.h>
#include <string>

// A file or a folder of that name is there.
inline bool FileExists(const std::string &path)
{
    struct stat st;
    return stat(path.c_str(), &st) == 0;
}

// The whole file into *out, a std::string or a vector of bytes; false,
// with *out empty, when it cannot be opened.
template <class Buffer>
bool ReadFileBytes(const std::string &path, Buffer *out)
{
    out->clear();
    FILE *f = fopen(path.c_str(), "rb");
    if (f == NULL)
        return false;
    for (int c = fgetc(f); c != EOF; c = fgetc(f))
        out->push_back((typename Buffer::value_type)c);
    fclose(f);
    return true;
}

// The whole file for comparing with what it should hold: "<missing>" when
// it cannot be opened, so that no file never passes for an empty one.
inline std::string FileBytes(const std::string &path)
{
    std::string bytes;
    return ReadFileBytes(path, &bytes) ? bytes : "<missing>";
}

// Creates or replaces the file with exactly these bytes.
inline bool WriteFileBytes(const std::string &path, const std::string &bytes)
{
    FILE *f = fopen(path.c_str(), "wb");
    if (f == NULL)
        return false;
    bool bWritten = fwrite(bytes.data(), 1, bytes.size(), f) == bytes.size();
    return fclose(f) == 0 && bWritten;
}

#endif
