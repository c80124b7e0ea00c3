// The Windows-1251 bytes of a UTF-8 text, worked out independently of the
// compiler's execution character set, so tests can check that the program's
// literals really are Windows-1251. Write the expected text as u8"...".
#ifndef VESSAR_TEST_CP1251_H
#define VESSAR_TEST_CP1251_H

#include <stdexcept>
#include <string>

inline std::string ToCp1251(const char *utf8)
{
    std::string out;
    const unsigned char *p = (const unsigned char *)utf8;
    while (*p) {
        unsigned code;
        if (*p < 0x80) {
            code = *p++;
        } else if ((*p & 0xE0) == 0xC0 && (p[1] & 0xC0) == 0x80) {
            code = ((p[0] & 0x1Fu) << 6) | (p[1] & 0x3Fu);
            p += 2;
        } else {
            throw std::invalid_argument("only ASCII and Cyrillic expected");
        }
        if (code < 0x80)
            out += (char)code;
        else if (code >= 0x410 && code <= 0x44F)   // А..я
            out += (char)(0xC0 + (code - 0x410));
        else if (code == 0x401)   // Ё
            out += (char)0xA8;
        else if (code == 0x451)   // ё
            out += (char)0xB8;
        else
            throw std::invalid_argument("character outside Windows-1251 Cyrillic");
    }
    return out;
}

#endif
