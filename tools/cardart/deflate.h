// The zlib stream of the contact sheet's PNG.
#ifndef CARDART_DEFLATE_H
#define CARDART_DEFLATE_H

#include "tools/cardart/bytes.h"

// Appends the n bytes at `in`, packed as one zlib stream, to `out`.
// Returns false when the stream does not fit (out->overflow is then set).
bool Deflate(const unsigned char* in, long n, Bytes* out);

#endif
