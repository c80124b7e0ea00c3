#include <windows.h>
#include <io.h>
#include <stdio.h>
#include "replace_file.h"

bool FlushFileToDisk(FILE *f)
{
    return fflush(f) == 0 && _commit(_fileno(f)) == 0;
}

bool ReplaceFileAtomic(const char *source, const char *target)
{
    // The C runtime's rename refuses an existing target on Windows.
    // A target held open elsewhere (an editor, a virus scanner) is refused
    // for a moment: try a few times before giving up.
    for (int attempt = 0; attempt < 10; attempt++) {
        if (MoveFileExA(source, target, MOVEFILE_REPLACE_EXISTING | MOVEFILE_WRITE_THROUGH))
            return true;
        if (GetLastError() != ERROR_ACCESS_DENIED && GetLastError() != ERROR_SHARING_VIOLATION)
            return false;
        Sleep(50);
    }
    return false;
}
