// The data checker over one small file per local source: what it reports, and where.

#include "authoring/DataChecker.h"
#include "tests/support/TemporaryFolder.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <sys/stat.h>

namespace fs = std::filesystem;

namespace {

// DOCKET_FIXTURES has to name the fixture folder. The check for null comes first because a path
// cannot be built from a null pointer; the exception makes the running test fail with a reason.
fs::path fixture(const std::string& name)
{
    const char* folder = std::getenv("DOCKET_FIXTURES");
    if (!folder)
        throw std::runtime_error("DOCKET_FIXTURES is not set (the tests run through ctest)");
    return fs::path(folder) / name;
}

// Reads the whole file in binary mode, so carriage returns and other bytes reach the checker as
// they lie on disk. A file that cannot be opened gives an empty string, not an error.
std::string fileText(const fs::path& path)
{
    std::ifstream in(path, std::ios::binary);
    std::ostringstream text;
    text << in.rdbuf();
    return text.str();
}

// "PLACE FIELD" for each finding, in order, so a table states what is reported where.
std::vector<std::string> placesOf(const std::vector<Finding>& findings)
{
    std::vector<std::string> places;
    for (const Finding& finding : findings)
        places.push_back(DescribePlace(finding.place) + (finding.field.empty() ? "" : " " + finding.field));
    return places;
}

// One formatted finding per line. Tests search this text for expected phrases and also print it
// when a comparison fails.
std::string messages(const std::vector<Finding>& findings)
{
    std::string text;
    for (const Finding& finding : findings)
        text += FormatFinding(finding) + "\n";
    return text;
}

// Settings for a CSV file under the check fixtures. The site structure is filled in as well, so
// links to pages are checked against it; tests that write their own file pass a full path or
// replace baseFolder.
SourceSettings localCsv(const std::string& file, const std::string& separator)
{
    SourceSettings settings;
    settings.dataSource = kLocalCsv;
    settings.fileName = file;
    settings.baseFolder = fixture("check").string();
    settings.separator = separator;
    settings.siteStructure = fileText(fixture("check/site.txt"));
    return settings;
}

// The places are compared as an ordered list, so a finding that is missing, extra or out of order
// fails the case. An entry without a field name is a finding about the whole line or record.
TEST(DataChecker, ReportsEachKindOfFindingAtItsPlaceInEachSource)
{
    SourceSettings list;
    // A record has eight fields parted by '|': title, date, start time, end date, end time,
    // colour, link and text. Record 1 has only three, and 'noon' is no time. Record 2 has nine,
    // because the '|' in its title pushes 'B' into the date and the date into the start time,
    // hence its three findings. Record 3 links to a page of the site structure and is not
    // reported.
    list.events = WalkOfRecords({
        "FIRST EVENT|2023-02-01|12:30 PM|2023-02-28|2:00 PM|||Lorem ipsum",
        "Typed by hand|2024-05-01|noon",
        "A|B|2024-05-01||||||split title",
        "Club page|2024-05-02|||||club/team.html|",
        "Old page|2024-05-03|||||club/old.html|",
        "Data link|2024-05-04|||||data:text/html,x|",
    });
    list.siteStructure = fileText(fixture("check/site.txt"));

    const struct {
        const char* name;
        SourceSettings settings;
        std::vector<std::string> places;
    } cases[] = {
        {"local CSV",
         localCsv("events.csv", ";"),
         {"line 1", "line 4 date", "line 5 title", "line 6 starttime", "line 7 color", "line 8 url", "line 10 url",
          "line 12", "line 13 endtime", "line 14 date"}},
        {"local CSV, wrong separator", localCsv("commas.csv", ";"), {"source"}},
        {"internal list",
         list,
         {"m_arrEvents[1]", "m_arrEvents[1] starttime", "m_arrEvents[2]", "m_arrEvents[2] date", "m_arrEvents[2] starttime",
          "m_arrEvents[4] url", "m_arrEvents[5] url"}},
    };
    // With the wrong separator the case expects one finding about the source instead of one for
    // each line that fails to split.
    for (const auto& c : cases) {
        const std::vector<Finding> findings = CheckEventList(c.settings);
        EXPECT_EQ(placesOf(findings), c.places) << c.name << ":\n" << messages(findings);
    }
}

// JSON text is read and checked in two steps, without a file or address, so default settings are
// enough. 'index 2' has no field name because that finding is about the whole array element.
TEST(DataChecker, JsonFindingsNameTheArrayIndex)
{
    const SourceReading reading = ReadJsonEvents(fileText(fixture("check/events.json")));
    const std::vector<Finding> findings = CheckReading(reading, SourceSettings{});
    EXPECT_EQ(placesOf(findings), (std::vector<std::string>{"index 1 starttime", "index 2", "index 3 date"}))
        << messages(findings);
}

// A source that cannot be read gives exactly one finding, placed at the source itself, and the
// message carries the reason. Nothing is reported about single events then.
TEST(DataChecker, SaysWhyASourceCannotBeRead)
{
    SourceSettings folder = localCsv("", ";");
    folder.fileName = fixture("check").string();
    // A pipe would hold the reading until something writes into it.
    const test_support::TemporaryFolder scratch("docket-check");
    ASSERT_EQ(::mkfifo((scratch.path() / "pipe.csv").c_str(), 0600), 0);
    SourceSettings pipe = localCsv((scratch.path() / "pipe.csv").string(), ";");
    // The same pipe declared as a database must be turned down for the same reason as the CSV one.
    // The table is named so that a missing table name is not what gets reported.
    SourceSettings accessPipe = pipe;
    accessPipe.dataSource = kAccess;
    accessPipe.table = "Events";
    SourceSettings badJson;
    const struct {
        const char* name;
        SourceSettings settings;
        const char* reason;
    } cases[] = {
        {"missing file", localCsv("no-such-file.csv", ";"), "no-such-file.csv: No such file or directory"},
        {"folder", folder, "is a folder"},
        {"pipe", pipe, "pipe.csv: is not a regular file"},
        {"pipe as a database", accessPipe, "pipe.csv: is not a regular file"},
        {"no file name", localCsv("", ";"), "no file name is set"},
        {"unknown source", [] { SourceSettings s; s.dataSource = 9; return s; }(), "names no source"},
        {"no address", [] { SourceSettings s; s.dataSource = kOnlineJson; return s; }(), "no address is set"},
    };
    for (const auto& c : cases) {
        const std::vector<Finding> findings = CheckEventList(c.settings);
        // This stops the test on a wrong count, since the lines below read findings[0].
        ASSERT_EQ(findings.size(), 1u) << c.name << ":\n" << messages(findings);
        EXPECT_EQ(findings[0].place.kind, PlaceKind::Source) << c.name;
        EXPECT_NE(findings[0].message.find("cannot be read"), std::string::npos) << findings[0].message;
        EXPECT_NE(findings[0].message.find(c.reason), std::string::npos) << c.name << ": " << findings[0].message;
    }
    // A relative address means something only on the web server, so the wording differs: the
    // source 'cannot be checked from here', which is not the same as 'cannot be read'.
    SourceSettings serverPath;
    serverPath.dataSource = kOnlineCsv;
    serverPath.url = "data/events.csv";
    const std::vector<Finding> unchecked = CheckEventList(serverPath);
    ASSERT_EQ(unchecked.size(), 1u);
    EXPECT_NE(unchecked[0].message.find("cannot be checked from here: data/events.csv: the address is a path on the web server"),
              std::string::npos) << unchecked[0].message;

    // Two different errors: this text is valid JSON but its top level is an object, while the next
    // one is an array that does not parse. The error is asserted before it is dereferenced.
    const SourceReading notAnArray = ReadJsonEvents("{\"title\": \"x\"}");
    ASSERT_TRUE(notAnArray.error);
    EXPECT_NE(notAnArray.error->find("no JSON array"), std::string::npos);
    const SourceReading broken = ReadJsonEvents("[{\"title\": }]");
    ASSERT_TRUE(broken.error);
    EXPECT_NE(broken.error->find("not valid JSON"), std::string::npos);
}

// Looks for phrases inside the joined messages, so the wording around them may change without
// failing the test. The quoted value and the advice are what is held fast.
TEST(DataChecker, MessagesNameTheValueAndWhatToDo)
{
    const std::string text = messages(CheckEventList(localCsv("events.csv", ";")));
    for (const char* expected : {
             "line 1: the first line looks like a header of column names",
             "line 4: the browser cannot read the date '05/01/2024'; write it as YYYY-MM-DD",
             "line 8: the link 'javascript:alert(1)' will be dropped",
             "line 10: the link 'missing.html' leads to no page of the site structure",
             "line 12: the record has 3 fields, not eight",
         })
        EXPECT_NE(text.find(expected), std::string::npos) << expected << "\nin:\n" << text;
    // The hint about the separator needs both halves: ';' is absent from the file and ',' is
    // present.
    const std::string separator = messages(CheckEventList(localCsv("commas.csv", ";")));
    EXPECT_NE(separator.find("the separator ';' does not occur in the file, while ',' does"), std::string::npos)
        << separator;
    // With the right separator the same file is clean.
    EXPECT_TRUE(CheckEventList(localCsv("commas.csv", ",")).empty());
}

TEST(DataChecker, LineNumbersAreTheFilesOwnInBothEncodings)
{
    // Blank lines and lines of blanks, non-breaking spaces among them, are skipped by the reader
    // but still count as lines.
    const std::string text =
        "Good;2024-05-01;;;;;;\r\n\r\n   \t\r\n\xA0 \xA0\r\nBad;2024/05/02;;;;;;\r\nGood;2024-05-03;;;;;;";
    // FF FE is the byte order mark of little-endian UTF-16.
    std::string utf16 = "\xFF\xFE";
    // Widens each byte with a zero high byte. This gives the right character for all of this text,
    // because its bytes are also the Unicode numbers; A0 becomes U+00A0, the non-breaking space.
    for (const char c : text) {
        utf16 += c;
        utf16 += '\0';
    }
    const test_support::TemporaryFolder folder("docket-check");
    for (const auto& [name, bytes] : {std::pair{"ansi.csv", text}, std::pair{"utf16.csv", utf16}}) {
        // The temporary stream closes at the end of this statement, so the bytes are on disk
        // before the checker opens the file.
        std::ofstream(folder.path() / name, std::ios::binary) << bytes;
        SourceSettings settings = localCsv((folder.path() / name).string(), ";");
        EXPECT_EQ(placesOf(CheckEventList(settings)), (std::vector<std::string>{"line 5 date"})) << name;
    }
}

TEST(DataChecker, OnlyAFirstLineOfColumnNamesIsTakenForAHeader)
{
    const test_support::TemporaryFolder scratch("docket-check");
    // Each call overwrites the same events.csv, and baseFolder is turned from the fixtures to the
    // scratch folder so that the bare file name is found there.
    const auto findingsOf = [&](const std::string& text) {
        std::ofstream(scratch.path() / "events.csv", std::ios::binary) << text;
        SourceSettings settings = localCsv("events.csv", ";");
        settings.baseFolder = scratch.path().string();
        return placesOf(CheckEventList(settings));
    };
    const struct {
        const char* name;
        std::string text;
        std::vector<std::string> places;
    } cases[] = {
        {"column names first", "Title;Date;Start Time;;;;;\nOpening;2024-05-01;;;;;;\n", {"line 1"}},
        // Further down, the same line is an event like any other, with its own findings.
        {"column names later", "Opening;2024-05-01;;;;;;\nTitle;Date;Start Time;;;;;\n",
         {"line 2 date", "line 2 starttime"}},
        // One column word is a title that happens to be one, not a header.
        {"one column word", "Title;soon;;;;;;\n", {"line 1 date"}},
    };
    for (const auto& c : cases)
        EXPECT_EQ(findingsOf(c.text), c.places) << c.name;
}

// The part after '#' takes no part in the page lookup: '#tickets' alone stays on the page, and
// 'club/team.html#coach' is looked up as 'club/team.html'. The third link is reported because its
// page is missing, with or without the '#'.
TEST(DataChecker, ALinkToAPlaceOnTheSamePageLeadsSomewhere)
{
    SourceSettings list;
    list.events = WalkOfRecords({
        "Tickets|2024-05-01|||||#tickets|",
        "Team|2024-05-02|||||club/team.html#coach|",
        "Gone|2024-05-03|||||club/gone.html#coach|",
    });
    list.siteStructure = fileText(fixture("check/site.txt"));
    EXPECT_EQ(placesOf(CheckEventList(list)), std::vector<std::string>{"m_arrEvents[2] url"});
}

// A link without a scheme is kept, and the case of a scheme does not matter.
TEST(DataChecker, KeepsTheLinksThePageKeeps)
{
    for (const char* url : {"https://example.org", "HTTP://x", "mailto:a@b.c", "tel:+4930", "page.html", "#top", "?q=1"})
        EXPECT_TRUE(IsKeptLink(url)) << url;
    // A tab inside the scheme or a blank before it must not hide the scheme, because browsers drop
    // both when they read an address.
    for (const char* url : {"javascript:alert(1)", "java\tscript:x", " JavaScript:x", "data:text/html,x", "vbscript:x", "file:///etc/passwd"})
        EXPECT_FALSE(IsKeptLink(url)) << url;
}

}  // namespace
