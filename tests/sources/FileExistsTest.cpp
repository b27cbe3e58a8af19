/*
 * Builds a file, a working link and a broken link in a temporary folder, then checks that
 * FileExists follows links and rejects folders and empty or null names.
 */
#include "sources/AccessDatabase.h"
#include "tests/support/TemporaryFolder.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

TEST(FileExists, OnlyForSomethingThatIsNotADirectory)
{
    const test_support::TemporaryFolder temporary("docket-exists");
    const std::filesystem::path& folder = temporary.path();
    std::ofstream(folder / "db.mdb") << "x";
    std::filesystem::create_symlink(folder / "db.mdb", folder / "link.mdb");
    // The target is never created; making the link succeeds all the same.
    std::filesystem::create_symlink(folder / "gone.mdb", folder / "dangling.mdb");
    const auto exists = [&](const char* name) { return FileExists(CString::FromUtf8((folder / name).string())); };

    EXPECT_TRUE(exists("db.mdb"));
    EXPECT_TRUE(exists("link.mdb"));
    EXPECT_FALSE(exists("dangling.mdb"));
    EXPECT_FALSE(exists("gone.mdb"));
    // Appending an empty name leaves the folder's path with a separator at its end.
    EXPECT_FALSE(exists(""));  // the folder itself
    EXPECT_FALSE(FileExists(u""));
    EXPECT_FALSE(FileExists(nullptr));
}
