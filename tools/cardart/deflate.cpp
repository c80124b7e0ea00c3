// A small zlib stream for the contact sheet: one block of fixed Huffman
// codes over a greedy LZ77 search. The sheet is mostly long runs of a few
// colours, which this packs well enough.
#include "tools/cardart/deflate.h"

// Deflate's bits go least significant first into each byte.
struct BitOut {
    Bytes* out;
    unsigned long acc;
    int bits;
};

// Between calls acc holds fewer than 8 waiting bits. v must have no bits set above `count`, or
// they would be mixed into whatever is written next.
static void PutBits(BitOut* b, unsigned long v, int count)
{
    b->acc |= v << b->bits;
    b->bits += count;
    while (b->bits >= 8) {
        Put8(b->out, b->acc & 0xFF);
        b->acc >>= 8;
        b->bits -= 8;
    }
}

// Huffman codes go most significant bit first.
static void PutCode(BitOut* b, unsigned code, int count)
{
    // Reverses the code, since PutBits sends the lowest bit first: the 5-bit code 3 (00011)
    // becomes 24 (11000).
    unsigned r = 0;
    for (int i = 0; i < count; i++)
        r |= ((code >> i) & 1u) << (count - 1 - i);
    PutBits(b, r, count);
}

static void PutSymbol(BitOut* b, int s)
{
    // clang-format off
    if (s < 144)      PutCode(b, 0x30 + s, 8);
    else if (s < 256) PutCode(b, 0x190 + s - 144, 9);
    else if (s < 280) PutCode(b, s - 256, 7);
    else              PutCode(b, 0xC0 + s - 280, 8);
    // clang-format on
}

static const int kLenBase[29] = { 3,  4,  5,  6,  7,  8,  9,  10, 11,  13,  15,  17,  19,  23, 27,
                                  31, 35, 43, 51, 59, 67, 83, 99, 115, 131, 163, 195, 227, 258 };
static const int kLenExtra[29] = { 0, 0, 0, 0, 0, 0, 0, 0, 1, 1, 1, 1, 2, 2, 2,
                                   2, 3, 3, 3, 3, 4, 4, 4, 4, 5, 5, 5, 5, 0 };
static const int kDistBase[30] = { 1,    2,    3,    4,    5,    7,    9,    13,    17,    25,
                                   33,   49,   65,   97,   129,  193,  257,  385,   513,   769,
                                   1025, 1537, 2049, 3073, 4097, 6145, 8193, 12289, 16385, 24577 };
static const int kDistExtra[30] = { 0, 0, 0, 0, 1, 1, 2, 2,  3,  3,  4,  4,  5,  5,  6,
                                    6, 7, 7, 8, 8, 9, 9, 10, 10, 11, 11, 12, 12, 13, 13 };

// Each table is searched from the top for the largest base that fits, and the remainder goes into
// the extra bits. Length 20 gives base 19, symbol 269 and remainder 1 in 2 bits; distance 100
// gives base 97, code 13 and remainder 3 in 5 bits. A length below 3 or a distance below 1 would
// run off the front of a table.
static void PutMatch(BitOut* b, int length, int distance)
{
    int i = 28;
    while (kLenBase[i] > length)
        i--;
    PutSymbol(b, 257 + i);
    PutBits(b, length - kLenBase[i], kLenExtra[i]);
    int d = 29;
    while (kDistBase[d] > distance)
        d--;
    PutCode(b, d, 5);
    PutBits(b, distance - kDistBase[d], kDistExtra[d]);
}

const int kWindow = 32768;
const int kHashSize = 65536;
// sHead holds the latest position for each hash, or -1, and sPrev links a position to the one
// before it with the same hash. Both are shared by all calls, so two Deflate calls must not
// overlap.
static long sHead[kHashSize];
static long sPrev[kWindow];

static unsigned Hash3(const unsigned char* p)
{
    return ((p[0] << 10) ^ (p[1] << 5) ^ p[2]) & (kHashSize - 1);
}

// The two stretches may overlap, which is how runs are packed: 300 equal bytes become one literal,
// then matches of 258 and 41 at distance 1.
static int MatchLength(const unsigned char* in, long n, long a, long b)
{
    int len = 0;
    while (len < 258 && b + len < n && in[a + len] == in[b + len])
        len++;
    return len;
}

static void Remember(const unsigned char* in, long n, long pos)
{
    if (pos + 2 >= n)
        return;
    unsigned h = Hash3(in + pos);
    sPrev[pos % kWindow] = sHead[h];
    sHead[h] = pos;
}

static int BestMatch(const unsigned char* in, long n, long pos, int* distance)
{
    int best = 0;
    if (pos + 2 >= n)
        return 0;
    long cand = sHead[Hash3(in + pos)];
    // A candidate within kWindow still owns its sPrev slot, because the position that would
    // overwrite it has not been remembered yet. The limit of 64 tries bounds the time spent on
    // long chains.
    for (int tries = 0; cand >= 0 && cand < pos && pos - cand <= kWindow && tries < 64; tries++) {
        int len = MatchLength(in, n, cand, pos);
        // Strictly greater, so among equal lengths the nearest candidate wins. Hash collisions do
        // no harm, as MatchLength compares the bytes themselves.
        if (len > best) {
            best = len;
            *distance = (int)(pos - cand);
        }
        cand = sPrev[cand % kWindow];
    }
    return best >= 3 ? best : 0;
}

static unsigned long Adler32(const unsigned char* p, long n)
{
    unsigned long a = 1, b = 0;
    for (long i = 0; i < n; i++) {
        a = (a + p[i]) % 65521;
        b = (b + a) % 65521;
    }
    return (b << 16) | a;
}

bool Deflate(const unsigned char* in, long n, Bytes* out)
{
    BitOut b = { out, 0, 0 };
    // Clearing the heads is enough: stale sPrev entries cannot be reached from an empty chain.
    for (int i = 0; i < kHashSize; i++)
        sHead[i] = -1;
    PutBits(&b, 0x78, 8);
    PutBits(&b, 0x01, 8);
    PutBits(&b, 1, 1);   // the final block
    PutBits(&b, 1, 2);   // fixed codes
    for (long pos = 0; pos < n;) {
        int distance = 0;
        int len = BestMatch(in, n, pos, &distance);
        if (len == 0) {
            PutSymbol(&b, in[pos]);
            Remember(in, n, pos++);
            continue;
        }
        PutMatch(&b, len, distance);
        // Positions inside a match are remembered too, so later matches can start there.
        for (int i = 0; i < len; i++)
            Remember(in, n, pos++);
    }
    PutSymbol(&b, 256);
    // The checksum bypasses the bit buffer, so the last partial byte has to be flushed first.
    // Empty input yields 8 bytes in all.
    if (b.bits > 0)
        PutBits(&b, 0, 8 - b.bits);
    PutBE32(out, Adler32(in, n));
    return !out->overflow;
}
