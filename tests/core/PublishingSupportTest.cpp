/*
 * Checks how a file's extension picks its publish folder, how that folder is made on disk, and how
 * fonts and the data file are reported to the host. The tests fill the public fields of a new
 * CBrindleExtension directly, call its methods and compare the answers. PrepareImagesFolder works
 * from the same extension|folder entries as GetPublishSubFolder but also creates real folders, so
 * its tests run inside a TempDir. A lookup changes the stored entries, so objects are not shared
 * between tests.
 */
#include "core/BrindleExtension.h"
#include "core/CreateFolderPath.h"
#include "tests/support/CStringPrinter.h"
#include "tests/support/TemporaryFolder.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <initializer_list>
#include <string>

namespace {

CStringArray listOf(std::initializer_list<const char16_t*> items)
{
    CStringArray list;
    for (const char16_t* item : items)
        list.Add(item);
    return list;
}

// A temporary folder for one test, with its path as the module's text.
class TempDir : public test_support::TemporaryFolder {
public:
    TempDir() : TemporaryFolder("docket-publish") {}

    // The tail is appended as it stands, with no separator added, so callers pass the slash
    // themselves: "/pub" names a folder inside the temporary one.
    CString text(const std::string& tail = {}) const { return CString::FromUtf8(path().string() + tail); }
};

}  // namespace

// The extension is the text after the last dot of the last path part, compared without regard to
// case and as a whole: "archive.tar.gz" matches "gz", not "tar.gz", and "jpeg" does not match
// "jpg". The answer is the lower-cased second field of the entry, so in "jpg|images|extra" the
// third field plays no part.
TEST(PublishSubFolder, LooksUpTheExtensionInTheEntries)
{
    struct Case {
        std::initializer_list<const char16_t*> entries;
        const char16_t* path;
        const char16_t* expected;
    };
    const Case cases[] = {
        {{u"JPG|Images", u"png|img"}, u"C:\\site\\photo.Jpg", u"images"},
        {{u"JPG|Images", u"png|img"}, u"/site/photo.PNG", u"img"},
        {{u"jpg|first", u"png|img", u"JPG|Second"}, u"a.jpg", u"second"},  // the later entry wins
        {{u"jpg|images"}, u"C:\\dir.old\\readme", u""},                     // no extension
        {{u"old|x"}, u"/srv/dir.old/readme", u""},                          // dots of folders do not count
        {{u"gz|archives", u"tar.gz|whole"}, u"archive.tar.gz", u"archives"},
        {{u"jpg"}, u"a.jpg", u""},                                         // an entry without '|'
        {{u"jpg|images|extra"}, u"a.jpg", u"images"},
        {{u"jpeg|images"}, u"a.jpg", u""},
        {{}, u"a.jpg", u""},
        {{u"csv|data/files"}, u"events.CSV", u"data/files"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(CString(c.path).ToUtf8());
        // A new object for each case, since entries left from the case before could match too.
        CBrindleExtension o;
        o.m_arrPublishFolders = listOf(c.entries);
        EXPECT_EQ(o.GetPublishSubFolder(c.path), c.expected);
    }
}

// The lookup rewrites the stored list as a side effect, including the "png" entry that does not
// match a .Jpg file. Code that shows or saves the list after a lookup sees the lower-case texts.
TEST(PublishSubFolder, EntriesAreLowerCasedInPlace)
{
    CBrindleExtension o;
    o.m_arrPublishFolders = listOf({u"JPG|Images", u"png|IMG"});
    EXPECT_EQ(o.GetPublishSubFolder(u"C:\\site\\photo.Jpg"), u"images");
    EXPECT_EQ(o.m_arrPublishFolders[0], u"jpg|images");
    EXPECT_EQ(o.m_arrPublishFolders[1], u"png|img");
}

TEST(PrepareImagesFolder, CreatesTheSubFolderUnderTheRoot)
{
    TempDir tmp;
    CBrindleExtension o;
    o.m_arrPublishFolders = listOf({u"JPG|Images"});
    EXPECT_EQ(o.PrepareImagesFolder(tmp.text("/"), u"C:\\site\\photo.jpg"), u"images/");
    EXPECT_TRUE(std::filesystem::is_directory(tmp.path() / "images"));
    // A second time the folder exists already; the answer is the same.
    EXPECT_EQ(o.PrepareImagesFolder(tmp.text("/"), u"x.JPG"), u"images/");
}

// Root and sub-folder are put together as plain text: "/pub" and "images" become "/pubimages". A
// caller that wants a folder inside the root has to end the root with a separator.
TEST(PrepareImagesFolder, JoinsRootAndSubFolderWithoutASeparator)
{
    TempDir tmp;
    CBrindleExtension o;
    o.m_arrPublishFolders = listOf({u"jpg|images"});
    EXPECT_EQ(o.PrepareImagesFolder(tmp.text("/pub"), u"photo.jpg"), u"images/");
    EXPECT_TRUE(std::filesystem::is_directory(tmp.path() / "pubimages"));
    EXPECT_FALSE(std::filesystem::exists(tmp.path() / "pub"));
}

TEST(PrepareImagesFolder, WithoutAMatchReturnsEmptyAndStillCreatesTheRoot)
{
    TempDir tmp;
    CBrindleExtension o;
    o.m_arrPublishFolders = listOf({u"png|img"});
    // Neither "new" nor "root" exists yet, so both levels have to be made although no entry
    // matches the file.
    EXPECT_EQ(o.PrepareImagesFolder(tmp.text("/new/root/"), u"photo.jpg"), u"");
    EXPECT_TRUE(std::filesystem::is_directory(tmp.path() / "new" / "root"));
}

// The returned text keeps the separators of the entry and gains a closing "/", so "media\\pics"
// comes back with both kinds.
TEST(PrepareImagesFolder, NestedSubFoldersAreCreatedLevelByLevel)
{
    TempDir tmp;
    CBrindleExtension o;
    o.m_arrPublishFolders = listOf({u"jpg|assets/img", u"png|media\\pics"});
    EXPECT_EQ(o.PrepareImagesFolder(tmp.text("/"), u"a.jpg"), u"assets/img/");
    EXPECT_TRUE(std::filesystem::is_directory(tmp.path() / "assets" / "img"));
    // A backslash separates folders here as well; no folder is named with one.
    EXPECT_EQ(o.PrepareImagesFolder(tmp.text("\\"), u"b.png"), u"media\\pics/");
    EXPECT_TRUE(std::filesystem::is_directory(tmp.path() / "media" / "pics"));
    // A backslash is a legal character in a file name here, so a folder could really be called
    // "media\pics". The walk over the whole tree would find such a name at any level.
    for (const auto& entry : std::filesystem::recursive_directory_iterator(tmp.path()))
        EXPECT_EQ(entry.path().filename().string().find('\\'), std::string::npos) << entry.path();
}

// The result tells whether the last folder was newly made, not whether it exists. For "/a/b/d" the
// parents are already there and the answer is still true; for a repeated "/a/b/c" it is false
// although the folder is usable.
TEST(CreateFolderPath, ReportsOnlyTheLastCreation)
{
    TempDir tmp;
    EXPECT_TRUE(CreateFolderPath(tmp.text("/a/b/c")));
    EXPECT_TRUE(std::filesystem::is_directory(tmp.path() / "a" / "b" / "c"));
    EXPECT_FALSE(CreateFolderPath(tmp.text("/a/b/c")));  // exists already
    EXPECT_TRUE(CreateFolderPath(tmp.text("/a/b/d")));
    EXPECT_FALSE(CreateFolderPath(u""));
}

// The comparison is exact: "arial" and "Open Sans " with its trailing blank count as other fonts,
// so the family is added at the end and the existing entries keep their order.
TEST(IncludeFonts, AddsTheFamilyUnlessAnEqualTextIsThere)
{
    struct Case {
        const char16_t* family;
        std::initializer_list<const char16_t*> before;
        std::initializer_list<const char16_t*> after;
    };
    const Case cases[] = {
        {u"Arial", {u"Verdana", u"Arial"}, {u"Verdana", u"Arial"}},
        {u"Arial", {u"arial"}, {u"arial", u"Arial"}},
        {u"Arial", {}, {u"Arial"}},
        {u"Open Sans", {u"Arial"}, {u"Arial", u"Open Sans"}},
        {u"Open Sans", {u"Open Sans "}, {u"Open Sans ", u"Open Sans"}},
    };
    for (const Case& c : cases) {
        CBrindleExtension o;
        o.m_strFontFamily = c.family;
        CStringArray fonts = listOf(c.before);
        o.IncludeFonts(fonts);
        const CStringArray expected = listOf(c.after);
        ASSERT_EQ(fonts.GetSize(), expected.GetSize()) << CString(c.family).ToUtf8();
        for (int i = 0; i < fonts.GetSize(); ++i)
            EXPECT_EQ(fonts[i], expected[i]);
    }
}

TEST(Assets, OnlyTheLocalCsvFileIsAnAsset)
{
    CBrindleExtension o;
    o.m_strFileName = u"C:\\data\\events.csv";
    // Indexed by the data source. The file name stays set throughout, so only source 0 makes the
    // count 1.
    const int expected[] = {1, 0, 0, 0, 0, 0};
    for (int source = 0; source <= 5; ++source) {
        o.m_nDataSource = source;
        EXPECT_EQ(o.GetAssetCount(), expected[source]) << source;
    }
}

// There is a single file name behind all indexes, negative ones included. Setting it under index 7
// therefore changes what index 0 returns.
TEST(Assets, FileNameIsTheSameForEveryIndex)
{
    CBrindleExtension o;
    o.SetAssetFileName(-3, u"/data/a.csv");
    EXPECT_EQ(o.m_strFileName, u"/data/a.csv");
    for (const int index : {-1, 0, 1, 99})
        EXPECT_EQ(o.GetAssetFileName(index), u"/data/a.csv");
    o.SetAssetFileName(7, u"b.csv");
    EXPECT_EQ(o.GetAssetFileName(0), u"b.csv");
}

TEST(PublishFolders, SetReplacesTheList)
{
    CBrindleExtension o;
    CStringArray first = listOf({u"jpg|images", u"png|img"});
    o.SetPublishFolders(first);
    CStringArray second = listOf({u"csv|data"});
    o.SetPublishFolders(second);
    ASSERT_EQ(o.m_arrPublishFolders.GetSize(), 1);
    EXPECT_EQ(o.m_arrPublishFolders[0], u"csv|data");
    EXPECT_EQ(first.GetSize(), 2);  // the host's list is copied, not taken

    // An empty list is a valid argument and clears the entries; it does not mean "leave as is".
    CStringArray empty;
    o.SetPublishFolders(empty);
    EXPECT_TRUE(o.m_arrPublishFolders.IsEmpty());
}
