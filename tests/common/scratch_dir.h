// A fresh, empty working directory for one test; the old one comes back after.
#ifndef VESSAR_TEST_SCRATCH_DIR_H
#define VESSAR_TEST_SCRATCH_DIR_H

#include <gtest/gtest.h>
#include <stdio.h>
#include <string>
#include <vector>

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

class ScratchDir : public ::testing::Test {
protected:
    std::string dir, oldDir;

    void SetUp() override
    {
        char cwd[4096];
        ASSERT_NE(getcwd(cwd, sizeof cwd), nullptr);
        oldDir = cwd;
#ifdef _WIN32
        char temp[MAX_PATH], name[MAX_PATH];
        GetTempPathA(sizeof temp, temp);
        ASSERT_NE(GetTempFileNameA(temp, "vst", 0, name), 0u);
        DeleteFileA(name);
        ASSERT_TRUE(CreateDirectoryA(name, NULL));
        dir = name;
#else
        char name[] = "/tmp/vessar-test-XXXXXX";
        ASSERT_NE(mkdtemp(name), nullptr);
        dir = name;
#endif
        ASSERT_EQ(chdir(dir.c_str()), 0);
    }

    void TearDown() override
    {
        ASSERT_EQ(chdir(oldDir.c_str()), 0);
        RemoveTree(dir);
    }

    static void RemoveTree(const std::string &path)
    {
#ifdef _WIN32
        WIN32_FIND_DATAA found;
        HANDLE h = FindFirstFileA((path + "\\*").c_str(), &found);
        if (h != INVALID_HANDLE_VALUE) {
            do {
                std::string name = found.cFileName;
                if (name == "." || name == "..")
                    continue;
                std::string full = path + "\\" + name;
                if (found.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY)
                    RemoveTree(full);
                else
                    DeleteFileA(full.c_str());
            } while (FindNextFileA(h, &found));
            FindClose(h);
        }
        RemoveDirectoryA(path.c_str());
#else
        DIR *d = opendir(path.c_str());
        if (d != NULL) {
            while (struct dirent *e = readdir(d)) {
                std::string name = e->d_name;
                if (name == "." || name == "..")
                    continue;
                std::string full = path + "/" + name;
                struct stat st;
                if (lstat(full.c_str(), &st) == 0 && S_ISDIR(st.st_mode))
                    RemoveTree(full);
                else
                    unlink(full.c_str());
            }
            closedir(d);
        }
        rmdir(path.c_str());
#endif
    }

    static void MakeDir(const char *name)
    {
#ifdef _WIN32
        ASSERT_TRUE(CreateDirectoryA(name, NULL));
#else
        ASSERT_EQ(mkdir(name, 0700), 0);
#endif
    }

    static void WriteFile(const char *name, const std::string &bytes)
    {
        FILE *f = fopen(name, "wb");
        ASSERT_NE(f, nullptr);
        ASSERT_EQ(fwrite(bytes.data(), 1, bytes.size(), f), bytes.size());
        fclose(f);
    }

    static bool Exists(const char *name)
    {
        FILE *f = fopen(name, "rb");
        if (f != NULL)
            fclose(f);
        return f != NULL;
    }

    static std::string ReadFile(const char *name)
    {
        std::string bytes;
        FILE *f = fopen(name, "rb");
        if (f == NULL)
            return "<missing>";
        int c;
        while ((c = fgetc(f)) != EOF)
            bytes += (char)c;
        fclose(f);
        return bytes;
    }
};

#endif
