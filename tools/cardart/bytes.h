// Output into a fixed buffer. A byte past the capacity is dropped and marks
// the buffer as overflowed, and an overflowed buffer is never saved.
#ifndef CARDART_BYTES_H
#define CARDART_BYTES_H

struct Bytes {
    unsigned char* data;
    long size;
    long capacity;
    bool overflow;
};

inline Bytes Buffer(unsigned char* data, long capacity)
{
    Bytes b = { data, 0, capacity, false };
    return b;
}

inline void Put8(Bytes* b, unsigned v)
{
    if (b->size == b->capacity) {
        b->overflow = true;
        return;
    }
    b->data[b->size++] = (unsigned char)v;
}

// Little-endian, as BMP and icon files are written.
inline void Put16(Bytes* b, unsigned v)
{
    Put8(b, v & 0xFF);
    Put8(b, v >> 8);
}
inline void Put32(Bytes* b, unsigned long v)
{
    Put16(b, v & 0xFFFF);
    Put16(b, (v >> 16) & 0xFFFF);
}

// Big-endian, as PNG and zlib write their numbers.
inline void PutBE32(Bytes* b, unsigned long v)
{
    Put8(b, (v >> 24) & 0xFF);
    Put8(b, (v >> 16) & 0xFF);
    Put8(b, (v >> 8) & 0xFF);
    Put8(b, v & 0xFF);
}

#endif
