// The zlib stream of the contact sheet's PNG.
#ifndef CARDART_DEFLATE_H
#define CARDART_DEFLATE_H

// Packs the n bytes at `in` into one zlib stream at `out`, which holds
// `capacity` bytes. Returns the stream's length, or -1 when it does not fit.
long Deflate(const unsigned char* in, long n, unsigned char* out, long capacity);

#endif
