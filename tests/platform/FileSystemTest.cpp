/*
 * Checks how paths are split into parts and how directories, attributes and file copies behave on
 * a POSIX system. The splitting test needs no files: it runs a table of paths against their
 * expected parts. The other works below a fresh directory in /tmp and removes it at the end. Its
 * steps build on each other, since the subfolder made first later holds the target of the copy.
 */
#include "platform/system/FileSystem.h"

#include "tests/support/CStringPrinter.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>

TEST(SplitPath, SplitsAtEitherSeparatorAndTheLastDot)
{
    struct Case {
        const char16_t* path;
        const char16_t* dir;
        const char16_t* name;
        const char16_t* ext;
    };
    // The three parts joined give the path back: the directory keeps its last separator and the
    // extension its dot. A dot counts just after the last separator, so "/dir.old/readme" has no
    // extension, while ".bashrc" is all extension and has an empty name.
    const Case cases[] = {
        {u"C:\\site\\photo.Jpg", u"C:\\site\\", u"photo", u".Jpg"},
        {u"/srv/site/photo.jpg", u"/srv/site/", u"photo", u".jpg"},
        {u"C:\\dir.old\\readme", u"C:\\dir.old\\", u"readme", u""},
        {u"/dir.old/readme", u"/dir.old/", u"readme", u""},
        {u"archive.tar.gz", u"", u"archive.tar", u".gz"},
        {u"a/b\\c.txt", u"a/b\\", u"c", u".txt"},
        {u"a\\b/c.txt", u"a\\b/", u"c", u".txt"},
        {u".bashrc", u"", u"", u".bashrc"},
        {u"name.", u"", u"name", u"."},
        {u"dir/", u"dir/", u"", u""},
        {u"", u"", u"", u""},
        {nullptr, u"", u"", u""},
    };
    for (const Case& c : cases) {
        // Filled beforehand so that a part SplitPath leaves untouched shows up as "stale" where an
        // empty string is expected.
        CString dir(u"stale"), name(u"stale"), ext(u"stale");
        SplitPath(c.path, &dir, &name, &ext);
        SCOPED_TRACE(CString(c.path).ToUtf8());
        EXPECT_EQ(dir, c.dir);
        EXPECT_EQ(name, c.name);
        EXPECT_EQ(ext, c.ext);
    }
    CString ext;
    SplitPath(u"x/y.png", nullptr, nullptr, &ext);  // any part may be left out
    EXPECT_EQ(ext, u".png");
}

TEST(FileSystem, CreateDirectoryAttributesAndCopy)
{
    // mkdtemp writes the real name over the six X, so this has to be a writable array and not a
    // pointer to a literal.
    char pattern[] = "/tmp/docket-fs-XXXXXX";
    ASSERT_NE(mkdtemp(pattern), nullptr);
    const std::filesystem::path root = pattern;
    const CString sub = CString::FromUtf8((root / "sub").string());

    EXPECT_TRUE(CreateDirectory(sub));
    EXPECT_FALSE(CreateDirectory(sub));  // exists already
    EXPECT_FALSE(CreateDirectory(CString::FromUtf8((root / "no" / "parent").string())));
    EXPECT_TRUE(GetFileAttributes(sub) & FILE_ATTRIBUTE_DIRECTORY);
    EXPECT_EQ(GetFileAttributes(CString::FromUtf8((root / "missing").string())), INVALID_FILE_ATTRIBUTES);
    EXPECT_EQ(GetFileAttributes(u""), INVALID_FILE_ATTRIBUTES);

    const auto from = root / "a.txt";
    const auto to = root / "sub" / "b.txt";
    // Each temporary stream is flushed and closed when its statement ends, so both files are
    // complete before CopyFile reads them.
    std::ofstream(from) << "new";
    // Longer than the source on purpose: a copy that overwrote without truncating would read back
    // as "new content".
    std::ofstream(to) << "old content";
    EXPECT_TRUE(CopyFile(CString::FromUtf8(from.string()), CString::FromUtf8(to.string())));
    std::string copied;
    std::getline(std::ifstream(to), copied);
    EXPECT_EQ(copied, "new");
    EXPECT_FALSE(GetFileAttributes(CString::FromUtf8(to.string())) & FILE_ATTRIBUTE_DIRECTORY);
    EXPECT_FALSE(CopyFile(CString::FromUtf8((root / "missing").string()), CString::FromUtf8(to.string())));

    std::filesystem::remove_all(root);
}
