/*
 * Saves a byte buffer through a .tmp file, which replaces the target only once it is written and
 * closed.
 */
#include "tools/common/write_file.h"

#include <cstdio>

bool WriteBytesFile(const char* szPath, const Bytes& data)
{
    std::string tmp = std::string(szPath) + ".tmp";
    FILE* f = fopen(tmp.c_str(), "wb");
    if (!f) {
        perror(tmp.c_str());
        return false;
    }
    bool bOk = fwrite(data.data(), 1, data.size(), f) == data.size();
    // fclose runs even after a short write, and its result counts because buffered bytes may fail
    // to be written only at this point.
    bOk = fclose(f) == 0 && bOk;
    if (bOk && rename(tmp.c_str(), szPath) == 0)
        return true;
    perror(szPath);
    remove(tmp.c_str());
    return false;
}
