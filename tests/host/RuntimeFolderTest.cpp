// The program's own runtime folder for sessions without XDG_RUNTIME_DIR: made private, and never
// one that someone else prepared in the shared temporary folder.

#include "host/RuntimeFolder.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <string>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace fs = std::filesystem;

namespace {

// Gives each test an empty temporary folder through TMPDIR and no XDG_RUNTIME_DIR. Environment
// variables belong to the whole process, so TearDown clears both lest a later test see them.
class RuntimeFolder : public testing::Test {
protected:
    void SetUp() override
    {
        // mkdtemp writes the final name over the X's, so this has to be a writable array.
        char pattern[] = "/tmp/runtime-folder-test.XXXXXX";
        ASSERT_NE(mkdtemp(pattern), nullptr);
        temporary = pattern;
        setenv("TMPDIR", temporary.c_str(), 1);
        unsetenv("XDG_RUNTIME_DIR");
        folder = temporary / ("brindle-runtime-" + std::to_string(getuid()));
    }
    void TearDown() override
    {
        unsetenv("TMPDIR");
        unsetenv("XDG_RUNTIME_DIR");
        fs::remove_all(temporary);
    }
    static std::string runtimeDir()
    {
        const char* value = std::getenv("XDG_RUNTIME_DIR");
        return value ? value : "";
    }
    static mode_t modeOf(const fs::path& path)
    {
        // lstat looks at a link itself and not at its target. The mask keeps the set-id and sticky
        // bits too, so a result of 0700 also says that none of those is set.
        struct stat info {};
        return lstat(path.c_str(), &info) == 0 ? info.st_mode & 07777 : 0;
    }

    fs::path temporary;
    fs::path folder;
};

}  // namespace

TEST_F(RuntimeFolder, ASessionWithoutOneGetsAPrivateFolder)
{
    EnsureRuntimeFolder();
    EXPECT_EQ(runtimeDir(), folder.string());
    EXPECT_EQ(modeOf(folder), 0700u);

    // The next run takes the same folder; one left open to others is closed first.
    unsetenv("XDG_RUNTIME_DIR");
    ASSERT_EQ(chmod(folder.c_str(), 0755), 0);
    EnsureRuntimeFolder();
    EXPECT_EQ(runtimeDir(), folder.string());
    EXPECT_EQ(modeOf(folder), 0700u);
}

TEST_F(RuntimeFolder, TheSessionsOwnFolderStays)
{
    setenv("XDG_RUNTIME_DIR", "/run/user/4242", 1);
    EnsureRuntimeFolder();
    EXPECT_EQ(runtimeDir(), "/run/user/4242");
    EXPECT_FALSE(fs::exists(folder));
}

TEST_F(RuntimeFolder, AFolderPreparedAsALinkOrAFileIsNotTaken)
{
    // The link leads to a real folder, so following it would work; the variable has to stay unset
    // all the same.
    const fs::path elsewhere = temporary / "elsewhere";
    fs::create_directory(elsewhere);
    fs::create_directory_symlink(elsewhere, folder);
    EnsureRuntimeFolder();
    EXPECT_EQ(runtimeDir(), "");

    fs::remove(folder);
    // When creat fails, close gets -1 and fails as well, so one assertion covers both calls.
    ASSERT_EQ(close(creat(folder.c_str(), 0600)), 0);
    EnsureRuntimeFolder();
    EXPECT_EQ(runtimeDir(), "");
}
