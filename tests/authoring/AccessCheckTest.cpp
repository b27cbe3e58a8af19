// The data checker on an Access table, read through the real driver manager and MDB Tools driver.

#include "authoring/DataChecker.h"
#include "tests/sources/OdbcTestEnvironment.h"

#include <gtest/gtest.h>

namespace {

// Reads tables of an Access fixture into events and runs the checker on them, once for sound rows
// and once for tables that cannot be read. The environment is registered while the namespace
// constants are initialised, before main, so googletest sets it up ahead of the first test;
// googletest owns the object and deletes it.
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

TEST(AccessCheck, TakesEachValueAsThePageDoesAndFindsNothingInSoundRows)
{
    const SourceReading reading = ReadSourceEvents(access("Events"));
    ASSERT_FALSE(reading.error) << *reading.error;
    // Stops the test here when rows are missing, because the fourth one is indexed next.
    ASSERT_GE(reading.events.size(), 4u);
    // The fourth row's title holds ';', which stays in the title and moves nothing.
    EXPECT_EQ(reading.events[3].values[0], "Rock; paper");
    const std::vector<Finding> findings = CheckReading(reading, access("Events"));
    // No findings at all also passes. Findings on other rows are allowed, as long as none
    // complains of a ';'.
    for (const Finding& finding : findings) {
        EXPECT_EQ(finding.message.find("holds ';'"), std::string::npos) << finding.message;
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
        // An empty list must end the test before findings[0] is read; the remaining cases are then
        // not run.
        ASSERT_FALSE(findings.empty()) << c.name;
        EXPECT_EQ(findings[0].place.kind, PlaceKind::Source) << c.name;
        EXPECT_NE(findings[0].message.find(c.reason), std::string::npos) << c.name << ": " << findings[0].message;
    }
}

}  // namespace
