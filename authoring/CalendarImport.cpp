#include "authoring/CalendarImport.h"

#include "output/CssColors.h"

#include <libical/ical.h>

#include <algorithm>
#include <ctime>
#include <map>
#include <memory>
#include <set>

namespace {

// A rule that never ends is cut off at the window; this bounds a rule whose every step falls
// before the window, too.
constexpr int kMaxSteps = 200000;
// A page shows a few thousand rows well; a rule that gives more in the window is cut here.
constexpr std::size_t kMaxInstances = 10000;

struct ComponentDeleter {
    void operator()(icalcomponent* component) const { icalcomponent_free(component); }
};
using ComponentPtr = std::unique_ptr<icalcomponent, ComponentDeleter>;

struct Occurrence {
    icaltimetype start;
    icaltimetype end;  // null time when the event has no end
};

bool isNull(const icaltimetype& time)
{
    return icaltime_is_null_time(time);
}

CalendarDate dateOf(const icaltimetype& time)
{
    return {time.year, time.month, time.day};
}

int dayNumber(const CalendarDate& date)
{
    return date.year * 10000 + date.month * 100 + date.day;
}

const char* text(const char* value)
{
    return value ? value : "";
}

// The zone a TZID names: the calendar's own VTIMEZONE, else libical's built-in zone of that name.
icaltimezone* zoneNamed(icalcomponent* calendar, const char* tzid)
{
    if (!tzid || !*tzid)
        return nullptr;
    if (icaltimezone* zone = icalcomponent_get_timezone(calendar, tzid))
        return zone;
    return icaltimezone_get_builtin_timezone_from_tzid(tzid) ? icaltimezone_get_builtin_timezone_from_tzid(tzid)
                                                              : icaltimezone_get_builtin_timezone(tzid);
}

// A date-time value of a property with the zone its TZID parameter names.
icaltimetype withZoneOf(icalcomponent* calendar, icalproperty* property, icaltimetype time)
{
    if (icaltime_is_utc(time) || time.is_date)
        return time;
    if (icalparameter* tzid = icalproperty_get_first_parameter(property, ICAL_TZID_PARAMETER)) {
        if (icaltimezone* zone = zoneNamed(calendar, icalparameter_get_tzid(tzid)))
            time = icaltime_set_timezone(&time, zone);
    }
    return time;
}

// Times in UTC are shown in the calendar's zone (X-WR-TIMEZONE), else in the local zone; times
// with a zone of their own keep it, since that is the event's local time.
class Clock {
public:
    explicit Clock(icalcomponent* calendar)
    {
        for (icalproperty* p = icalcomponent_get_first_property(calendar, ICAL_X_PROPERTY); p;
             p = icalcomponent_get_next_property(calendar, ICAL_X_PROPERTY)) {
            if (std::string(text(icalproperty_get_x_name(p))) == "X-WR-TIMEZONE")
                m_zone = zoneNamed(calendar, text(icalproperty_get_x(p)));
        }
    }

    icaltimetype local(icaltimetype time) const
    {
        if (!icaltime_is_utc(time))
            return time;
        if (m_zone)
            return icaltime_convert_to_zone(time, m_zone);
        const time_t seconds = icaltime_as_timet(time);
        std::tm parts{};
        localtime_r(&seconds, &parts);
        icaltimetype shown = time;
        shown.year = parts.tm_year + 1900;
        shown.month = parts.tm_mon + 1;
        shown.day = parts.tm_mday;
        shown.hour = parts.tm_hour;
        shown.minute = parts.tm_min;
        shown.second = parts.tm_sec;
        shown.zone = nullptr;
        return shown;
    }

private:
    icaltimezone* m_zone = nullptr;
};

// The key of an instance across a master and its overrides: the instant in UTC, or the day.
std::string instanceKey(const std::string& uid, const icaltimetype& time)
{
    if (time.is_date)
        return uid + "|" + std::to_string(dayNumber(dateOf(time)));
    return uid + "|" + std::to_string(static_cast<long long>(icaltime_as_timet_with_zone(time, time.zone)));
}

std::string colorOf(icalcomponent* event, std::vector<std::string>& warnings, const std::string& where)
{
    icalproperty* property = icalcomponent_get_first_property(event, ICAL_COLOR_PROPERTY);
    if (!property)
        return {};
    const std::string value = text(icalproperty_get_color(property));
    if (const auto hex = CssNamedColorHex(value))
        return *hex;
    if (value.size() == 7 && value[0] == '#' && value.find_first_not_of("0123456789abcdefABCDEF", 1) == std::string::npos) {
        std::string upper = value;
        std::transform(upper.begin(), upper.end(), upper.begin(), [](unsigned char c) { return std::toupper(c); });
        return upper;
    }
    warnings.push_back(where + ": the colour '" + value + "' names no CSS colour; the event has none");
    return {};
}

std::string urlOf(icalcomponent* event)
{
    icalproperty* property = icalcomponent_get_first_property(event, ICAL_URL_PROPERTY);
    return property ? text(icalproperty_get_url(property)) : std::string();
}

class Importer {
public:
    Importer(icalcomponent* calendar, const ImportWindow& window)
        : m_calendar(calendar), m_clock(calendar), m_fromDate(window.from), m_from(dayNumber(window.from)),
          m_to(dayNumber(window.to))
    {
    }

    void Run(CalendarImport& result)
    {
        // Overrides of single instances first, so that the masters leave those instances out.
        for (icalcomponent* event = icalcomponent_get_first_component(m_calendar, ICAL_VEVENT_COMPONENT); event;
             event = icalcomponent_get_next_component(m_calendar, ICAL_VEVENT_COMPONENT)) {
            if (icalcomponent_get_first_property(event, ICAL_RECURRENCEID_PROPERTY))
                m_overridden.insert(instanceKey(text(icalcomponent_get_uid(event)), recurrenceId(event)));
        }
        int index = 0;
        for (icalcomponent* event = icalcomponent_get_first_component(m_calendar, ICAL_VEVENT_COMPONENT); event;
             event = icalcomponent_get_next_component(m_calendar, ICAL_VEVENT_COMPONENT))
            importEvent(event, ++index, result);
        std::stable_sort(m_sorted.begin(), m_sorted.end(),
                         [](const auto& a, const auto& b) { return a.first < b.first; });
        for (auto& [key, values] : m_sorted)
            result.events.push_back(std::move(values));
    }

private:
    icaltimetype recurrenceId(icalcomponent* event)
    {
        icalproperty* property = icalcomponent_get_first_property(event, ICAL_RECURRENCEID_PROPERTY);
        return withZoneOf(m_calendar, property, icalproperty_get_recurrenceid(property));
    }

    bool inWindow(const icaltimetype& start) const
    {
        const int day = dayNumber(dateOf(m_clock.local(start)));
        return day >= m_from && day <= m_to;
    }

    void importEvent(icalcomponent* event, int index, CalendarImport& result)
    {
        const std::string summary = text(icalcomponent_get_summary(event));
        const std::string where = "event " + std::to_string(index) + (summary.empty() ? "" : " '" + summary + "'");
        const icaltimetype start = icalcomponent_get_dtstart(event);
        if (isNull(start)) {
            result.warnings.push_back(where + ": no DTSTART; left out");
            return;
        }
        const icaltimetype end = icalcomponent_get_dtend(event);
        const icaldurationtype length =
            isNull(end) ? icaldurationtype_null_duration() : icalcomponent_get_duration(event);
        const std::string uid = text(icalcomponent_get_uid(event));

        std::vector<Occurrence> occurrences;
        const bool recurring = icalcomponent_get_first_property(event, ICAL_RRULE_PROPERTY) ||
                               icalcomponent_get_first_property(event, ICAL_RDATE_PROPERTY);
        if (!recurring || icalcomponent_get_first_property(event, ICAL_RECURRENCEID_PROPERTY)) {
            occurrences.push_back({start, end});
        } else {
            std::vector<icaltimetype> starts = expand(event, start, result.warnings, where);
            for (const icaltimetype& instance : starts) {
                if (m_overridden.count(instanceKey(uid, instance)))
                    continue;
                occurrences.push_back({instance, isNull(end) ? icaltime_null_time() : icaltime_add(instance, length)});
            }
        }

        const std::string color = colorOf(event, result.warnings, where);
        for (const Occurrence& occurrence : occurrences) {
            EventValues values;
            values[0] = summary;
            values[7] = text(icalcomponent_get_description(event));
            values[6] = urlOf(event);
            values[5] = color;
            fillTimes(occurrence, values);
            // A damaged DTSTART (day 0, minute 61) gives no day the page can show.
            if (!ParsePageDate(values[1]) || (!values[2].empty() && !ParsePageTime(values[2]))) {
                result.warnings.push_back(where + ": its start is no day and time of the calendar; left out");
                break;
            }
            if (!values[4].empty() && !ParsePageTime(values[4]))
                values[4].clear();
            if (!values[3].empty() && !ParsePageDate(values[3]))
                values[3] = values[1];
            const std::string key = values[1] + " " + (values[2].empty() ? std::string("  ") : sortableTime(occurrence.start));
            m_sorted.emplace_back(key, std::move(values));
        }
    }

    std::string sortableTime(const icaltimetype& start) const
    {
        const icaltimetype local = m_clock.local(start);
        char buffer[8];
        std::snprintf(buffer, sizeof buffer, "%02d:%02d", local.hour, local.minute);
        return buffer;
    }

    std::vector<icaltimetype> expand(icalcomponent* event, const icaltimetype& start, std::vector<std::string>& warnings,
                                     const std::string& where)
    {
        std::vector<icaltimetype> starts;
        for (icalproperty* rule = icalcomponent_get_first_property(event, ICAL_RRULE_PROPERTY); rule;
             rule = icalcomponent_get_next_property(event, ICAL_RRULE_PROPERTY)) {
            const icalrecurrencetype recurrence = icalproperty_get_rrule(rule);
            icalrecur_iterator* steps = icalrecur_iterator_new(recurrence, start);
            if (!steps) {
                warnings.push_back(where + ": its RRULE cannot be read; only the first instance is taken");
                starts.push_back(start);
                continue;
            }
            // A rule without COUNT can start at the window (a day early, for the zones between).
            if (recurrence.count == 0) {
                icaltimetype first = start;
                first.year = m_fromDate.year;
                first.month = m_fromDate.month;
                first.day = m_fromDate.day;
                icaltime_adjust(&first, -1, 0, 0, 0);
                if (icaltime_compare(first, start) > 0)
                    icalrecur_iterator_set_start(steps, first);
            }
            std::size_t taken = 0;
            int step = 0;
            for (; step < kMaxSteps; ++step) {
                icaltimetype next = icalrecur_iterator_next(steps);
                if (!isNull(next) && !next.zone && !next.is_date)
                    next.zone = start.zone;
                if (isNull(next) || dayNumber(dateOf(m_clock.local(next))) > m_to)
                    break;
                if (!inWindow(next))
                    continue;
                if (++taken > kMaxInstances) {
                    warnings.push_back(where + ": its rule gives more than " + std::to_string(kMaxInstances) +
                                       " instances in the window; the first " + std::to_string(kMaxInstances) +
                                       " are taken");
                    break;
                }
                starts.push_back(next);
            }
            if (step == kMaxSteps)
                warnings.push_back(where + ": its rule takes too many steps to reach the window's end; the "
                                           "instances up to there are taken");
            icalrecur_iterator_free(steps);
        }
        for (icalproperty* rdate = icalcomponent_get_first_property(event, ICAL_RDATE_PROPERTY); rdate;
             rdate = icalcomponent_get_next_property(event, ICAL_RDATE_PROPERTY)) {
            const icaldatetimeperiodtype value = icalproperty_get_rdate(rdate);
            icaltimetype time = isNull(value.time) ? value.period.start : value.time;
            time = withZoneOf(m_calendar, rdate, time);
            if (!isNull(time) && inWindow(time))
                starts.push_back(time);
        }
        // EXDATE removes instances; a date-only EXDATE removes the instances of that day.
        std::vector<icaltimetype> excluded;
        for (icalproperty* exdate = icalcomponent_get_first_property(event, ICAL_EXDATE_PROPERTY); exdate;
             exdate = icalcomponent_get_next_property(event, ICAL_EXDATE_PROPERTY))
            excluded.push_back(withZoneOf(m_calendar, exdate, icalproperty_get_exdate(exdate)));
        const auto before = [](const icaltimetype& a, const icaltimetype& b) { return icaltime_compare(a, b) < 0; };
        const auto same = [](const icaltimetype& a, const icaltimetype& b) { return icaltime_compare(a, b) == 0; };
        std::sort(starts.begin(), starts.end(), before);
        starts.erase(std::unique(starts.begin(), starts.end(), same), starts.end());
        std::vector<icaltimetype> kept;
        for (const icaltimetype& instance : starts) {
            const bool gone = std::any_of(excluded.begin(), excluded.end(), [&](const icaltimetype& ex) {
                if (ex.is_date || instance.is_date)
                    return dayNumber(dateOf(m_clock.local(ex))) == dayNumber(dateOf(m_clock.local(instance)));
                return same(ex, instance);
            });
            if (!gone)
                kept.push_back(instance);
        }
        return kept;
    }

    void fillTimes(const Occurrence& occurrence, EventValues& values) const
    {
        icaltimetype start = m_clock.local(occurrence.start);
        values[1] = FormatPageDate(dateOf(start));
        if (start.is_date) {
            // An all-day event's DTEND is the day after its last day.
            CalendarDate last = dateOf(start);
            if (!isNull(occurrence.end)) {
                icaltimetype end = occurrence.end;
                icaltime_adjust(&end, -1, 0, 0, 0);
                if (dayNumber(dateOf(end)) > dayNumber(last))
                    last = dateOf(end);
            }
            values[3] = FormatPageDate(last);
            return;
        }
        values[2] = FormatPageTime({start.hour, start.minute});
        if (isNull(occurrence.end)) {
            values[3] = values[1];
            return;
        }
        // The end in the start's zone, which is the event's local time.
        icaltimetype end = occurrence.end;
        if (icaltime_is_utc(occurrence.start)) {
            // Shown where the start is shown: through UTC into the calendar's or the local zone.
            if (end.zone)
                end = icaltime_convert_to_zone(end, icaltimezone_get_utc_timezone());
            end = m_clock.local(end);
        } else if (start.zone && end.zone && end.zone != start.zone) {
            end = icaltime_convert_to_zone(end, const_cast<icaltimezone*>(start.zone));
        }
        values[3] = FormatPageDate(dateOf(end));
        if (icaltime_compare(occurrence.end, occurrence.start) > 0)
            values[4] = FormatPageTime({end.hour, end.minute});
    }

    icalcomponent* m_calendar;
    Clock m_clock;
    CalendarDate m_fromDate;
    int m_from;
    int m_to;
    std::set<std::string> m_overridden;
    std::vector<std::pair<std::string, EventValues>> m_sorted;
};

}  // namespace

CalendarImport ImportCalendar(const std::string& input, const ImportWindow& window)
{
    CalendarImport result;
    ComponentPtr root(icalparser_parse_string(input.c_str()));
    if (!root) {
        result.error = "the file holds no iCalendar data";
        return result;
    }
    icalcomponent* calendar = root.get();
    if (icalcomponent_isa(calendar) != ICAL_VCALENDAR_COMPONENT) {
        calendar = icalcomponent_get_first_component(root.get(), ICAL_VCALENDAR_COMPONENT);
        if (!calendar) {
            result.error = "the file holds no VCALENDAR";
            return result;
        }
    }
    Importer(calendar, window).Run(result);
    return result;
}

std::string ToListRecord(const EventValues& values, std::string* warning)
{
    std::string record;
    bool barReplaced = false;
    for (std::size_t i = 0; i < values.size(); ++i) {
        if (i)
            record += '|';
        std::string value = values[i];
        for (std::size_t at = 0; (at = value.find_first_of("|\r\n", at)) != std::string::npos;) {
            if (value[at] == '|') {
                value.replace(at, 1, "\u00A6");
                barReplaced = true;
                at += 2;
            } else {
                // A CR LF pair is one line break.
                const std::size_t length = value.compare(at, 2, "\r\n") == 0 ? 2 : 1;
                value.replace(at, length, " ");
                ++at;
            }
        }
        record += value;
    }
    if (warning && barReplaced)
        *warning = "a '|' in a value would end its field; it became '\u00A6'";
    return record;
}

ImportWindow DefaultImportWindow()
{
    const std::time_t now = std::time(nullptr);
    std::tm today{};
    localtime_r(&now, &today);
    const CalendarDate from{today.tm_year + 1900, today.tm_mon + 1, today.tm_mday};
    CalendarDate to{from.year + 1, from.month, from.day};
    to.day = std::min(to.day, DaysInMonth(to.year, to.month));
    return {from, to};
}
