// Scratch folders of the tests. ScratchFolder makes a fresh, empty folder in
// the temporary folder and removes it, with everything in it, when it goes
// out of scope; the ScratchDir fixture also makes it the working directory
// for one test and brings the old one back after.
#ifndef VESSAR_TEST_SCRATCH_DIR_H
#define VESSAR_TEST_SCRATCH_DIR_H

#include <gtest/gtest.h>
#include <stdio.h>
#include <string>

#ifdef _WIN32
#include <windows.h>
#include <direct.h>
#define getcwd _getcwd
#define chdir _chdir
#else
#include <dirent.h>
#include <stdlib.h>
#include <sys/stat.h>
#include <unistd.h>
#endif

class ScratchFolder {
public:
    // The name starts with prefix (natively; Windows picks its own names).
    explicit ScratchFolder(const char *prefix = "vessar-test-")
    {
#ifdef _WIN32
        (void)prefix;
        char temp[MAX_PATH], name[MAX_PATH];
        if (GetTempPathA(sizeof temp, temp) == 0 || GetTempFileNameA(temp, "vst", 0, name) == 0)
            return;
        DeleteFileA(name);
        if (CreateDirectoryA(name, NULL))
            path = name;
#else
        std::string name = std::string("/tmp/") + prefix + "XXXXXX";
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
    const std::string &Path() const { return path; }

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

class ScratchDir : public ::testing::Test {
protected:
    ScratchFolder scratch;
    std::string dir, oldDir;

    void SetUp() override
    {
        char cwd[4096];
        ASSERT_NE(getcwd(cwd, sizeof cwd), nullptr);
        oldDir = cwd;
        dir = scratch.Path();
        ASSERT_FALSE(dir.empty()) << "no scratch folder";
        ASSERT_EQ(chdir(dir.c_str()), 0);
    }

    // Back to the old working directory, so that the folder can go.
    void TearDown() override { ASSERT_EQ(chdir(oldDir.c_str()), 0); }

    static void MakeDir(const char *name)
    {
#ifdef _WIN32
        ASSERT_TRUE(CreateDirectoryA(name, NULL));
#else
        ASSERT_EQ(mkdir(name, 0700), 0);
#endif
    }
};

#endif
