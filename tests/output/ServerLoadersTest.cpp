/*
 * Checks the PHP text generated for CSV, JSON and MySQL sources, first whole against golden files
 * and then piece by piece for settings that need care. Each test fills an extension object, calls
 * a generator and looks for exact text with its indentation and CR LF, so a change of layout fails
 * here too.
 */
#include "output/ServerLoaders.h"

#include "GoldenFile.h"
#include "core/BrindleExtension.h"

#include <gtest/gtest.h>

namespace {

bool contains(const CString& text, const char16_t* part)
{
    // A match at the very start has position 0, so 0 counts as found.
    return text.Find(part) >= 0;
}

TEST(ServerLoaders, WriteTheLoaderOfEachOnlineSource)
{
    CBrindleExtension object;
    object.m_strUrl = u"http://127.0.0.1:8080/events.csv";
    object.m_strSeparator = u",";
    EXPECT_TRUE(MatchesGoldenFile(GenerateCsvLoader(object), "csv-loader.php"));

    object.m_strUrl = u"http://127.0.0.1:8080/events.json";
    EXPECT_TRUE(MatchesGoldenFile(GenerateJsonLoader(object), "json-loader.php"));

    object.m_strMySqlServer = u"127.0.0.1";
    object.m_strMySqlDatabase = u"calendar";
    object.m_strMySqlUsername = u"docket";
    object.m_strMySqlPassword = u"s3cret";
    object.m_strMySqlTable = u"events";
    EXPECT_TRUE(MatchesGoldenFile(GenerateMySqlLoader(object), "mysql-loader.php"));
}

TEST(GenerateCsvLoader, PassesTheFirstCharacterOfTheSeparator)
{
    // Each expected text runs on into the next PHP line, because $quoted or $raw there tells which
    // of the two forms was written. An empty separator falls back to ';' and "||" gives a single
    // '|'. The emoji takes two UTF-16 units but has to come out whole, not as half a pair.
    const struct {
        const char16_t* separator;
        const char16_t* call;
    } cases[] = {
        {u"", u"         $separator = ';';\r\n         $quoted = "},
        {u";", u"         $separator = ';';\r\n         $quoted = "},
        {u"\t;", u"         $separator = '\t';\r\n         $quoted = "},
        {u"||", u"         $separator = '|';\r\n         $quoted = "},
        {u"'", u"         $separator = '\\'';\r\n         $quoted = "},
        {u"\\", u"         $separator = '\\\\';\r\n         $quoted = "},
        {u"$", u"         $separator = '$'.'';\r\n         $quoted = "},
        // fgetcsv splits at one byte only: a longer character is swapped for a free byte first.
        {u"§", u"         $separator = '§';\r\n         $raw = "},
        {u"😀;", u"         $separator = '😀';\r\n         $raw = "},
    };
    CBrindleExtension object;
    for (const auto& c : cases) {
        object.m_strSeparator = c.separator;
        EXPECT_TRUE(contains(GenerateCsvLoader(object), c.call)) << CString(c.separator).ToUtf8();
    }
}

TEST(ServerLoaders, WriteSettingsAsPhpLiteralsThatHoldThemUnchanged)
{
    CBrindleExtension object;
    object.m_strUrl = u"http://host/it's\\here.csv";
    for (const CString& php : {GenerateCsvLoader(object), GenerateJsonLoader(object)})
        EXPECT_TRUE(contains(php, u"         $url = 'http://host/it\\'s\\\\here.csv';\r\n"));

    object.m_strMySqlPassword = u"p'w\\";
    object.m_strMySqlUsername = u"o'neil";
    object.m_strMySqlTable = u"my`table";
    object.m_strMySqlFilter = u"name <> \"$x\" AND url LIKE '%\\_%'";
    const CString php = GenerateMySqlLoader(object);
    EXPECT_TRUE(contains(php, u"         $mysql_password = 'p\\'w\\\\';\r\n"));
    EXPECT_TRUE(contains(php, u"         $mysql_user = 'o\\'neil';\r\n"));
    EXPECT_TRUE(contains(php, u"         $sql = \"SELECT * FROM `my``table` WHERE name <> \\\"\\$x\\\" AND url LIKE "
                              u"'%\\\\_%'\";\r\n"));
}

TEST(GenerateMySqlLoader, AddsTheFilterOnlyWhenOneIsSet)
{
    CBrindleExtension object;
    object.m_strMySqlTable = u"events";
    // The closing quote directly after the table name proves that no WHERE follows.
    EXPECT_TRUE(contains(GenerateMySqlLoader(object), u"         $sql = \"SELECT * FROM `events`\";\r\n"));
    object.m_strMySqlFilter = u"startdate >= '2023-01-01'";
    EXPECT_TRUE(contains(GenerateMySqlLoader(object),
                         u"         $sql = \"SELECT * FROM `events` WHERE startdate >= '2023-01-01'\";\r\n"));
}

}  // namespace
