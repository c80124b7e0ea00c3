// A scratch folder of the tests: a fresh, empty folder in the temporary
// folder, removed with everything in it when the ScratchFolder goes out of
// scope. Needs no test framework.
#ifndef VESSAR_TEST_SCRATCH_FOLDER_H
#define VESSAR_TEST_SCRATCH_FOLDER_H

#include <string>

#ifdef _WIN32
#include <windows.h>
#else
#include <dirent.h>
#include <stdlib.h>
#include <sys/stat.h>
#include <unistd.h>
#endif

class ScratchFolder {
  public:
    // The name starts with prefix (natively; Windows picks its own names),
    // in parent, or in /tmp when parent is NULL (natively only).
    explicit ScratchFolder(const char *prefix = "vessar-test-", const char *parent = NULL)
    {
#ifdef _WIN32
        (void)prefix;
        (void)parent;
        char temp[MAX_PATH], name[MAX_PATH];
        if (GetTempPathA(sizeof temp, temp) == 0 || GetTempFileNameA(temp, "vst", 0, name) == 0)
            return;
        DeleteFileA(name);
        if (CreateDirectoryA(name, NULL))
            path = name;
#else
        std::string name = std::string(parent != NULL ? parent : "/tmp") + "/" + prefix + "XXXXXX";
        if (mkdtemp(&name[0]) != NULL)
            path = name;
#endif
    }
    ~ScratchFolder()
    {
        if (!path.empty())
            RemoveTree(path);
    }
    ScratchFolder(const ScratchFolder &) = delete;
    ScratchFolder &operator=(const ScratchFolder &) = delete;

    // Empty when the folder could not be made.
    const std::string &Path() const
    {
        return path;
    }

    static void RemoveTree(const std::string &folder)
    {
#ifdef _WIN32
        // In the "\\?\" form, so that folders made deeper than MAX_PATH
        // inside go too.
        WCHAR wide[MAX_PATH];
        if (MultiByteToWideChar(CP_ACP, 0, folder.c_str(), -1, wide, MAX_PATH) != 0)
            RemoveWideTree(std::wstring(L"\\\\?\\") + wide);
#else
        DIR *d = opendir(folder.c_str());
        if (d != NULL) {
            while (struct dirent *e = readdir(d)) {
                std::string name = e->d_name;
                if (name == "." || name == "..")
                    continue;
                std::string full = folder + "/" + name;
                struct stat st;
                if (lstat(full.c_str(), &st) == 0 && S_ISDIR(st.st_mode))
                    RemoveTree(full);
                else
                    unlink(full.c_str());
            }
            closedir(d);
        }
        rmdir(folder.c_str());
#endif
    }

  private:
    std::string path;

#ifdef _WIN32
    static void RemoveWideTree(const std::wstring &folder)
    {
        WIN32_FIND_DATAW found;
        HANDLE h = FindFirstFileW((folder + L"\\*").c_str(), &found);
        if (h != INVALID_HANDLE_VALUE) {
            do {
                std::wstring name = found.cFileName;
                if (name == L"." || name == L"..")
                    continue;
                std::wstring full = folder + L"\\" + name;
                if (found.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY) {
                    RemoveWideTree(full);
                } else {
                    SetFileAttributesW(full.c_str(), FILE_ATTRIBUTE_NORMAL);
                    DeleteFileW(full.c_str());
                }
            } while (FindNextFileW(h, &found));
            FindClose(h);
        }
        RemoveDirectoryW(folder.c_str());
    }
#endif
};

#endif
