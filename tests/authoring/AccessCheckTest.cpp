// The data checker on an Access table, read through the real driver manager and MDB Tools driver.

#include "authoring/DataChecker.h"
#include "tests/sources/OdbcTestEnvironment.h"

#include <gtest/gtest.h>

namespace {

const testing::Environment* const odbc = testing::AddGlobalTestEnvironment(new OdbcTestEnvironment(true));

SourceSettings access(const std::string& table)
{
    SourceSettings settings;
    settings.dataSource = kAccess;
    settings.fileName = "events.mdb";
    settings.baseFolder = OdbcTestEnvironment::Fixtures().string();
    settings.table = table;
    return settings;
}

std::vector<std::string> placesOf(const std::vector<Finding>& findings)
{
    std::vector<std::string> places;
    for (const Finding& finding : findings)
        places.push_back(DescribePlace(finding.place) + (finding.field.empty() ? "" : " " + finding.field));
    return places;
}

TEST(AccessCheck, NamesTheRowsThePageWillNotShowAsMeant)
{
    const SourceReading reading = ReadSourceEvents(access("Events"));
    ASSERT_FALSE(reading.error) << *reading.error;
    ASSERT_GE(reading.events.size(), 4u);
    // The fourth row's title holds ';', which moves its date one field on.
    const std::vector<Finding> findings = CheckReading(reading, access("Events"));
    std::vector<std::string> places = placesOf(findings);
    EXPECT_NE(std::find(places.begin(), places.end(), "row 4"), places.end()) << testing::PrintToString(places);
    for (const Finding& finding : findings) {
        EXPECT_NE(finding.place.number, 1) << "a row with a further column is fine: " << finding.message;
        EXPECT_NE(finding.place.number, 2) << "a row with empty trailing values is fine: " << finding.message;
    }
}

TEST(AccessCheck, SaysWhyATableCannotBeRead)
{
    const struct {
        const char* name;
        SourceSettings settings;
        const char* reason;
    } cases[] = {
        {"missing table", access("NoSuchTable"), "Couldn't parse SQL"},
        {"missing file", [] { SourceSettings s = access("Events"); s.fileName = "missing.mdb"; return s; }(), "missing.mdb: No such file or directory"},
        {"no table set", access(""), "no table is set"},
    };
    for (const auto& c : cases) {
        const std::vector<Finding> findings = CheckEventList(c.settings);
        ASSERT_FALSE(findings.empty()) << c.name;
        EXPECT_EQ(findings[0].place.kind, PlaceKind::Source) << c.name;
        EXPECT_NE(findings[0].message.find(c.reason), std::string::npos) << c.name << ": " << findings[0].message;
    }
}

}  // namespace
