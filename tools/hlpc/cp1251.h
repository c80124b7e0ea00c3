// UTF-8 to Windows-1251 for the help compiler.
#pragma once

#include <string>

// Converts one line of UTF-8 text. On success returns 0 and fills out.
// On failure returns the 1-based character position of the first character
// that is not valid UTF-8 or has no Windows-1251 form, and puts its code
// point in *pnCode (0 for a broken byte sequence).
int Utf8ToCp1251(const std::string& in, std::string& out, unsigned* pnCode);
