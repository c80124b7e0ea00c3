// Setting when a file was last written, for tests of what a save keeps
// because it is young and removes because it is old.
#ifndef VESSAR_TEST_FILE_AGE_H
#define VESSAR_TEST_FILE_AGE_H

#include <string>
#ifdef _WIN32
#include <windows.h>
#else
#include <sys/time.h>
#include <time.h>
#endif

#define MINUTES 60L
#define HOURS   (60L * MINUTES)

// The file's last write nSeconds before now (after it, when negative).
inline bool SetFileAge(const std::string &path, long nSeconds)
{
#ifdef _WIN32
    FILETIME now;
    GetSystemTimeAsFileTime(&now);
    ULARGE_INTEGER t;
    t.LowPart = now.dwLowDateTime;
    t.HighPart = now.dwHighDateTime;
    t.QuadPart -= (ULONGLONG)((LONGLONG)nSeconds * 10000000LL);
    FILETIME written = { t.LowPart, t.HighPart };
    HANDLE h = CreateFileA(path.c_str(), FILE_WRITE_ATTRIBUTES,
                           FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, NULL,
                           OPEN_EXISTING, FILE_FLAG_BACKUP_SEMANTICS, NULL);
    if (h == INVALID_HANDLE_VALUE)
        return false;
    bool bSet = SetFileTime(h, NULL, &written, &written) != 0;
    CloseHandle(h);
    return bSet;
#else
    struct timeval times[2];
    gettimeofday(&times[0], NULL);
    times[0].tv_sec -= nSeconds;
    times[1] = times[0];
    return utimes(path.c_str(), times) == 0;
#endif
}

#endif
