// Reads the committed art files byte by byte, independently of the
// generator's writer, so that a fault in one is not hidden by the other.
#ifndef ART_BMP_READER_H
#define ART_BMP_READER_H

#include <string>
#include <vector>

typedef std::vector<unsigned char> Bytes;

unsigned Le16(const Bytes& b, size_t at);
unsigned Le32(const Bytes& b, size_t at);
unsigned Be32(const Bytes& b, size_t at);

struct Rgb {
    int r, g, b;
};
inline bool operator==(Rgb a, Rgb b)
{
    return a.r == b.r && a.g == b.g && a.b == b.b;
}

struct Bmp {
    unsigned fileSize, dataOffset, headerSize;
    int width, height, planes, bits, compression;
    unsigned imageSize, coloursUsed;
    std::vector<Rgb> palette;
    std::vector<int> pixels;   // palette indices, top row first
    int At(int x, int y) const
    {
        return pixels[(size_t)y * width + x];
    }
    Rgb ColourAt(int x, int y) const
    {
        return palette[At(x, y)];
    }
};

// Empty string on success, else what is wrong with the file.
std::string ParseBmp(const Bytes& file, Bmp* out);

#endif
