// Events written as iCalendar, and read back with libical and with the import.

#include "authoring/CalendarExport.h"
#include "authoring/CalendarImport.h"

#include <libical/ical.h>

#include <gtest/gtest.h>

#include <memory>

namespace {

struct ComponentDeleter {
    void operator()(icalcomponent* component) const { icalcomponent_free(component); }
};

SourcedEvent listEvent(int index, EventValues values)
{
    return {{PlaceKind::ListIndex, index}, std::move(values), 8, {}, false};
}

const std::vector<SourcedEvent> kEvents = {
    listEvent(0, {"Choir, rehearsal; bring music", "2024-03-05", "7:30 PM", "2024-03-05", "9:00 PM", "#40E0D0",
                  "https://example.org/choir", "A description long enough that the writer folds it over more than one "
                                               "line of seventy-five octets."}),
    listEvent(1, {"Book fair", "2024-04-12", "", "2024-04-13", "", "", "", ""}),
    listEvent(2, {"No date", "someday", "", "", "", "", "", ""}),
    listEvent(3, {"Script", "2024-05-01", "", "", "", "", "javascript:alert(1)", ""}),
    listEvent(4, {"Leap", "2023-02-29", "", "", "", "", "", ""}),
};

TEST(CalendarExport, WritesAFileThatLibicalReadsBack)
{
    const CalendarExport calendar = ExportCalendar(kEvents);
    EXPECT_EQ(calendar.written, 3);
    ASSERT_EQ(calendar.warnings.size(), 3u);
    EXPECT_EQ(calendar.warnings[0], "m_arrEvents[2]: the date 'someday' is not YYYY-MM-DD; the event is left out");
    EXPECT_NE(calendar.warnings[1].find("javascript:alert(1)"), std::string::npos) << calendar.warnings[1];
    EXPECT_EQ(calendar.warnings[2], "m_arrEvents[4]: 2023-02-29 is no day of the calendar; the event is left out");

    const std::unique_ptr<icalcomponent, ComponentDeleter> root(icalparser_parse_string(calendar.text.c_str()));
    ASSERT_TRUE(root);
    ASSERT_EQ(icalcomponent_isa(root.get()), ICAL_VCALENDAR_COMPONENT);
    EXPECT_EQ(icalcomponent_count_errors(root.get()), 0);
    EXPECT_EQ(icalcomponent_count_components(root.get(), ICAL_VEVENT_COMPONENT), 3);

    icalcomponent* choir = icalcomponent_get_first_component(root.get(), ICAL_VEVENT_COMPONENT);
    EXPECT_STREQ(icalcomponent_get_summary(choir), "Choir, rehearsal; bring music");
    EXPECT_NE(calendar.text.find("SUMMARY:Choir\\, rehearsal\\; bring music"), std::string::npos);
    EXPECT_NE(calendar.text.find("\r\n "), std::string::npos) << "long lines are folded";
    EXPECT_STREQ(icalproperty_get_color(icalcomponent_get_first_property(choir, ICAL_COLOR_PROPERTY)), "turquoise");
    EXPECT_TRUE(icalcomponent_get_first_property(choir, ICAL_UID_PROPERTY));
    EXPECT_TRUE(icalcomponent_get_first_property(choir, ICAL_DTSTAMP_PROPERTY));

    icalcomponent* fair = icalcomponent_get_next_component(root.get(), ICAL_VEVENT_COMPONENT);
    const icaltimetype start = icalcomponent_get_dtstart(fair);
    const icaltimetype end = icalcomponent_get_dtend(fair);
    EXPECT_TRUE(start.is_date);
    EXPECT_EQ(icaltime_as_ical_string(start), std::string("20240412"));
    EXPECT_EQ(icaltime_as_ical_string(end), std::string("20240414")) << "DTEND is the day after the last day";

    icalcomponent* script = icalcomponent_get_next_component(root.get(), ICAL_VEVENT_COMPONENT);
    EXPECT_FALSE(icalcomponent_get_first_property(script, ICAL_URL_PROPERTY));
}

TEST(CalendarExport, ImportingTheExportGivesTheSameEvents)
{
    const CalendarImport back = ImportCalendar(ExportCalendar(kEvents).text, {{2024, 1, 1}, {2024, 12, 31}});
    ASSERT_FALSE(back.error);
    ASSERT_EQ(back.events.size(), 3u);
    EXPECT_EQ(back.events[0], kEvents[0].values);
    EXPECT_EQ(back.events[1], kEvents[1].values);
    EXPECT_EQ(back.events[2][0], "Script");
}

TEST(CalendarExport, UidsStayTheSameForTheSameEvents)
{
    const std::string first = ExportCalendar(kEvents).text;
    const std::string second = ExportCalendar(kEvents).text;
    const auto uids = [](const std::string& text) {
        std::vector<std::string> found;
        for (std::size_t at = 0; (at = text.find("UID:", at)) != std::string::npos; at += 4)
            found.push_back(text.substr(at, text.find("\r\n", at) - at));
        return found;
    };
    EXPECT_EQ(uids(first), uids(second));
    EXPECT_EQ(uids(first).size(), 3u);
}

}  // namespace
