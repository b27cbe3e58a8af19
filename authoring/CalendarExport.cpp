#include "authoring/CalendarExport.h"

#include "authoring/CssColors.h"
#include "authoring/DataChecker.h"
#include "authoring/EventForms.h"

#include <libical/ical.h>

#include <cstdio>
#include <ctime>
#include <memory>

namespace {

struct ComponentDeleter {
    void operator()(icalcomponent* component) const { icalcomponent_free(component); }
};

icaltimetype dateValue(const CalendarDate& date)
{
    icaltimetype time = icaltime_null_date();
    time.year = date.year;
    time.month = date.month;
    time.day = date.day;
    time.is_date = 1;
    return time;
}

icaltimetype dateTimeValue(const CalendarDate& date, const ClockTime& clock)
{
    icaltimetype time = icaltime_null_time();
    time.year = date.year;
    time.month = date.month;
    time.day = date.day;
    time.hour = clock.hour;
    time.minute = clock.minute;
    return time;
}

// A UID that stays the same for the same event, so a calendar that subscribes to the file sees
// an updated event rather than a new one.
std::string uidOf(const EventValues& values, int index)
{
    std::uint64_t hash = 1469598103934665603ull;
    for (const std::string& value : values) {
        for (const unsigned char c : value + '\x1f')
            hash = (hash ^ c) * 1099511628211ull;
    }
    char text[64];
    std::snprintf(text, sizeof text, "%d-%016llx@docket", index, static_cast<unsigned long long>(hash));
    return text;
}

// The text libical made, taken over and its buffer freed.
std::string writtenAndFreed(char* text)
{
    std::string taken = text ? text : "";
    free(text);
    return taken;
}

}  // namespace

CalendarExport ExportCalendar(const std::vector<SourcedEvent>& events)
{
    std::string text;
    CalendarExport result = ExportCalendar(events, [&text](std::string_view piece) { text.append(piece); });
    result.text = std::move(text);
    return result;
}

CalendarExport ExportCalendar(const std::vector<SourcedEvent>& events, const std::function<void(std::string_view)>& write)
{
    CalendarExport result;
    std::unique_ptr<icalcomponent, ComponentDeleter> calendar(icalcomponent_new(ICAL_VCALENDAR_COMPONENT));
    icalcomponent_add_property(calendar.get(), icalproperty_new_version("2.0"));
    icalcomponent_add_property(calendar.get(), icalproperty_new_prodid("-//Docket//brindle export//EN"));
    icalcomponent_add_property(calendar.get(), icalproperty_new_calscale("GREGORIAN"));
    const icaltimetype stamp = icaltime_from_timet_with_zone(std::time(nullptr), 0, icaltimezone_get_utc_timezone());
    // libical writes a calendar as its own lines, then each component's, then its END line: the
    // calendar without events, cut before its END line, is what goes before the events.
    const std::string frame = writtenAndFreed(icalcomponent_as_ical_string_r(calendar.get()));
    const std::size_t endLine = frame.rfind("END:VCALENDAR");
    write(std::string_view(frame).substr(0, endLine));

    for (std::size_t i = 0; i < events.size(); ++i) {
        const EventValues& v = events[i].values;
        const std::string where = DescribePlace(events[i].place);
        const auto date = ParsePageDate(v[1]);
        if (!date) {
            result.warnings.push_back(where + ": the date '" + v[1] + "' is not YYYY-MM-DD; the event is left out");
            continue;
        }
        icalcomponent* event = icalcomponent_new(ICAL_VEVENT_COMPONENT);
        icalcomponent_add_property(event, icalproperty_new_uid(uidOf(v, static_cast<int>(i)).c_str()));
        icalcomponent_add_property(event, icalproperty_new_dtstamp(stamp));
        if (!v[0].empty())
            icalcomponent_add_property(event, icalproperty_new_summary(v[0].c_str()));

        // An end date before the start is read as the start's day, as the page does not show it.
        CalendarDate lastDay = *date;
        if (const auto endDate = ParsePageDate(v[3]); endDate && icaltime_compare(dateValue(*endDate), dateValue(*date)) > 0)
            lastDay = *endDate;
        if (const auto start = ParsePageTime(v[2])) {
            const icaltimetype from = dateTimeValue(*date, *start);
            icalcomponent_add_property(event, icalproperty_new_dtstart(from));
            if (const auto end = ParsePageTime(v[4])) {
                const icaltimetype to = dateTimeValue(lastDay, *end);
                if (icaltime_compare(to, from) > 0)
                    icalcomponent_add_property(event, icalproperty_new_dtend(to));
            }
        } else {
            if (!v[2].empty())
                result.warnings.push_back(where + ": the start time '" + v[2] + "' cannot be read; exported as an all-day event");
            icalcomponent_add_property(event, icalproperty_new_dtstart(dateValue(*date)));
            icaltimetype after = dateValue(lastDay);
            icaltime_adjust(&after, 1, 0, 0, 0);
            icalcomponent_add_property(event, icalproperty_new_dtend(after));
        }
        if (!v[7].empty())
            icalcomponent_add_property(event, icalproperty_new_description(v[7].c_str()));
        // A calendar has no page to resolve a relative link against, and a link the page would
        // drop is not offered to calendar programs either.
        if (!v[6].empty()) {
            if (IsKeptLink(v[6]) && v[6].find(':') != std::string::npos)
                icalcomponent_add_property(event, icalproperty_new_url(v[6].c_str()));
            else
                result.warnings.push_back(where + ": the link '" + v[6] + "' is no absolute http, https, mailto or tel address; left out");
        }
        // RFC 7986 names a colour by its CSS name.
        if (const auto name = CssColorName(v[5]))
            icalcomponent_add_property(event, icalproperty_new_color(name->c_str()));
        const std::unique_ptr<icalcomponent, ComponentDeleter> written(event);
        write(writtenAndFreed(icalcomponent_as_ical_string_r(event)));
        ++result.written;
    }
    write(std::string_view(frame).substr(endLine));
    return result;
}
