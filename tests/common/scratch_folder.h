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
        WIN32_FIND_DATAA found;
        HANDLE h = FindFirstFileA((folder + "\\*").c_str(), &found);
        if (h != INVALID_HANDLE_VALUE) {
            do {
                std::string name = found.cFileName;
                if (name == "." || name == "..")
                    continue;
                std::string full = folder + "\\" + name;
                if (found.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY) {
                    RemoveTree(full);
                } else {
                    SetFileAttributesA(full.c_str(), FILE_ATTRIBUTE_NORMAL);
                    DeleteFileA(full.c_str());
                }
            } while (FindNextFileA(h, &found));
            FindClose(h);
        }
        RemoveDirectoryA(folder.c_str());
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
};

#endif
