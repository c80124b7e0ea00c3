// The ScratchDir fixture: a fresh scratch folder (scratch_folder.h) as the
// working directory for one test; the old one comes back after, and the
// folder goes with everything in it.
#ifndef VESSAR_TEST_SCRATCH_DIR_H
#define VESSAR_TEST_SCRATCH_DIR_H

#include <gtest/gtest.h>
#include <string>
#include "tests/common/scratch_folder.h"

#ifdef _WIN32
#include <direct.h>
#define getcwd _getcwd
#define chdir  _chdir
#endif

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
    void TearDown() override
    {
        ASSERT_EQ(chdir(oldDir.c_str()), 0);
    }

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
