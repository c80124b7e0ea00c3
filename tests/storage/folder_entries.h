// The names in the current folder, for tests that check what a save leaves.
#ifndef VESSAR_TEST_FOLDER_ENTRIES_H
#define VESSAR_TEST_FOLDER_ENTRIES_H

#include <algorithm>
#include <string>
#include <vector>
#ifdef _WIN32
#include <windows.h>
#else
#include <dirent.h>
#endif

// Everything in the current folder but "." and "..", sorted.
inline std::vector<std::string> FolderEntries(void)
{
    std::vector<std::string> names;
#ifdef _WIN32
    WIN32_FIND_DATAA found;
    HANDLE h = FindFirstFileA("*", &found);
    if (h != INVALID_HANDLE_VALUE) {
        do
            names.push_back(found.cFileName);
        while (FindNextFileA(h, &found));
        FindClose(h);
    }
#else
    DIR *d = opendir(".");
    if (d != NULL) {
        while (struct dirent *e = readdir(d))
            names.push_back(e->d_name);
        closedir(d);
    }
#endif
    std::vector<std::string> out;
    for (const std::string &n : names)
        if (n != "." && n != "..")
            out.push_back(n);
    std::sort(out.begin(), out.end());
    return out;
}

inline std::string Joined(const std::vector<std::string> &names)
{
    std::string s;
    for (const std::string &n : names)
        s += (s.empty() ? "" : ", ") + n;
    return s;
}

#endif
