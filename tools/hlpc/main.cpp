// hlpc: the help compiler. Usage: hlpc SOURCE OUTPUT [HTML]
// Reads a help source (help/vessar.txt describes the syntax) and writes a
// Windows Help 4.0 file and, when asked, the same help as one HTML page.
// An output is replaced only when all went well.
#include <cstdio>

#include "tools/common/write_file.h"
#include "tools/hlpc/hlpfile.h"
#include "tools/hlpc/htmlfile.h"
#include "tools/hlpc/source.h"

int main(int argc, char** argv)
{
    if (argc != 3 && argc != 4) {
        fprintf(stderr, "usage: hlpc SOURCE OUTPUT [HTML]\n");
        return 2;
    }
    HelpSource help;
    std::vector<uint8_t> file;
    if (!ReadHelpSource(argv[1], help) || !BuildHelpFile(help, file))
        return 1;
    if (!WriteBytesFile(argv[2], file))
        return 1;
    return argc == 4 && !WriteBytesFile(argv[3], BuildHtmlPage(help)) ? 1 : 0;
}
