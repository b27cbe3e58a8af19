// iCalendar files read with libical into event records. The tests run with TZ=America/New_York:
// times in UTC are shown in that zone unless the calendar names its own.

#include "authoring/CalendarImport.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>

namespace {

// Imports calendars, either the fixture file or a few lines wrapped by calendarOf, and compares
// the events that come out. Most tests flatten the events with records() into lines of eight
// fields parted by '|', so one comparison covers values, count and order. The window passed to
// ImportCalendar bounds the instances of recurring events. Problems are expected in two forms: an
// error when the text is no calendar, and warnings when single events or values cannot be taken.
std::string fixtureText(const std::string& name)
{
    const char* folder = std::getenv("DOCKET_FIXTURES");
    if (!folder)
        throw std::runtime_error("DOCKET_FIXTURES is not set (the tests run through ctest)");
    // A file that cannot be opened throws nothing here and gives an empty string, which then shows
    // up as a failed import.
    std::ifstream in(std::filesystem::path(folder) / name, std::ios::binary);
    std::ostringstream text;
    text << in.rdbuf();
    return text.str();
}

// Both texts must be real days as YYYY-MM-DD, since the parsed results are dereferenced without a
// check.
ImportWindow window(const char* from, const char* to)
{
    return {*ParsePageDate(from), *ParsePageDate(to)};
}

std::vector<std::string> records(const CalendarImport& calendar)
{
    std::vector<std::string> result;
    for (const EventValues& event : calendar.events)
        result.push_back(ToListRecord(event));
    return result;
}

// A calendar of the given lines between BEGIN:VCALENDAR and END:VCALENDAR, with CR LF ends.
std::string calendarOf(std::initializer_list<const char*> lines)
{
    // The wrapper brings the properties a calendar must have, so a test lists only what it is
    // about: events, or a calendar property such as X-WR-TIMEZONE.
    std::string text = "BEGIN:VCALENDAR\r\nVERSION:2.0\r\nPRODID:-//Docket tests//EN\r\n";
    for (const char* line : lines)
        text += std::string(line) + "\r\n";
    return text + "END:VCALENDAR\r\n";
}

const std::string kChoir = "Choir, rehearsal; bring music";
// Begins with two separators because it follows the end time: the colour field between them is
// empty, and the link comes next.
const std::string kChoirRest =
    "||https://example.org/choir|A long description that a calendar program folds over more than one line of "
    "seventy-five octets, so the reader must join the pieces again.";

TEST(CalendarImport, ReadsTheHardCasesOfTheFixture)
{
    const CalendarImport calendar = ImportCalendar(fixtureText("calendar.ics"), window("2024-01-01", "2024-12-31"));
    ASSERT_FALSE(calendar.error);
    EXPECT_TRUE(calendar.warnings.empty());
    // Weekly in Berlin time, 19 March left out by its EXDATE; 7:30 PM on both sides of the change
    // to summer time on 31 March. The call starts 13:00 UTC (9:00 in New York) and ends 16:00 in
    // Berlin (10:00 in New York). The fair is all-day: no times, DTEND is the day after its end.
    const std::vector<std::string> expected = {
        kChoir + "|2024-03-05|7:30 PM|2024-03-05|9:00 PM" + kChoirRest,
        kChoir + "|2024-03-12|7:30 PM|2024-03-12|9:00 PM" + kChoirRest,
        kChoir + "|2024-03-26|7:30 PM|2024-03-26|9:00 PM" + kChoirRest,
        "Call across the ocean|2024-04-02|9:00 AM|2024-04-02|10:00 AM|#00FF00||",
        kChoir + "|2024-04-02|7:30 PM|2024-04-02|9:00 PM" + kChoirRest,
        kChoir + "|2024-04-09|7:30 PM|2024-04-09|9:00 PM" + kChoirRest,
        "Book fair|2024-04-12||2024-04-13||#40E0D0||",
    };
    // Order counts too. Instances of different events are merged by start, so the call at 9:00 AM
    // on 2 April stands before the rehearsal at 7:30 PM that day.
    EXPECT_EQ(records(calendar), expected);
}

TEST(CalendarImport, TheWindowLimitsRecurrencesOnly)
{
    const CalendarImport calendar = ImportCalendar(fixtureText("calendar.ics"), window("2024-03-10", "2024-03-31"));
    std::vector<std::string> dates;
    for (const EventValues& event : calendar.events)
        dates.push_back(event[1] + " " + event[0]);
    // The rehearsals of 5 March, 2 April and 9 April fall outside the window and disappear, while
    // the call and the fair, which do not recur, stay although they lie after its end.
    EXPECT_EQ(dates, (std::vector<std::string>{"2024-03-12 " + kChoir, "2024-03-26 " + kChoir,
                                               "2024-04-02 Call across the ocean", "2024-04-12 Book fair"}));
}

TEST(CalendarImport, ShowsUtcTimesInTheCalendarsZone)
{
    const CalendarImport calendar = ImportCalendar(
        calendarOf({"X-WR-TIMEZONE:Asia/Tokyo", "BEGIN:VEVENT", "UID:a", "DTSTAMP:20240101T000000Z",
                    "DTSTART:20231231T230000Z", "DTEND:20240101T010000Z", "SUMMARY:New year", "END:VEVENT"}),
        window("2023-01-01", "2024-12-31"));
    // Tokyo is nine hours ahead of UTC: 23:00 on 31 December becomes 8:00 AM on 1 January, so the
    // date moves along with the time.
    EXPECT_EQ(records(calendar), (std::vector<std::string>{"New year|2024-01-01|8:00 AM|2024-01-01|10:00 AM|||"}));
}

TEST(CalendarImport, AMovedInstanceReplacesItsPlaceInTheRule)
{
    // The second event has the same UID, and its RECURRENCE-ID names the instance of 2 June at
    // 9:00. That instance must be replaced, not joined by a fourth one, and the new one takes its
    // own title and times.
    const CalendarImport calendar = ImportCalendar(
        calendarOf({"BEGIN:VEVENT", "UID:daily", "DTSTAMP:20240101T000000Z", "DTSTART:20240601T090000",
                    "DTEND:20240601T100000", "RRULE:FREQ=DAILY;COUNT=3", "SUMMARY:Standup", "END:VEVENT",
                    "BEGIN:VEVENT", "UID:daily", "DTSTAMP:20240101T000000Z", "RECURRENCE-ID:20240602T090000",
                    "DTSTART:20240602T150000", "DTEND:20240602T153000", "SUMMARY:Standup (late)", "END:VEVENT"}),
        window("2024-01-01", "2024-12-31"));
    EXPECT_EQ(records(calendar), (std::vector<std::string>{
                                     "Standup|2024-06-01|9:00 AM|2024-06-01|10:00 AM|||",
                                     "Standup (late)|2024-06-02|3:00 PM|2024-06-02|3:30 PM|||",
                                     "Standup|2024-06-03|9:00 AM|2024-06-03|10:00 AM|||",
                                 }));
}

TEST(CalendarImport, AnEndlessRuleStopsAtTheWindow)
{
    const CalendarImport calendar = ImportCalendar(
        calendarOf({"BEGIN:VEVENT", "UID:w", "DTSTAMP:20240101T000000Z", "DTSTART;VALUE=DATE:20240101",
                    "RRULE:FREQ=WEEKLY", "SUMMARY:Market", "END:VEVENT"}),
        window("2024-01-01", "2024-01-31"));
    std::vector<std::string> dates;
    for (const EventValues& event : calendar.events)
        dates.push_back(event[1]);
    // The rule has neither COUNT nor UNTIL, so only the window ends it: 29 January is the last
    // Monday inside, and 5 February is past the end.
    EXPECT_EQ(dates, (std::vector<std::string>{"2024-01-01", "2024-01-08", "2024-01-15", "2024-01-22", "2024-01-29"}));
}

TEST(CalendarImport, ARuleFromLongAgoReachesTheWindowAndAFloodIsCut)
{
    // Every day since 1990: the window of January 2025 still gets its 31 days.
    const CalendarImport daily = ImportCalendar(
        calendarOf({"BEGIN:VEVENT", "UID:d", "DTSTAMP:20240101T000000Z", "DTSTART:19900101T080000",
                    "RRULE:FREQ=DAILY", "SUMMARY:Bells", "END:VEVENT"}),
        window("2025-01-01", "2025-01-31"));
    // About 12,780 instances lie before the window, more than the limit of 10000 checked below.
    // The limit therefore must not count the instances skipped on the way to the window.
    ASSERT_EQ(daily.events.size(), 31u);
    EXPECT_EQ(daily.events.front()[1], "2025-01-01");
    EXPECT_EQ(daily.events.back()[1], "2025-01-31");
    EXPECT_TRUE(daily.warnings.empty());

    // Every minute for a year would be half a million rows.
    const CalendarImport minutely = ImportCalendar(
        calendarOf({"BEGIN:VEVENT", "UID:m", "DTSTAMP:20240101T000000Z", "DTSTART:20250101T000000",
                    "RRULE:FREQ=MINUTELY", "SUMMARY:Tick", "END:VEVENT"}),
        window("2025-01-01", "2025-12-31"));
    // The year has 525,600 minutes. The first 10000 instances are kept and a single warning tells
    // of the cut, so a flood gives neither an error nor an empty result.
    EXPECT_EQ(minutely.events.size(), 10000u);
    ASSERT_EQ(minutely.warnings.size(), 1u);
    EXPECT_NE(minutely.warnings[0].find("more than 10000 instances"), std::string::npos) << minutely.warnings[0];
}

TEST(CalendarImport, ReportsWhatItCannotTake)
{
    // Text that is no calendar fails as a whole, whereas the events below cost only a warning
    // each.
    EXPECT_TRUE(ImportCalendar("this is no calendar", window("2024-01-01", "2024-12-31")).error);
    const CalendarImport calendar = ImportCalendar(
        calendarOf({"BEGIN:VEVENT", "UID:x", "SUMMARY:No start", "END:VEVENT", "BEGIN:VEVENT", "UID:y",
                    "DTSTART;VALUE=DATE:20240105", "SUMMARY:Odd colour", "COLOR:reddish", "END:VEVENT"}),
        window("2024-01-01", "2024-12-31"));
    // The event without a start is left out. The other one stays with its colour field emptied,
    // and having no DTEND it ends on the day it starts.
    EXPECT_EQ(records(calendar), (std::vector<std::string>{"Odd colour|2024-01-05||2024-01-05||||"}));
    ASSERT_EQ(calendar.warnings.size(), 2u);
    EXPECT_NE(calendar.warnings[0].find("No start"), std::string::npos) << calendar.warnings[0];
    EXPECT_NE(calendar.warnings[1].find("reddish"), std::string::npos) << calendar.warnings[1];

    // Day 0 of a month, as a damaged file may hold, is no day the page can show.
    const CalendarImport damaged = ImportCalendar(
        calendarOf({"BEGIN:VEVENT", "UID:z", "DTSTART;VALUE=DATE:20240100", "SUMMARY:Day zero", "END:VEVENT"}),
        window("2024-01-01", "2024-12-31"));
    // googletest evaluates the streamed message only when the check fails, so front() is never
    // called on an empty list.
    EXPECT_TRUE(damaged.events.empty()) << records(damaged).front();
    ASSERT_EQ(damaged.warnings.size(), 1u);
    EXPECT_NE(damaged.warnings[0].find("Day zero"), std::string::npos) << damaged.warnings[0];
}

TEST(CalendarImport, ARecordStaysOneLineOfEightFields)
{
    EventValues values{"A | B", "2024-01-01", "", "", "", "", "", "line one\r\nline two\nthree"};
    std::string warning;
    // A '|' inside a value would start a new field, so the title gets a broken bar instead. CR LF
    // becomes one space, not two, and a lone LF becomes one as well.
    EXPECT_EQ(ToListRecord(values, &warning), "A \u00A6 B|2024-01-01||||||line one line two three");
    EXPECT_FALSE(warning.empty());
}

}  // namespace
