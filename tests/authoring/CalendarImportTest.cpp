// iCalendar files read with libical into event records. The tests run with TZ=America/New_York:
// times in UTC are shown in that zone unless the calendar names its own.

#include "authoring/CalendarImport.h"
#include "authoring/SubDailyRecurrence.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>

namespace {

// Reads a whole fixture file into one string. The folder comes from the environment variable
// DOCKET_FIXTURES, so a name such as "calendars/outlook.ics" is relative to that folder. A file
// that cannot be opened raises nothing here: the stream yields no characters, the result is empty,
// and the caller's check of calendar.error has to catch it.
std::string fixtureText(const std::string& name)
{
    const char* folder = std::getenv("DOCKET_FIXTURES");
    // std::getenv gives a null pointer for an unset variable, and building a path from null is
    // undefined behaviour. The exception makes GoogleTest report the running test as failed, with
    // this text.
    if (!folder)
        throw std::runtime_error("DOCKET_FIXTURES is not set (the tests run through ctest)");
    // Binary mode keeps CR LF as it stands in the file on every platform. Line ends and folded
    // lines are part of what the importer has to read, so they must not be translated on the way
    // in.
    std::ifstream in(std::filesystem::path(folder) / name, std::ios::binary);
    std::ostringstream text;
    text << in.rdbuf();
    return text.str();
}

// Both texts must be dates that ParsePageDate can read, because its results are dereferenced
// without a check. Both ends belong to the window: from "1997-09-02" to "1997-09-02" still takes
// in that whole day, as two cases of the table below rely on.
ImportWindow window(const char* from, const char* to)
{
    return {*ParsePageDate(from), *ParsePageDate(to)};
}

// Turns each event into its line of the list, in the order the importer gives them, so a
// comparison checks order as well as content. The eight fields are title, start date, start time,
// end date, end time, colour, link and description, parted by '|'. An absent value leaves its
// field empty but keeps its separator.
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
    std::string text = "BEGIN:VCALENDAR\r\nVERSION:2.0\r\nPRODID:-//Docket tests//EN\r\n";
    for (const char* line : lines)
        text += std::string(line) + "\r\n";
    return text + "END:VCALENDAR\r\n";
}

// The comma and the semicolon are characters that an iCalendar text value writes with a backslash
// before them. The title expected here has none, so it matches only when the escapes are undone.
const std::string kChoir = "Choir, rehearsal; bring music";
// The tail of a choir record after its end time. The first '|' closes the end time and the second
// closes an empty colour field; the link and the description follow.
const std::string kChoirRest =
    "||https://example.org/choir|A long description that a calendar program folds over more than one line of "
    "seventy-five octets, so the reader must join the pieces again.";

TEST(CalendarImport, ReadsTheHardCasesOfTheFixture)
{
    const CalendarImport calendar = ImportCalendar(fixtureText("calendar.ics"), window("2024-01-01", "2024-12-31"));
    // An error means that the file as a whole was refused, while warnings concern single events or
    // lines. ASSERT stops the test here, so that a refused file is not also reported as a long
    // list of missing events.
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
    // The order counts too: on 2 April the call at 9:00 AM comes before the choir at 7:30 PM,
    // although the choir's series began four weeks earlier. Instances of a series are therefore
    // merged with single events by their start.
    EXPECT_EQ(records(calendar), expected);
}

TEST(CalendarImport, TheWindowLimitsRecurrencesOnly)
{
    // The choir's rule is cut to 10 to 31 March: 5 March, 2 April and 9 April fall away and 19
    // March is excluded anyway, which leaves the 12th and the 26th. The call of 2 April and the
    // fair of 12 April have no rule, so they stay although they lie after the window.
    const CalendarImport calendar = ImportCalendar(fixtureText("calendar.ics"), window("2024-03-10", "2024-03-31"));
    std::vector<std::string> dates;
    for (const EventValues& event : calendar.events)
        dates.push_back(event[1] + " " + event[0]);
    EXPECT_EQ(dates, (std::vector<std::string>{"2024-03-12 " + kChoir, "2024-03-26 " + kChoir,
                                               "2024-04-02 Call across the ocean", "2024-04-12 Book fair"}));
}

TEST(CalendarImport, ShowsUtcTimesInTheCalendarsZone)
{
    // Tokyo is nine hours ahead of UTC, so 23:00 UTC on 31 December becomes 8:00 AM on 1 January
    // and 01:00 UTC becomes 10:00 AM. The zone the tests run in would give 6:00 PM on 31 December
    // instead, so a calendar zone that was ignored would show in the date as well as the time.
    const CalendarImport calendar = ImportCalendar(
        calendarOf({"X-WR-TIMEZONE:Asia/Tokyo", "BEGIN:VEVENT", "UID:a", "DTSTAMP:20240101T000000Z",
                    "DTSTART:20231231T230000Z", "DTEND:20240101T010000Z", "SUMMARY:New year", "END:VEVENT"}),
        window("2023-01-01", "2024-12-31"));
    EXPECT_EQ(records(calendar), (std::vector<std::string>{"New year|2024-01-01|8:00 AM|2024-01-01|10:00 AM|||"}));
}

// Each event is read on its own, with the calendar's zones: a zone defined after the events that
// name it, a change given before its series and an older version after the newer one.
TEST(CalendarImport, EventsReadOneByOneFindTheCalendarsZonesWhereverTheyStand)
{
    // Club Time is five hours ahead of UTC, so the RECURRENCE-ID of 04:00 UTC names the 9:00 AM
    // instance of 7 January and must be matched as a moment, not as text. X-WR-TIMEZONE names the
    // same zone, defined only at the end of the file, which puts the call of 10:00 UTC at 3:00 PM.
    const CalendarImport calendar = ImportCalendar(
        calendarOf({"X-WR-TIMEZONE:Club Time", "BEGIN:VEVENT", "UID:daily", "DTSTAMP:20240101T000000Z",
                    "RECURRENCE-ID:20250107T040000Z", "DTSTART;TZID=Club Time:20250107T110000",
                    "SUMMARY:Rehearsal (late)", "END:VEVENT", "BEGIN:VEVENT", "UID:daily", "SEQUENCE:2",
                    "DTSTAMP:20240101T000000Z", "DTSTART;TZID=Club Time:20250106T090000", "RRULE:FREQ=DAILY;COUNT=3",
                    "SUMMARY:Rehearsal", "END:VEVENT", "BEGIN:VEVENT", "UID:daily", "SEQUENCE:1",
                    "DTSTAMP:20240101T000000Z", "DTSTART;TZID=Club Time:20250106T080000", "SUMMARY:Old rehearsal",
                    "END:VEVENT", "BEGIN:VEVENT", "UID:utc", "DTSTAMP:20240101T000000Z", "DTSTART:20250110T100000Z",
                    "SUMMARY:Call", "END:VEVENT", "BEGIN:VTIMEZONE", "TZID:Club Time", "BEGIN:STANDARD",
                    "DTSTART:19700101T000000", "TZOFFSETFROM:+0500", "TZOFFSETTO:+0500", "END:STANDARD",
                    "END:VTIMEZONE"}),
        window("2025-01-01", "2025-12-31"));
    // SEQUENCE:2 replaces SEQUENCE:1 entirely, so no "Old rehearsal" at 8:00 AM appears even
    // though that version stands later in the file. An event without DTEND or DURATION gets its
    // start date as end date and an empty end time.
    EXPECT_EQ(records(calendar), (std::vector<std::string>{
                                     "Rehearsal|2025-01-06|9:00 AM|2025-01-06||||",
                                     "Rehearsal (late)|2025-01-07|11:00 AM|2025-01-07||||",
                                     "Rehearsal|2025-01-08|9:00 AM|2025-01-08||||",
                                     "Call|2025-01-10|3:00 PM|2025-01-10||||",
                                 }));
    // Passing over an older version of an event is ordinary reading, so it must bring no warning.
    EXPECT_EQ(calendar.warnings, std::vector<std::string>{});
}

TEST(CalendarImport, AMovedInstanceReplacesItsPlaceInTheRule)
{
    // RECURRENCE-ID names the place in the rule, 9:00 AM on 2 June, and DTSTART says where that
    // instance went. The two events belong together only through their shared UID. The replaced
    // instance still uses up one of COUNT=3, so the series ends on 3 June and not on the 4th.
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
    // The rule has neither COUNT nor UNTIL, so the window alone ends it. 1 January 2024 is a
    // Monday; steps of seven days give the 8th, 15th, 22nd and 29th, and the next step, 5
    // February, lies past the last day of the window.
    const CalendarImport calendar = ImportCalendar(
        calendarOf({"BEGIN:VEVENT", "UID:w", "DTSTAMP:20240101T000000Z", "DTSTART;VALUE=DATE:20240101",
                    "RRULE:FREQ=WEEKLY", "SUMMARY:Market", "END:VEVENT"}),
        window("2024-01-01", "2024-01-31"));
    std::vector<std::string> dates;
    for (const EventValues& event : calendar.events)
        dates.push_back(event[1]);
    EXPECT_EQ(dates, (std::vector<std::string>{"2024-01-01", "2024-01-08", "2024-01-15", "2024-01-22", "2024-01-29"}));
}

// Two sides of the instance limit. From 1 January 1990 to 1 January 2025 there are 12784 days,
// more than the limit of 10000, so instances before the window must not be counted towards it. The
// minutely rule has 525600 instances inside its window and must be cut.
TEST(CalendarImport, ARuleFromLongAgoReachesTheWindowAndAFloodIsCut)
{
    // Every day since 1990: the window of January 2025 still gets its 31 days.
    const CalendarImport daily = ImportCalendar(
        calendarOf({"BEGIN:VEVENT", "UID:d", "DTSTAMP:20240101T000000Z", "DTSTART:19900101T080000",
                    "RRULE:FREQ=DAILY", "SUMMARY:Bells", "END:VEVENT"}),
        window("2025-01-01", "2025-01-31"));
    // ASSERT rather than EXPECT, because front() and back() below are undefined on an empty
    // vector.
    ASSERT_EQ(daily.events.size(), 31u);
    EXPECT_EQ(daily.events.front()[1], "2025-01-01");
    EXPECT_EQ(daily.events.back()[1], "2025-01-31");
    EXPECT_TRUE(daily.warnings.empty());

    // Every minute for a year would be half a million rows.
    const CalendarImport minutely = ImportCalendar(
        calendarOf({"BEGIN:VEVENT", "UID:m", "DTSTAMP:20240101T000000Z", "DTSTART:20250101T000000",
                    "RRULE:FREQ=MINUTELY", "SUMMARY:Tick", "END:VEVENT"}),
        window("2025-01-01", "2025-12-31"));
    // The number is written out here and in the message checked below, while
    // TheInstanceCapCountsForTheWholeFile compares with kMaxImportedInstances. A change of that
    // constant has to be carried into these two places as well.
    EXPECT_EQ(minutely.events.size(), 10000u);
    // Exactly one warning: the cut is reported once, not once for each instance that is dropped.
    ASSERT_EQ(minutely.warnings.size(), 1u);
    EXPECT_NE(minutely.warnings[0].find("more than 10000 instances"), std::string::npos) << minutely.warnings[0];
}

TEST(CalendarImport, ReportsWhatItCannotTake)
{
    // Shows the three grades of trouble. Text that is no calendar sets error; an event without
    // DTSTART is left out with a warning; an event with a colour that cannot be read stays and
    // loses only its colour, again with a warning.
    EXPECT_TRUE(ImportCalendar("this is no calendar", window("2024-01-01", "2024-12-31")).error);
    const CalendarImport calendar = ImportCalendar(
        calendarOf({"BEGIN:VEVENT", "UID:x", "SUMMARY:No start", "END:VEVENT", "BEGIN:VEVENT", "UID:y",
                    "DTSTART;VALUE=DATE:20240105", "SUMMARY:Odd colour", "COLOR:reddish", "END:VEVENT"}),
        window("2024-01-01", "2024-12-31"));
    EXPECT_EQ(records(calendar), (std::vector<std::string>{"Odd colour|2024-01-05||2024-01-05||||"}));
    // The warnings are checked by position, so their count is asserted first. Each one must quote
    // what the user can search for in the file: the title of the event left out, or the colour
    // value that was not understood.
    ASSERT_EQ(calendar.warnings.size(), 2u);
    EXPECT_NE(calendar.warnings[0].find("No start"), std::string::npos) << calendar.warnings[0];
    EXPECT_NE(calendar.warnings[1].find("reddish"), std::string::npos) << calendar.warnings[1];

    // Day 0 of a month, as a damaged file may hold, is no day the page can show.
    const CalendarImport damaged = ImportCalendar(
        calendarOf({"BEGIN:VEVENT", "UID:z", "DTSTART;VALUE=DATE:20240100", "SUMMARY:Day zero", "END:VEVENT"}),
        window("2024-01-01", "2024-12-31"));
    // GoogleTest evaluates the streamed message only when the check fails, that is when there is
    // at least one event, so front() is never called on an empty vector here.
    EXPECT_TRUE(damaged.events.empty()) << records(damaged).front();
    ASSERT_EQ(damaged.warnings.size(), 1u);
    EXPECT_NE(damaged.warnings[0].find("Day zero"), std::string::npos) << damaged.warnings[0];
}

TEST(CalendarImport, ARecordStaysOneLineOfEightFields)
{
    // The title holds the separator of the list and the description holds both kinds of line
    // break. Left as they are, the first would add a field and the second would split the record
    // into several lines.
    EventValues values{"A | B", "2024-01-01", "", "", "", "", "", "line one\r\nline two\nthree"};
    std::string warning;
    // The '|' becomes the broken bar U+00A6, which looks much like it but parts no fields. CR LF
    // counts as one break and gives one blank, not two. The empty fields keep their places, so the
    // description still follows the seventh separator.
    EXPECT_EQ(ToListRecord(values, &warning), "A \u00A6 B|2024-01-01||||||line one line two three");
    EXPECT_FALSE(warning.empty());

    // A NUL would end the record where the list is read; other control characters have no place
    // on the page. The tab stays.
    EventValues controls{std::string("Cut\0here", 8), "2024-01-01", "", "", "", "", "", "a\tb\x1B[31m\x7F"};
    // The title above is built with its length, 8, because a string made from the bare literal
    // would end at the NUL after "Cut". Only the control character itself is removed: of the
    // escape sequence ESC [31m the ordinary characters "[31m" remain, while the DEL at the end
    // disappears.
    EXPECT_EQ(ToListRecord(controls, &warning), "Cuthere|2024-01-01||||||a\tb[31m");
    EXPECT_NE(warning.find("control characters"), std::string::npos) << warning;
}

// An event as the table below writes it: its date and start time, its end date when that is
// another day, and its end time.
std::string instance(const EventValues& event)
{
    // Builds the short form used by the table from fields 1 to 4 of the event. A start of
    // 2024-03-01 at 6:00 PM with an end of 2024-03-03 at 8:00 PM reads "2024-03-01 6:00 PM to
    // 2024-03-03 8:00 PM"; an event within one day reads "2024-01-01 10:00 AM 11:00 AM".
    std::string shown = event[1];
    if (!event[2].empty())
        shown += " " + event[2];
    // An end date equal to the start date is left out, just like an empty one. The short form
    // cannot tell these two apart; a test that cares about the difference has to compare records()
    // instead.
    if (!event[3].empty() && event[3] != event[1])
        shown += " to " + event[3];
    if (!event[4].empty())
        shown += " " + event[4];
    return shown;
}

// The short forms leave out titles, colours, links and descriptions. Where two events of a
// calendar could be mistaken for each other, the test has to tell them apart by date and time, or
// compare records().
std::vector<std::string> instances(const CalendarImport& calendar)
{
    std::vector<std::string> shown;
    for (const EventValues& event : calendar.events)
        shown.push_back(instance(event));
    return shown;
}

std::string calendarOfLines(const std::vector<std::string>& lines)
{
    std::string text = "BEGIN:VCALENDAR\r\nVERSION:2.0\r\nPRODID:-//Docket tests//EN\r\n";
    for (const std::string& line : lines)
        text += line + "\r\n";
    return text + "END:VCALENDAR\r\n";
}

// Every twenty minutes from 9:00 to 16:40 on 2 September 1997.
std::vector<std::string> everyTwentyMinutes()
{
    // Eight hours with three times each give 24 entries, from 9:00 AM to 4:40 PM. Two cases of the
    // table share this list, since a daily rule with BYHOUR and BYMINUTE and a minutely rule with
    // INTERVAL=20 and BYHOUR describe the same times.
    std::vector<std::string> times;
    for (int hour = 9; hour <= 16; ++hour) {
        for (int minute = 0; minute < 60; minute += 20) {
            // 13 becomes 1 and 16 becomes 4, while 12 stays 12 and counts as PM below. Midnight
            // would need a case of its own, but the loop starts at 9.
            const int shown = hour > 12 ? hour - 12 : hour;
            // Minute 0 is written out as "00" because std::to_string(0) gives a single digit; 20
            // and 40 have two digits already.
            times.push_back("1997-09-02 " + std::to_string(shown) + ":" + (minute ? std::to_string(minute) : "00") +
                            (hour < 12 ? " AM" : " PM"));
        }
    }
    return times;
}

// One calendar with its window and the instances it must give. The cases are written as plain
// brace lists, so the order of these fields is the order in which each case gives its values.
struct TableCase {
    const char* name;
    // The lines are C++ literals: "DAILY\\;COUNT=3" puts a single backslash into the calendar.
    std::vector<std::string> lines;  // between BEGIN:VCALENDAR and END:VCALENDAR
    // First and last day of the window, both included. The window limits the instances of a rule,
    // so the case from 1899, which has no rule, is found even with a window in 2024.
    const char* from;
    const char* to;
    // The texts that instances() gives, in order of start. For all-day events the end is the last
    // day itself, while DTEND names the day after: DTSTART 10 March with DTEND 13 March is
    // expected as "2024-03-10 to 2024-03-12".
    std::vector<std::string> expected;
};

// The instances worked out by hand from RFC 5545 3.8.5 (the examples of 3.8.5.3 as the RFC gives
// them, in New York time, which is also the zone the tests run in) and from the calendars that
// calendar programs write. Each case is read on its own.
const std::vector<TableCase>& tableCases()
{
    // Built at the first call and kept, so the returned reference stays valid. The WKST pair shows
    // how closely cases can lie: with INTERVAL=2 from Tuesday 5 August 1997, weeks that start on
    // Monday put Sunday the 10th into the first week, and the next week taken is 18 to 24 August
    // with the 19th and 24th. Weeks that start on Sunday run from 3 to 9 August, where the Sunday
    // lies before DTSTART, so the next dates are the 17th, the 19th and the 31st.
    static const std::vector<TableCase> cases = {
        {"daily for 10 occurrences",
         {"BEGIN:VEVENT", "UID:1", "DTSTAMP:19970901T000000Z", "DTSTART;TZID=America/New_York:19970902T090000",
          "RRULE:FREQ=DAILY;COUNT=10", "END:VEVENT"},
         "1997-01-01", "1999-12-31",
         {"1997-09-02 9:00 AM", "1997-09-03 9:00 AM", "1997-09-04 9:00 AM", "1997-09-05 9:00 AM", "1997-09-06 9:00 AM",
          "1997-09-07 9:00 AM", "1997-09-08 9:00 AM", "1997-09-09 9:00 AM", "1997-09-10 9:00 AM", "1997-09-11 9:00 AM"}},
        {"every 10 days, 5 occurrences",
         {"BEGIN:VEVENT", "UID:1", "DTSTAMP:19970901T000000Z", "DTSTART;TZID=America/New_York:19970902T090000",
          "RRULE:FREQ=DAILY;INTERVAL=10;COUNT=5", "END:VEVENT"},
         "1997-01-01", "1999-12-31",
         {"1997-09-02 9:00 AM", "1997-09-12 9:00 AM", "1997-09-22 9:00 AM", "1997-10-02 9:00 AM", "1997-10-12 9:00 AM"}},
        {"weekly on Tuesday and Thursday for five weeks",
         {"BEGIN:VEVENT", "UID:1", "DTSTAMP:19970901T000000Z", "DTSTART;TZID=America/New_York:19970902T090000",
          "RRULE:FREQ=WEEKLY;UNTIL=19971007T000000Z;WKST=SU;BYDAY=TU,TH", "END:VEVENT"},
         "1997-01-01", "1999-12-31",
         {"1997-09-02 9:00 AM", "1997-09-04 9:00 AM", "1997-09-09 9:00 AM", "1997-09-11 9:00 AM", "1997-09-16 9:00 AM",
          "1997-09-18 9:00 AM", "1997-09-23 9:00 AM", "1997-09-25 9:00 AM", "1997-09-30 9:00 AM", "1997-10-02 9:00 AM"}},
        {"monthly on the first Friday for 10 occurrences",
         {"BEGIN:VEVENT", "UID:1", "DTSTAMP:19970901T000000Z", "DTSTART;TZID=America/New_York:19970905T090000",
          "RRULE:FREQ=MONTHLY;COUNT=10;BYDAY=1FR", "END:VEVENT"},
         "1997-01-01", "1999-12-31",
         {"1997-09-05 9:00 AM", "1997-10-03 9:00 AM", "1997-11-07 9:00 AM", "1997-12-05 9:00 AM", "1998-01-02 9:00 AM",
          "1998-02-06 9:00 AM", "1998-03-06 9:00 AM", "1998-04-03 9:00 AM", "1998-05-01 9:00 AM", "1998-06-05 9:00 AM"}},
        {"monthly on the second-to-last Monday for 6 months",
         {"BEGIN:VEVENT", "UID:1", "DTSTAMP:19970901T000000Z", "DTSTART;TZID=America/New_York:19970922T090000",
          "RRULE:FREQ=MONTHLY;COUNT=6;BYDAY=-2MO", "END:VEVENT"},
         "1997-01-01", "1999-12-31",
         {"1997-09-22 9:00 AM", "1997-10-20 9:00 AM", "1997-11-17 9:00 AM", "1997-12-22 9:00 AM", "1998-01-19 9:00 AM",
          "1998-02-16 9:00 AM"}},
        {"every Friday the 13th, DTSTART excluded",
         {"BEGIN:VEVENT", "UID:1", "DTSTAMP:19970901T000000Z", "DTSTART;TZID=America/New_York:19970902T090000",
          "EXDATE;TZID=America/New_York:19970902T090000", "RRULE:FREQ=MONTHLY;BYDAY=FR;BYMONTHDAY=13", "END:VEVENT"},
         "1997-01-01", "2000-12-31",
         {"1998-02-13 9:00 AM", "1998-03-13 9:00 AM", "1998-11-13 9:00 AM", "1999-08-13 9:00 AM", "2000-10-13 9:00 AM"}},
        {"Monday of week number 20",
         {"BEGIN:VEVENT", "UID:1", "DTSTAMP:19970501T000000Z", "DTSTART;TZID=America/New_York:19970512T090000",
          "RRULE:FREQ=YEARLY;BYWEEKNO=20;BYDAY=MO", "END:VEVENT"},
         "1997-01-01", "1999-12-31", {"1997-05-12 9:00 AM", "1998-05-11 9:00 AM", "1999-05-17 9:00 AM"}},
        {"US presidential election day",
         {"BEGIN:VEVENT", "UID:1", "DTSTAMP:19961101T000000Z", "DTSTART;TZID=America/New_York:19961105T090000",
          "RRULE:FREQ=YEARLY;INTERVAL=4;BYMONTH=11;BYDAY=TU;BYMONTHDAY=2,3,4,5,6,7,8", "END:VEVENT"},
         "1996-01-01", "2004-12-31", {"1996-11-05 9:00 AM", "2000-11-07 9:00 AM", "2004-11-02 9:00 AM"}},
        {"the third Tuesday, Wednesday or Thursday of the month, for 3 months",
         {"BEGIN:VEVENT", "UID:1", "DTSTAMP:19970901T000000Z", "DTSTART;TZID=America/New_York:19970904T090000",
          "RRULE:FREQ=MONTHLY;COUNT=3;BYDAY=TU,WE,TH;BYSETPOS=3", "END:VEVENT"},
         "1997-01-01", "1999-12-31", {"1997-09-04 9:00 AM", "1997-10-07 9:00 AM", "1997-11-06 9:00 AM"}},
        {"every third year on the 1st, 100th and 200th day, 10 occurrences",
         {"BEGIN:VEVENT", "UID:1", "DTSTAMP:19961201T000000Z", "DTSTART;TZID=America/New_York:19970101T090000",
          "RRULE:FREQ=YEARLY;INTERVAL=3;COUNT=10;BYYEARDAY=1,100,200", "END:VEVENT"},
         "1997-01-01", "2006-12-31",
         {"1997-01-01 9:00 AM", "1997-04-10 9:00 AM", "1997-07-19 9:00 AM", "2000-01-01 9:00 AM", "2000-04-09 9:00 AM",
          "2000-07-18 9:00 AM", "2003-01-01 9:00 AM", "2003-04-10 9:00 AM", "2003-07-19 9:00 AM", "2006-01-01 9:00 AM"}},
        {"WKST changes which days a biweekly rule gives (WKST=MO)",
         {"BEGIN:VEVENT", "UID:1", "DTSTAMP:19970801T000000Z", "DTSTART;TZID=America/New_York:19970805T090000",
          "RRULE:FREQ=WEEKLY;INTERVAL=2;COUNT=4;BYDAY=TU,SU;WKST=MO", "END:VEVENT"},
         "1997-01-01", "1999-12-31",
         {"1997-08-05 9:00 AM", "1997-08-10 9:00 AM", "1997-08-19 9:00 AM", "1997-08-24 9:00 AM"}},
        {"WKST changes which days a biweekly rule gives (WKST=SU)",
         {"BEGIN:VEVENT", "UID:1", "DTSTAMP:19970801T000000Z", "DTSTART;TZID=America/New_York:19970805T090000",
          "RRULE:FREQ=WEEKLY;INTERVAL=2;COUNT=4;BYDAY=TU,SU;WKST=SU", "END:VEVENT"},
         "1997-01-01", "1999-12-31",
         {"1997-08-05 9:00 AM", "1997-08-17 9:00 AM", "1997-08-19 9:00 AM", "1997-08-31 9:00 AM"}},
        {"the 15th and 30th, February has no 30th",
         {"BEGIN:VEVENT", "UID:1", "DTSTAMP:20070101T000000Z", "DTSTART;TZID=America/New_York:20070115T090000",
          "RRULE:FREQ=MONTHLY;BYMONTHDAY=15,30;COUNT=5", "END:VEVENT"},
         "2007-01-01", "2007-12-31",
         {"2007-01-15 9:00 AM", "2007-01-30 9:00 AM", "2007-02-15 9:00 AM", "2007-03-15 9:00 AM", "2007-03-30 9:00 AM"}},
        {"the last work day of the month",
         {"BEGIN:VEVENT", "UID:1", "DTSTAMP:19970901T000000Z", "DTSTART;TZID=America/New_York:19970930T090000",
          "RRULE:FREQ=MONTHLY;BYDAY=MO,TU,WE,TH,FR;BYSETPOS=-1;COUNT=4", "END:VEVENT"},
         "1997-01-01", "1999-12-31",
         {"1997-09-30 9:00 AM", "1997-10-31 9:00 AM", "1997-11-28 9:00 AM", "1997-12-31 9:00 AM"}},
        // UNTIL is 17:00 UTC, 13:00 in New York: the 15:00 instance the RFC's text lists lies after it.
        {"every 3 hours until UNTIL",
         {"BEGIN:VEVENT", "UID:1", "DTSTAMP:19970901T000000Z", "DTSTART;TZID=America/New_York:19970902T090000",
          "RRULE:FREQ=HOURLY;INTERVAL=3;UNTIL=19970902T170000Z", "END:VEVENT"},
         "1997-01-01", "1999-12-31", {"1997-09-02 9:00 AM", "1997-09-02 12:00 PM"}},
        {"every 15 minutes for 6 occurrences",
         {"BEGIN:VEVENT", "UID:1", "DTSTAMP:19970901T000000Z", "DTSTART;TZID=America/New_York:19970902T090000",
          "RRULE:FREQ=MINUTELY;INTERVAL=15;COUNT=6", "END:VEVENT"},
         "1997-01-01", "1999-12-31",
         {"1997-09-02 9:00 AM", "1997-09-02 9:15 AM", "1997-09-02 9:30 AM", "1997-09-02 9:45 AM", "1997-09-02 10:00 AM",
          "1997-09-02 10:15 AM"}},
        {"every 20 minutes from 9:00 to 16:40, as a daily rule",
         {"BEGIN:VEVENT", "UID:1", "DTSTAMP:19970901T000000Z", "DTSTART;TZID=America/New_York:19970902T090000",
          "RRULE:FREQ=DAILY;BYHOUR=9,10,11,12,13,14,15,16;BYMINUTE=0,20,40", "END:VEVENT"},
         "1997-09-02", "1997-09-02", everyTwentyMinutes()},
        {"every 20 minutes from 9:00 to 16:40, as a minutely rule",
         {"BEGIN:VEVENT", "UID:1", "DTSTAMP:19970901T000000Z", "DTSTART;TZID=America/New_York:19970902T090000",
          "RRULE:FREQ=MINUTELY;INTERVAL=20;BYHOUR=9,10,11,12,13,14,15,16", "END:VEVENT"},
         "1997-09-02", "1997-09-02", everyTwentyMinutes()},
        {"RDATE dates beside DTSTART, no RRULE (3.8.5.2)",
         {"BEGIN:VEVENT", "UID:1", "DTSTAMP:19970701T000000Z", "DTSTART;VALUE=DATE:19970714",
          "RDATE;VALUE=DATE:19970801,19970901", "END:VEVENT"},
         "1997-01-01", "1999-12-31", {"1997-07-14", "1997-08-01", "1997-09-01"}},
        // 19960403T020000Z is 9 PM on 2 April in New York, before the change to summer time.
        {"RDATE periods bring their own ends",
         {"BEGIN:VEVENT", "UID:1", "DTSTAMP:19960401T000000Z", "DTSTART:19960403T020000Z", "DTEND:19960403T040000Z",
          "RDATE;VALUE=PERIOD:19960403T020000Z/19960403T040000Z,19960404T010000Z/PT3H", "END:VEVENT"},
         "1996-01-01", "1996-12-31", {"1996-04-02 9:00 PM 11:00 PM", "1996-04-03 8:00 PM 11:00 PM"}},
        {"RDATE periods given as dates give each their own days",
         {"BEGIN:VEVENT", "UID:1", "DTSTAMP:20240101T000000Z", "DTSTART;VALUE=DATE:20240101", "DTEND;VALUE=DATE:20240102",
          "RDATE;VALUE=PERIOD:20240110/20240112,20240115/20240117", "END:VEVENT"},
         "2024-01-01", "2024-12-31", {"2024-01-01", "2024-01-10 to 2024-01-11", "2024-01-15 to 2024-01-16"}},
        {"an RDATE with a time and no RRULE keeps DTSTART",
         {"BEGIN:VEVENT", "UID:1", "DTSTAMP:20240101T000000Z", "DTSTART:20240105T100000", "DTEND:20240105T110000",
          "RDATE:20240110T100000", "END:VEVENT"},
         "2024-01-01", "2024-12-31", {"2024-01-05 10:00 AM 11:00 AM", "2024-01-10 10:00 AM 11:00 AM"}},
        {"an all-day series moved by a date-time RECURRENCE-ID, as Outlook writes it",
         {"BEGIN:VEVENT", "UID:o", "DTSTAMP:20200401T000000Z", "DTSTART;VALUE=DATE:20200414",
          "DTEND;VALUE=DATE:20200415", "RRULE:FREQ=DAILY;COUNT=3", "SUMMARY:Course", "END:VEVENT", "BEGIN:VEVENT",
          "UID:o", "DTSTAMP:20200401T000000Z", "RECURRENCE-ID;TZID=Europe/Berlin:20200416T000000",
          "DTSTART;VALUE=DATE:20200417", "DTEND;VALUE=DATE:20200418", "SUMMARY:Course", "END:VEVENT"},
         "2020-01-01", "2020-12-31", {"2020-04-14", "2020-04-15", "2020-04-17"}},
        {"a date-only EXDATE removes that day's instance of a timed weekly rule",
         {"BEGIN:VEVENT", "UID:w", "DTSTAMP:20240101T000000Z", "DTSTART;TZID=Europe/Berlin:20240305T193000",
          "RRULE:FREQ=WEEKLY;COUNT=4", "EXDATE;VALUE=DATE:20240312", "END:VEVENT"},
         "2024-01-01", "2024-12-31", {"2024-03-05 7:30 PM", "2024-03-19 7:30 PM", "2024-03-26 7:30 PM"}},
        {"the newest SEQUENCE of a UID wins with its EXDATE, whatever the order",
         {"BEGIN:VEVENT", "UID:s", "DTSTAMP:20240102T000000Z", "SEQUENCE:1", "DTSTART:20240101T100000",
          "RRULE:FREQ=DAILY;COUNT=3", "EXDATE:20240102T100000", "END:VEVENT", "BEGIN:VEVENT", "UID:s",
          "DTSTAMP:20240101T000000Z", "SEQUENCE:0", "DTSTART:20240101T100000", "RRULE:FREQ=DAILY;COUNT=3", "END:VEVENT"},
         "2024-01-01", "2024-12-31", {"2024-01-01 10:00 AM", "2024-01-03 10:00 AM"}},
        {"RANGE=THISANDFUTURE moves this and every later instance",
         {"BEGIN:VEVENT", "UID:f", "DTSTAMP:20240101T000000Z", "DTSTART:20240101T100000", "DTEND:20240101T110000",
          "RRULE:FREQ=DAILY;COUNT=4", "END:VEVENT", "BEGIN:VEVENT", "UID:f", "DTSTAMP:20240101T000000Z",
          "RECURRENCE-ID;RANGE=THISANDFUTURE:20240103T100000", "DTSTART:20240103T140000", "DTEND:20240103T153000",
          "END:VEVENT"},
         "2024-01-01", "2024-12-31",
         {"2024-01-01 10:00 AM 11:00 AM", "2024-01-02 10:00 AM 11:00 AM", "2024-01-03 2:00 PM 3:30 PM",
          "2024-01-04 2:00 PM 3:30 PM"}},
        {"a cancelled instance is left out",
         {"BEGIN:VEVENT", "UID:c", "DTSTAMP:20240101T000000Z", "DTSTART:20240101T100000", "RRULE:FREQ=DAILY;COUNT=3",
          "END:VEVENT", "BEGIN:VEVENT", "UID:c", "DTSTAMP:20240101T000000Z", "RECURRENCE-ID:20240102T100000",
          "DTSTART:20240102T100000", "STATUS:CANCELLED", "END:VEVENT"},
         "2024-01-01", "2024-12-31", {"2024-01-01 10:00 AM", "2024-01-03 10:00 AM"}},
        {"an instance moved out of the window leaves it, one moved in joins it",
         {"BEGIN:VEVENT", "UID:m", "DTSTAMP:20240101T000000Z", "DTSTART:20240130T100000", "RRULE:FREQ=DAILY;COUNT=5",
          "END:VEVENT", "BEGIN:VEVENT", "UID:m", "DTSTAMP:20240101T000000Z", "RECURRENCE-ID:20240131T100000",
          "DTSTART:20240205T100000", "END:VEVENT", "BEGIN:VEVENT", "UID:m", "DTSTAMP:20240101T000000Z",
          "RECURRENCE-ID:20240202T100000", "DTSTART:20240115T100000", "END:VEVENT"},
         "2024-01-01", "2024-01-31", {"2024-01-15 10:00 AM", "2024-01-30 10:00 AM"}},
        {"an escaped separator in RRULE is read as its author meant",
         {"BEGIN:VEVENT", "UID:e", "DTSTAMP:20240101T000000Z", "DTSTART;VALUE=DATE:20240101",
          "RRULE:FREQ=DAILY\\;COUNT=3", "END:VEVENT"},
         "2024-01-01", "2024-12-31", {"2024-01-01", "2024-01-02", "2024-01-03"}},
        {"an X- part of a rule is passed over",
         {"BEGIN:VEVENT", "UID:x", "DTSTAMP:20240101T000000Z", "DTSTART;VALUE=DATE:20240101",
          "RRULE:FREQ=DAILY;X-NAME=value;COUNT=2", "END:VEVENT"},
         "2024-01-01", "2024-12-31", {"2024-01-01", "2024-01-02"}},
        {"a multi-day event keeps its end date",
         {"BEGIN:VEVENT", "UID:d", "DTSTAMP:20240101T000000Z", "DTSTART:20240301T180000", "DURATION:P2DT2H",
          "END:VEVENT", "BEGIN:VEVENT", "UID:a", "DTSTAMP:20240101T000000Z", "DTSTART;VALUE=DATE:20240310",
          "DTEND;VALUE=DATE:20240313", "END:VEVENT"},
         "2024-01-01", "2024-12-31", {"2024-03-01 6:00 PM to 2024-03-03 8:00 PM", "2024-03-10 to 2024-03-12"}},
        // 17:00 UTC was noon in New York in 1899; libical's own count of seconds starts in 1902.
        {"a UTC time before 1902",
         {"BEGIN:VEVENT", "UID:o", "DTSTAMP:20240101T000000Z", "DTSTART:18991231T170000Z", "END:VEVENT"},
         "2024-01-01", "2024-12-31", {"1899-12-31 12:00 PM"}},
    };
    return cases;
}

// Compares the importer with lists that were not produced by it. Many cases turn on a single
// boundary: UNTIL=19971007T000000Z is 8:00 PM on 6 October in New York, so the Tuesday instance of
// 7 October at 9:00 AM is already past it and the series ends on Thursday, 2 October.
TEST(CalendarImportTable, GivesTheInstancesOfAnIndependentReading)
{
    for (const TableCase& entry : tableCases()) {
        // A moved instance is judged by where it ends up. With a window of January 2024, the one
        // moved from 31 January to 5 February disappears, and the one moved from 2 February to 15
        // January appears although its place in the rule lies outside.
        const CalendarImport calendar = ImportCalendar(calendarOfLines(entry.lines), window(entry.from, entry.to));
        // A refused file ends the whole loop here, since ASSERT leaves the test function. The
        // error is dereferenced only when the check fails, which is when it has a value.
        ASSERT_FALSE(calendar.error) << entry.name << ": " << *calendar.error;
        // EXPECT lets the remaining cases run, and the name tells which one differed. Warnings are
        // not compared in this loop: the escaped separator, for example, does bring one, and
        // ADamagedRuleIsRefusedNamingItsLine checks its wording.
        EXPECT_EQ(instances(calendar), entry.expected) << entry.name;
    }
}

std::string nested(int depth)
{
    std::string text = "BEGIN:VCALENDAR\r\n";
    for (int i = 0; i < depth; ++i)
        text += "BEGIN:VEVENT\r\n";
    return text;
}

TEST(CalendarImport, RefusesAFileWhoseStructureIsBrokenAndSaysWhatIsWrong)
{
    // Each text breaks the nesting of BEGIN and END in its own way, or holds a character that no
    // line may have. The expected errors may be parts of the full message; they pin the line
    // number and the component, which is what a user needs to find the place.
    const struct {
        std::string text;
        const char* error;
    } cases[] = {
        {"this is no calendar", "no BEGIN:VCALENDAR line"},
        // libical recurses once per level, and frees the same way: the stack ends first.
        {nested(300000), "line 11: components nest more than 10 deep"},
        {"BEGIN:VCALENDAR\r\nVERSION:2.0\r\nBEGIN:VEVENT\r\nUID:a\r\nDTSTART:20240101T100000\r\nEND:VEVENT\r\n",
         "the file ends before END:VCALENDAR (BEGIN:VCALENDAR is on line 1); it may have been cut short"},
        {"BEGIN:VCALENDAR\r\nBEGIN:VEVENT\r\nDTSTART:20240101T100000\r\n", "ends inside the VEVENT of line 2"},
        {"BEGIN:VCALENDAR\r\nEND:VEVENT\r\nEND:VCALENDAR\r\n", "line 2: END:VEVENT where the VCALENDAR of line 1 ends"},
        {std::string("BEGIN:VCALENDAR\r\nX-A:a\0b\r\nEND:VCALENDAR\r\n", 37), "line 2 holds a NUL character"},
    };
    for (const auto& entry : cases) {
        const CalendarImport calendar = ImportCalendar(entry.text, window("2024-01-01", "2024-12-31"));
        // The optional must hold a message before the next line dereferences it. On failure the
        // expected text is printed to tell the cases apart.
        ASSERT_TRUE(calendar.error) << entry.error;
        EXPECT_NE(calendar.error->find(entry.error), std::string::npos) << *calendar.error;
    }
}

TEST(CalendarImport, ADamagedRuleIsRefusedNamingItsLine)
{
    // Two damaged rules with different outcomes. The escaped semicolon has one plain reading, so
    // it is repaired and the event keeps both its instances. COUNT=-1 has none, so the whole event
    // goes: keeping just its first date would pass a series off as a single event.
    const CalendarImport calendar = ImportCalendar(
        calendarOf({"BEGIN:VEVENT", "UID:a", "DTSTAMP:20240101T000000Z", "DTSTART:20240101T100000", "SUMMARY:Both",
                    "RRULE:FREQ=DAILY;COUNT=-1;UNTIL=20240301T000000Z", "END:VEVENT", "BEGIN:VEVENT", "UID:b",
                    "DTSTAMP:20240101T000000Z", "DTSTART:20240102T100000", "SUMMARY:Kept", "RRULE:FREQ=DAILY\\;COUNT=2",
                    "END:VEVENT"}),
        window("2024-01-01", "2024-12-31"));
    EXPECT_EQ(instances(calendar), (std::vector<std::string>{"2024-01-02 10:00 AM", "2024-01-03 10:00 AM"}));
    ASSERT_EQ(calendar.warnings.size(), 2u);
    EXPECT_EQ(calendar.warnings[0], "line 16: RRULE 'FREQ=DAILY\\;COUNT=2' read as 'FREQ=DAILY;COUNT=2'");
    EXPECT_EQ(calendar.warnings[1], "event 1 'Both', line 9: its RRULE 'FREQ=DAILY;COUNT=-1;UNTIL=20240301T000000Z' "
                                    "cannot be read (COUNT=-1 is no positive whole number); the event is left out");
}

TEST(CalendarImport, AnExdateLibicalCannotReadIsNamed)
{
    // "tomorrow" is no date, so nothing can be excluded and both days of the rule stay. Unlike an
    // unreadable RRULE, an unreadable EXDATE does not cost the event; the warning tells the user
    // that a day may be shown which was meant to be left out.
    const CalendarImport calendar = ImportCalendar(
        calendarOf({"BEGIN:VEVENT", "UID:a", "DTSTAMP:20240101T000000Z", "DTSTART;VALUE=DATE:20240101",
                    "RRULE:FREQ=DAILY;COUNT=2", "EXDATE:tomorrow", "SUMMARY:Two", "END:VEVENT"}),
        window("2024-01-01", "2024-12-31"));
    EXPECT_EQ(instances(calendar), (std::vector<std::string>{"2024-01-01", "2024-01-02"}));
    ASSERT_EQ(calendar.warnings.size(), 1u);
    EXPECT_NE(calendar.warnings[0].find("event 1 'Two': libical cannot read a value"), std::string::npos)
        << calendar.warnings[0];
}

TEST(CalendarImport, ImpossibleTimesAreRefusedInUtcAsWithoutAZone)
{
    // The end is at hour 25 and minute 61. The start is sound, yet the event is left out as a
    // whole and not shown without its end.
    const CalendarImport end = ImportCalendar(
        calendarOf({"BEGIN:VEVENT", "UID:a", "DTSTAMP:20240101T000000Z", "DTSTART:20250101T100000Z",
                    "DTEND:20250101T256100Z", "SUMMARY:Endless", "END:VEVENT"}),
        window("2025-01-01", "2025-12-31"));
    EXPECT_TRUE(end.events.empty());
    EXPECT_EQ(end.warnings, (std::vector<std::string>{"event 1 'Endless': its DTEND is no day and time of the "
                                                      "calendar; left out"}));
    // 30 February and 25:61 in UTC, then 30 February without a zone. The result must be the same
    // whether or not the time has to be converted: a conversion must not turn an impossible time
    // into some other, possible one before it is checked.
    for (const char* start : {"DTSTART:20250230T100000Z", "DTSTART:20250101T256100Z", "DTSTART:20250230T100000"}) {
        const CalendarImport calendar = ImportCalendar(
            calendarOf({"BEGIN:VEVENT", "UID:a", "DTSTAMP:20240101T000000Z", start, "SUMMARY:Never", "END:VEVENT"}),
            window("2025-01-01", "2025-12-31"));
        // As above, front() is reached only when the check has failed and there is an event to
        // show.
        EXPECT_TRUE(calendar.events.empty()) << start << ": " << instances(calendar).front();
        ASSERT_EQ(calendar.warnings.size(), 1u) << start;
        EXPECT_NE(calendar.warnings[0].find("'Never': its start is no day and time"), std::string::npos)
            << calendar.warnings[0];
    }
}

TEST(CalendarImport, AnImpossibleRdateValueIsLeftOutWithAWarning)
{
    // One impossible value costs only itself. The sound value beside it, 6 February at 10:00 UTC,
    // is shown as 5:00 AM in New York, and DTSTART stays as the first instance because RDATE adds
    // to it.
    const CalendarImport calendar = ImportCalendar(
        calendarOf({"BEGIN:VEVENT", "UID:a", "DTSTAMP:20240101T000000Z", "DTSTART:20250105T100000Z", "SUMMARY:Some",
                    "RDATE:20250230T100000Z,20250206T100000Z", "END:VEVENT"}),
        window("2025-01-01", "2025-12-31"));
    EXPECT_EQ(instances(calendar), (std::vector<std::string>{"2025-01-05 5:00 AM", "2025-02-06 5:00 AM"}));
    EXPECT_EQ(calendar.warnings, (std::vector<std::string>{"event 1 'Some': 1 RDATE value is no day and time of the "
                                                           "calendar; left out"}));
}

// These inputs are about time as much as about results: a search that steps through each candidate
// second or minute would keep the test from ending at all. A change in how rules are expanded can
// therefore show here as a hang and not as a failed check.
TEST(CalendarImport, RulesThatNeverComeEndAtOnce)
{
    // libical walks the first rule one second at a time, for centuries, inside one call.
    const CalendarImport never = ImportCalendar(
        calendarOf({"BEGIN:VEVENT", "UID:a", "DTSTAMP:20240101T000000Z", "DTSTART:20240101T100000", "SUMMARY:Never",
                    "RRULE:FREQ=SECONDLY;BYMONTH=2;BYMONTHDAY=30", "END:VEVENT", "BEGIN:VEVENT", "UID:b",
                    "DTSTAMP:20240101T000000Z", "DTSTART:20240101T100000", "SUMMARY:Leap",
                    "RRULE:FREQ=MINUTELY;INTERVAL=720;BYMONTH=2;BYMONTHDAY=29", "END:VEVENT"}),
        window("2024-01-01", "2028-12-31"));
    // The second rule is rare but real. Its 720 minutes are twelve hours, so from 10:00 AM it
    // lands on 10:00 AM and 10:00 PM of each 29 February, which the window holds in 2024 and in
    // 2028.
    EXPECT_EQ(instances(never), (std::vector<std::string>{"2024-01-01 10:00 AM", "2024-02-29 10:00 AM",
                                                          "2024-02-29 10:00 PM", "2028-02-29 10:00 AM",
                                                          "2028-02-29 10:00 PM"}));
    // A single warning, for 30 February. The rule for 29 February must not be taken for one that
    // never comes just because years lie between its days.
    ASSERT_EQ(never.warnings.size(), 1u);
    EXPECT_NE(never.warnings[0].find("'Never': its RRULE names no day"), std::string::npos) << never.warnings[0];

    // A zone whose offset changes every minute takes libical for ever to expand; the event keeps
    // its clock time.
    const CalendarImport zone = ImportCalendar(
        calendarOf({"BEGIN:VTIMEZONE", "TZID:Fast", "BEGIN:STANDARD", "DTSTART:19700101T000000", "TZOFFSETFROM:+0100",
                    "TZOFFSETTO:+0000", "RRULE:FREQ=MINUTELY", "END:STANDARD", "BEGIN:DAYLIGHT",
                    "DTSTART:19700101T000030", "TZOFFSETFROM:+0000", "TZOFFSETTO:+0100", "RRULE:FREQ=MINUTELY",
                    "END:DAYLIGHT", "END:VTIMEZONE", "BEGIN:VEVENT", "UID:z", "DTSTAMP:20240101T000000Z",
                    "DTSTART;TZID=Fast:20240105T100000", "DTEND;TZID=Fast:20240105T110000", "SUMMARY:Zoned",
                    "END:VEVENT"}),
        window("2024-01-01", "2024-12-31"));
    // The times are those written in the file, 10:00 and 11:00, with no conversion. The refused
    // zone costs the event nothing but the zone.
    EXPECT_EQ(instances(zone), (std::vector<std::string>{"2024-01-05 10:00 AM 11:00 AM"}));
    ASSERT_EQ(zone.warnings.size(), 1u);
    EXPECT_NE(zone.warnings[0].find("line 4: the time zone 'Fast' changes its offset more often than once a day"),
              std::string::npos)
        << zone.warnings[0];
}

TEST(CalendarImport, TheInstanceCapCountsForTheWholeFile)
{
    // A limit that counted for each event alone would let 300 endless minutely rules through with
    // 10000 instances each, three million in all.
    std::vector<std::string> lines;
    for (int i = 0; i < 300; ++i) {
        // The elements of a braced list in a range-for must all have one type for it to be
        // deduced. The UID line is a std::string, so the literals are wrapped to match it.
        for (const std::string& line : {std::string("BEGIN:VEVENT"), "UID:m" + std::to_string(i),
                                        std::string("DTSTAMP:20240101T000000Z"), std::string("DTSTART:20250101T000000"),
                                        std::string("RRULE:FREQ=MINUTELY"), std::string("END:VEVENT")})
            lines.push_back(line);
    }
    const CalendarImport calendar = ImportCalendar(calendarOfLines(lines), window("2025-01-01", "2025-12-31"));
    EXPECT_EQ(calendar.events.size(), kMaxImportedInstances);
    // One warning for the file, not one for each of the 300 events.
    ASSERT_EQ(calendar.warnings.size(), 1u);
    EXPECT_NE(calendar.warnings[0].find("more than 10000 instances"), std::string::npos) << calendar.warnings[0];
}

TEST(CalendarImport, EveryValueOfALongRdateIsTaken)
{
    // libical keeps 500 values of one line and drops the rest without a word.
    std::string rdate = "RDATE;VALUE=DATE:";
    // Writes 700 consecutive days as one comma-separated RDATE value. The line is about 6300
    // characters long and is not folded, so the reader also has to take a long line in one piece.
    for (int day = 0; day < 700; ++day) {
        int year = 0, month = 0, dayOfMonth = 0;
        // Going through a plain count of days leaves the ends of months and 29 February 2024 to
        // the conversion. The results come back through the last three arguments.
        CivilFromDays(DaysFromCivil(2024, 1, 1) + day, year, month, dayOfMonth);
        char value[16];
        // The comma stands before each value but the first, so the list neither begins nor ends
        // with one. With the comma, eight digits and the closing NUL a value needs 10 of the 16
        // bytes.
        std::snprintf(value, sizeof value, "%s%04d%02d%02d", day ? "," : "", year, month, dayOfMonth);
        rdate += value;
    }
    const CalendarImport calendar = ImportCalendar(
        calendarOfLines({"BEGIN:VEVENT", "UID:r", "DTSTAMP:20240101T000000Z", "DTSTART;VALUE=DATE:20240101", rdate,
                         "END:VEVENT"}),
        window("2024-01-01", "2026-12-31"));
    // The first RDATE value is the same day as DTSTART and is shown once, so there are 700 events
    // and not 701.
    ASSERT_EQ(calendar.events.size(), 700u);
    // The last value is 699 days after 1 January 2024. The leap year takes 366 of them, and the
    // 333 left lead from 1 January 2025 to 30 November.
    EXPECT_EQ(calendar.events.back()[1], "2025-11-30");
}

TEST(CalendarImport, CancelledAndPrivateEventsAreLeftOutAndCounted)
{
    // Four events with one reason each: cancelled, private, confidential and public. Only the last
    // is shown. Its place and its description share the last field, joined by a dash, and the
    // escaped comma in LOCATION is a plain one again.
    const std::string text = calendarOf(
        {"BEGIN:VEVENT", "UID:a", "DTSTAMP:20240101T000000Z", "DTSTART:20240105T100000", "SUMMARY:Off",
         "STATUS:CANCELLED", "END:VEVENT", "BEGIN:VEVENT", "UID:b", "DTSTAMP:20240101T000000Z",
         "DTSTART:20240106T100000", "SUMMARY:Doctor", "CLASS:PRIVATE", "END:VEVENT", "BEGIN:VEVENT", "UID:c",
         "DTSTAMP:20240101T000000Z", "DTSTART:20240107T100000", "SUMMARY:Board", "CLASS:CONFIDENTIAL", "END:VEVENT",
         "BEGIN:VEVENT", "UID:d", "DTSTAMP:20240101T000000Z", "DTSTART:20240108T100000", "SUMMARY:Open",
         "CLASS:PUBLIC", "LOCATION:Town hall\\, room 2", "DESCRIPTION:Bring a chair", "END:VEVENT"});
    const CalendarImport calendar = ImportCalendar(text, window("2024-01-01", "2024-12-31"));
    EXPECT_EQ(records(calendar),
              (std::vector<std::string>{"Open|2024-01-08|10:00 AM|2024-01-08||||Town hall, room 2 \u2014 Bring a chair"}));
    // The events left out are counted by reason, not listed by title, so the title of a private
    // event does not reach the messages. Private and confidential ones share one count.
    EXPECT_EQ(calendar.warnings,
              (std::vector<std::string>{"1 event or instance is cancelled (STATUS:CANCELLED); left out",
                                        "2 events are private (CLASS:PRIVATE or CONFIDENTIAL); left out "
                                        "(--include-private takes them)"}));

    // With the option set, the private and the confidential event join the public one, which makes
    // three. The cancelled event stays out, so its warning is the only one left.
    const CalendarImport all = ImportCalendar(text, window("2024-01-01", "2024-12-31"), {/*includePrivate=*/true});
    EXPECT_EQ(all.events.size(), 3u);
    EXPECT_EQ(all.warnings.size(), 1u);
}

// A value as the list keeps it: line breaks become blanks.
std::string oneLine(const std::string& value)
{
    // The value goes through ToListRecord as the title of an otherwise empty event. Cutting at the
    // first '|' gives the value back whole, because a '|' inside it has been replaced and the
    // first one left is the separator.
    const std::string record = ToListRecord({value});
    return record.substr(0, record.find('|'));
}

TEST(CalendarImport, ReadsCalendarsAsTheCalendarProgramsWriteThem)
{
    // Each file as its program exports it: its own VTIMEZONE, X- properties, folded lines,
    // overrides named with a TZID. Times in the zone of the event; private and cancelled left out.
    const struct {
        const char* file;
        const char* from;
        const char* to;
        // Title, short form of the instance and description, parted by '|', as the loop below puts
        // them together.
        std::vector<std::string> expected;
        // Only the number of warnings is compared for these files, so a changed wording passes
        // here and has to be caught by the tests that check the messages.
        std::size_t warnings;
    } calendars[] = {
        {"calendars/outlook.ics", "2020-01-01", "2020-12-31",
         {"Team meeting|2020-04-06 10:00 AM 11:00 AM|Microsoft Teams Meeting \u2014 Agenda in the shared folder. ",
          "Training course|2020-04-14|Room 4.12", "Training course|2020-04-15|Room 4.12",
          "Training course|2020-04-17|Room 4.12", "Training course (moved)|2020-04-20|Room 4.12",
          "Team meeting|2020-04-20 10:00 AM 11:00 AM|Microsoft Teams Meeting \u2014 Agenda in the shared folder. ",
          "Team meeting|2020-04-27 10:00 AM 11:00 AM|Microsoft Teams Meeting \u2014 Agenda in the shared folder. "},
         1},
        {"calendars/google.ics", "2024-01-01", "2024-01-31",
         {"Training|2024-01-05 6:30 PM 8:00 PM|Sporthalle Nord, Berliner Str. 12, 10115 Berlin, Germany \u2014 Weekly "
          "training for all groups. Please bring indoor shoes and a bottle of water; the hall is locked at 20:15 sharp.",
          "Training|2024-01-12 6:30 PM 8:00 PM|Sporthalle Nord, Berliner Str. 12, 10115 Berlin, Germany \u2014 Weekly "
          "training for all groups. Please bring indoor shoes and a bottle of water; the hall is locked at 20:15 sharp.",
          "Board call|2024-01-15 6:00 PM 7:00 PM|",
          "Training (Saturday)|2024-01-27 10:00 AM 11:30 AM|Sporthalle Nord, Berliner Str. 12, 10115 Berlin, Germany "
          "\u2014 Moved to Saturday morning."},
         0},
        {"calendars/apple.ics", "2024-01-01", "2024-12-31",
         {"Breakfast with the board|2024-03-04 8:30 AM 9:30 AM|Corner Cafe",
          "Conference trip|2024-03-22 to 2024-03-24|",
          "Breakfast with the board|2024-04-01 8:30 AM 9:30 AM|Corner Cafe",
          "Breakfast with the board|2024-05-06 8:30 AM 9:30 AM|Corner Cafe"},
         0},
        {"calendars/nextcloud.ics", "2024-06-01", "2024-06-30",
         {"Stand-up|2024-06-03 9:00 AM 9:30 AM|", "Stand-up|2024-06-04 9:00 AM 9:30 AM|",
          "Stand-up|2024-06-06 9:00 AM 9:30 AM|", "Stand-up|2024-06-07 9:00 AM 9:30 AM|"},
         2},
    };
    for (const auto& entry : calendars) {
        // The windows matter for series that go on beyond them: they keep the expected lists
        // short, and each list has to be read together with its window.
        const CalendarImport calendar = ImportCalendar(fixtureText(entry.file), window(entry.from, entry.to));
        ASSERT_FALSE(calendar.error) << entry.file << ": " << *calendar.error;
        std::vector<std::string> shown;
        for (const EventValues& event : calendar.events)
            shown.push_back(event[0] + "|" + instance(event) + "|" + oneLine(event[7]));
        EXPECT_EQ(shown, entry.expected) << entry.file;
        EXPECT_EQ(calendar.warnings.size(), entry.warnings) << entry.file;
    }
    // Nextcloud writes RFC 7986 colours by their CSS names.
    const CalendarImport nextcloud = ImportCalendar(fixtureText("calendars/nextcloud.ics"), window("2024-06-01", "2024-06-30"));
    // Guards the index on the next line, which is undefined for an empty vector.
    ASSERT_FALSE(nextcloud.events.empty());
    // Field 5 is the colour, which the list keeps as a hexadecimal value whatever form the
    // calendar used.
    EXPECT_EQ(nextcloud.events[0][5], "#008080");
}

TEST(CalendarImport, AWindowPastWhatLibicalExpandsSaysWhereRulesStop)
{
    // The rule starts two years before the last year that is expanded, so three instances show
    // both that it runs up to 2582 and that it stops there, although the window goes on to 2600.
    // The warning is needed because the list alone would look as if the series had ended.
    const CalendarImport calendar = ImportCalendar(
        calendarOf({"BEGIN:VEVENT", "UID:y", "DTSTAMP:20240101T000000Z", "DTSTART;VALUE=DATE:25800601",
                    "RRULE:FREQ=YEARLY", "SUMMARY:Jubilee", "END:VEVENT"}),
        window("2580-01-01", "2600-12-31"));
    EXPECT_EQ(instances(calendar), (std::vector<std::string>{"2580-06-01", "2581-06-01", "2582-06-01"}));
    ASSERT_EQ(calendar.warnings.size(), 1u);
    EXPECT_EQ(calendar.warnings[0], "event 1 'Jubilee': its rule is expanded up to the year 2582 only");
}

TEST(CalendarImport, TakesTheColourOfRfc7986AndLeavesItsOtherPropertiesAlone)
{
    // The properties as RFC 7986 gives them, on the calendar and on the event.
    const CalendarImport calendar = ImportCalendar(
        calendarOf({"NAME:Company Vacation Days", "DESCRIPTION:The description of the calendar.",
                    "COLOR:khaki", "REFRESH-INTERVAL;VALUE=DURATION:P1W",
                    "SOURCE;VALUE=URI:https://example.com/holidays.ics", "BEGIN:VEVENT", "UID:p",
                    "DTSTAMP:20240101T000000Z", "DTSTART:20240610T170000", "DTEND:20240610T190000",
                    "SUMMARY:Party", "COLOR:turquoise",
                    "CONFERENCE;VALUE=URI;FEATURE=PHONE;LABEL=Attendee dial-in:tel:+1-888-555-0456,,,555123",
                    "IMAGE;VALUE=URI;DISPLAY=BADGE;FMTTYPE=image/png:http://example.com/images/party.png",
                    "END:VEVENT"}),
        window("2024-01-01", "2024-12-31"));
    // The event has its own colour, turquoise, and the calendar's khaki must not take its place.
    // The link and the description stay empty: the addresses in SOURCE, CONFERENCE and IMAGE are
    // no link of the event, and the DESCRIPTION of the calendar is not that of the event.
    EXPECT_EQ(records(calendar), (std::vector<std::string>{"Party|2024-06-10|5:00 PM|2024-06-10|7:00 PM|#40E0D0||"}));
    // Properties that have no place in the list are passed over in silence; a warning for each
    // would bury those that tell of something lost.
    EXPECT_TRUE(calendar.warnings.empty());
}

}  // namespace
