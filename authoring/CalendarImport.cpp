#include "authoring/CalendarImport.h"

#include "authoring/CalendarText.h"
#include "authoring/SubDailyRecurrence.h"
#include "output/CssColors.h"

#include <libical/ical.h>

#include <algorithm>
#include <cstdlib>
#include <cstdio>
#include <ctime>
#include <map>
#include <memory>
#include <set>

namespace {

// A rule that never ends is cut off at the window; this bounds a rule whose every step falls
// before the window, too.
constexpr int kMaxSteps = 200000;
// libical's recurrence iterator gives nothing after this year.
constexpr int kLastExpandedYear = 2582;
// Changes of this and every later instance read for one series; each is a pass over its instances.
constexpr std::size_t kMaxRangeChanges = 100;

struct ComponentDeleter {
    void operator()(icalcomponent* component) const { icalcomponent_free(component); }
};
using ComponentPtr = std::unique_ptr<icalcomponent, ComponentDeleter>;

struct Occurrence {
    icaltimetype start;
    icaltimetype end;              // null time when the event has no end
    icalcomponent* source = nullptr;  // the version whose title, description and so on it shows
};

// libical answers with a null time both for a missing property and for a rule that has run out, so
// this test serves both.
bool isNull(const icaltimetype& time)
{
    return icaltime_is_null_time(time);
}

CalendarDate dateOf(const icaltimetype& time)
{
    return {time.year, time.month, time.day};
}

// The digits of the date as one number, 31 January 2024 being 20240131. It orders days and tells
// them apart, but a difference of two such numbers is no count of days.
int dayNumber(const CalendarDate& date)
{
    return date.year * 10000 + date.month * 100 + date.day;
}

const char* text(const char* value)
{
    // A std::string must not be built from a null pointer, which libical returns for an absent
    // text.
    return value ? value : "";
}

// A value as written, before libical shifts an impossible one (30 February, 25:61) to another day.
bool isCalendarTime(const icaltimetype& time)
{
    if (time.year < 1 || time.year > 9999 || time.month < 1 || time.month > 12 || time.day < 1 ||
        time.day > DaysInMonth(time.year, time.month))
        return false;
    return time.is_date || (time.hour >= 0 && time.hour < 24 && time.minute >= 0 && time.minute < 60 &&
                            time.second >= 0 && time.second <= 60);
}

long secondsOf(const icaltimetype& time)
{
    return DaysFromCivil(time.year, time.month, time.day) * 86400L + time.hour * 3600L + time.minute * 60L +
           time.second;
}

// The instant of a time, as seconds of UTC; a floating time counts as UTC, a date as its midnight.
long instantOf(const icaltimetype& time)
{
    if (!time.is_date && time.zone && !icaltime_is_utc(time))
        return secondsOf(icaltime_convert_to_zone(time, icaltimezone_get_utc_timezone()));
    return secondsOf(time);
}

// Whether an instance is the one a RECURRENCE-ID names, or (later) comes after it. An all-day
// series is named by day even where the RECURRENCE-ID is a date-time, as Outlook writes it.
int compareInstance(const icaltimetype& instance, const icaltimetype& id)
{
    if (instance.is_date || id.is_date) {
        const int a = dayNumber(dateOf(instance)), b = dayNumber(dateOf(id));
        return a < b ? -1 : a > b;
    }
    const long a = instantOf(instance), b = instantOf(id);
    return a < b ? -1 : a > b;
}

// The zone a TZID names: the calendar's own VTIMEZONE, else libical's built-in zone of that name.
icaltimezone* zoneNamed(icalcomponent* calendar, const char* tzid)
{
    if (!tzid || !*tzid)
        return nullptr;
    if (icaltimezone* zone = icalcomponent_get_timezone(calendar, tzid))
        return zone;
    // The first lookup takes TZIDs in libical's own prefixed form, the second plain names such as
    // Europe/Berlin. The zone returned belongs to the calendar or to libical and is not freed by
    // the caller.
    return icaltimezone_get_builtin_timezone_from_tzid(tzid) ? icaltimezone_get_builtin_timezone_from_tzid(tzid)
                                                              : icaltimezone_get_builtin_timezone(tzid);
}

// A date-time value of a property with the zone its TZID parameter names.
icaltimetype withZoneOf(icalcomponent* calendar, icalproperty* property, icaltimetype time)
{
    // A UTC time is complete and a date has no zone, so a TZID changes neither.
    if (icaltime_is_utc(time) || time.is_date)
        return time;
    if (icalparameter* tzid = icalproperty_get_first_parameter(property, ICAL_TZID_PARAMETER)) {
        // Setting the zone keeps the clock reading: 09:00 becomes 09:00 in that zone, not a
        // converted time. With an unknown TZID the time stays floating.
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
        // When the property occurs more than once, the last one counts. A name that zoneNamed does
        // not know leaves m_zone null, and local() then falls back to the local zone of the
        // machine.
        for (icalproperty* p = icalcomponent_get_first_property(calendar, ICAL_X_PROPERTY); p;
             p = icalcomponent_get_next_property(calendar, ICAL_X_PROPERTY)) {
            if (std::string(text(icalproperty_get_x_name(p))) == "X-WR-TIMEZONE")
                m_zone = zoneNamed(calendar, text(icalproperty_get_x(p)));
        }
    }

    icaltimetype local(icaltimetype time) const
    {
        if (!icaltime_is_utc(time) || time.is_date)
            return time;
        if (m_zone)
            return icaltime_convert_to_zone(time, m_zone);
        // The seconds are counted here: libical's own count knows no year before 1902.
        const time_t seconds = static_cast<time_t>(secondsOf(time));
        std::tm parts{};
        if (!localtime_r(&seconds, &parts))
            return time;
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

std::string colorOf(icalcomponent* event, std::vector<std::string>& warnings, const std::string& where)
{
    icalproperty* property = icalcomponent_get_first_property(event, ICAL_COLOR_PROPERTY);
    if (!property)
        return {};
    const std::string value = text(icalproperty_get_color(property));
    if (const auto hex = CssNamedColorHex(value))
        return *hex;
    // The length test comes first, so value[0] exists; the digit search starts at 1 to pass over
    // the '#'. "#1e90ff" is returned as "#1E90FF", while the short "#abc" ends in the warning.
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

// The page has no place of its own for LOCATION: it leads the description.
std::string descriptionOf(icalcomponent* event)
{
    const std::string description = text(icalcomponent_get_description(event));
    const std::string location = text(icalcomponent_get_location(event));
    if (location.empty())
        return description;
    // Outlook writes an empty description as a line break.
    const bool blank = description.find_first_not_of(" \t\r\n") == std::string::npos;
    return blank ? location : location + " \u2014 " + description;
}

bool isCancelled(icalcomponent* event)
{
    return icalcomponent_get_status(event) == ICAL_STATUS_CANCELLED;
}

bool isPrivate(icalcomponent* event)
{
    icalproperty* property = icalcomponent_get_first_property(event, ICAL_CLASS_PROPERTY);
    if (!property)
        return false;
    const icalproperty_class value = icalproperty_get_class(property);
    return value == ICAL_CLASS_PRIVATE || value == ICAL_CLASS_CONFIDENTIAL;
}

icalproperty* recurrenceIdProperty(icalcomponent* event)
{
    return icalcomponent_get_first_property(event, ICAL_RECURRENCEID_PROPERTY);
}

bool changesThisAndFuture(icalcomponent* event)
{
    icalproperty* property = recurrenceIdProperty(event);
    icalparameter* range = property ? icalproperty_get_first_parameter(property, ICAL_RANGE_PARAMETER) : nullptr;
    return range && icalparameter_get_range(range) == ICAL_RANGE_THISANDFUTURE;
}

struct Version {
    // The event's component while it is read (see LoadedEvent), else null: each event is parsed
    // from its own lines when it is needed and freed after, so that a long calendar is never held
    // whole as libical's components.
    mutable icalcomponent* event = nullptr;
    int index = 0;  // counted from 1 in the file
    std::string where;
    std::string uid;
    icaltimetype recurrenceId = icaltime_null_time();
    int sequence = 0;
    icaltimetype stamp = icaltime_null_time();  // DTSTAMP
};

// The event of a version read from its lines, a component of the calendar (whose time zones its
// times name) for as long as this is held; the version points to it meanwhile. An event whose
// lines libical makes no VEVENT of leaves the version without one.
class LoadedEvent {
public:
    LoadedEvent(icalcomponent* calendar, const CalendarText& lines, const Version& version)
        : m_calendar(calendar), m_version(version)
    {
        const CalendarEventLines& event = lines.events.at(static_cast<std::size_t>(version.index - 1));
        const std::string text = lines.eventText.substr(event.textAt, event.textLength);
        ComponentPtr parsed(icalparser_parse_string(text.c_str()));
        if (!parsed || icalcomponent_isa(parsed.get()) != ICAL_VEVENT_COMPONENT)
            return;
        icalcomponent_add_component(m_calendar, parsed.get());
        m_version.event = parsed.release();
    }
    LoadedEvent(const LoadedEvent&) = delete;
    LoadedEvent& operator=(const LoadedEvent&) = delete;
    ~LoadedEvent()
    {
        if (!m_version.event)
            return;
        icalcomponent_remove_component(m_calendar, m_version.event);
        icalcomponent_free(m_version.event);
        m_version.event = nullptr;
    }

private:
    icalcomponent* m_calendar;
    const Version& m_version;
};

class Importer {
public:
    Importer(icalcomponent* calendar, const ImportWindow& window, const CalendarImportOptions& options,
             const CalendarText& lines)
        : m_calendar(calendar), m_clock(calendar), m_options(options), m_lines(lines), m_fromDate(window.from),
          m_from(dayNumber(window.from)), m_to(dayNumber(window.to))
    {
    }

    void Run(CalendarImport& result)
    {
        m_warnings = &result.warnings;
        std::vector<Version> versions = newestVersions();
        std::map<std::string, std::vector<const Version*>> overrides;
        std::set<std::string> mastered;
        for (const Version& version : versions) {
            if (!isNull(version.recurrenceId))
                overrides[version.uid].push_back(&version);
            else if (!version.uid.empty())
                mastered.insert(version.uid);
        }
        for (auto& [uid, list] : overrides) {
            std::sort(list.begin(), list.end(), [](const Version* a, const Version* b) {
                return compareInstance(a->recurrenceId, b->recurrenceId) < 0;
            });
        }
        for (const Version& version : versions) {
            if (m_full)
                break;
            if (!isNull(version.recurrenceId)) {
                // An instance whose series is not in the file stands alone; the others are read
                // with their series.
                if (mastered.count(version.uid))
                    continue;
                const LoadedEvent loaded(m_calendar, m_lines, version);
                if (version.event && keeps(version.event))
                    single(version, true);
                continue;
            }
            const LoadedEvent loaded(m_calendar, m_lines, version);
            if (!version.event || !keeps(version.event))
                continue;
            const auto found = overrides.find(version.uid);
            if (found == overrides.end()) {
                series(version, {});
                continue;
            }
            // The changes of the series are read while it is; one that libical cannot read now
            // (it could when the file was first read) is passed over.
            std::vector<std::unique_ptr<LoadedEvent>> loadedChanges;
            std::vector<const Version*> changes;
            for (const Version* change : found->second) {
                loadedChanges.push_back(std::make_unique<LoadedEvent>(m_calendar, m_lines, *change));
                if (change->event)
                    changes.push_back(change);
            }
            series(version, changes);
        }
        std::stable_sort(m_sorted.begin(), m_sorted.end(),
                         [](const auto& a, const auto& b) { return a.first < b.first; });
        for (auto& [key, values] : m_sorted)
            result.events.push_back(std::move(values));
        if (m_cancelled)
            result.warnings.push_back(std::to_string(m_cancelled) + (m_cancelled == 1 ? " event or instance is" : " events or instances are") +
                                      " cancelled (STATUS:CANCELLED); left out");
        if (m_private)
            result.warnings.push_back(std::to_string(m_private) + (m_private == 1 ? " event is" : " events are") +
                                      " private (CLASS:PRIVATE or CONFIDENTIAL); left out (--include-private takes them)");
    }

private:
    // Every event that can be read, of each UID and RECURRENCE-ID the one with the highest
    // SEQUENCE (then the latest DTSTAMP, then the last in the file), in the order of the file.
    std::vector<Version> newestVersions()
    {
        std::vector<Version> versions;
        std::map<std::string, std::size_t> newest;
        for (std::size_t i = 0; i < m_lines.events.size(); ++i) {
            const int index = static_cast<int>(i) + 1;
            Version version;
            version.index = index;
            const LoadedEvent loaded(m_calendar, m_lines, version);
            icalcomponent* const event = version.event;
            if (!event)
                continue;
            const std::string summary = text(icalcomponent_get_summary(event));
            version.where = "event " + std::to_string(index) + (summary.empty() ? "" : " '" + summary + "'");
            version.uid = text(icalcomponent_get_uid(event));
            if (!readable(version))
                continue;
            std::string key = version.uid.empty() ? "#" + std::to_string(index) : version.uid;
            if (icalproperty* id = recurrenceIdProperty(event)) {
                version.recurrenceId = withZoneOf(m_calendar, id, icalproperty_get_recurrenceid(id));
                key += "|" + std::to_string(version.recurrenceId.is_date ? dayNumber(dateOf(version.recurrenceId))
                                                                         : instantOf(version.recurrenceId));
            }
            icalproperty* sequence = icalcomponent_get_first_property(event, ICAL_SEQUENCE_PROPERTY);
            version.sequence = sequence ? icalproperty_get_sequence(sequence) : 0;
            version.stamp = icalcomponent_get_dtstamp(event);
            Version kept = version;
            kept.event = nullptr;
            const auto [at, added] = newest.emplace(key, versions.size());
            if (added) {
                versions.push_back(std::move(kept));
            } else if (!isOlder(kept, versions[at->second])) {
                versions[at->second] = std::move(kept);
            }
        }
        return versions;
    }

    static bool isOlder(const Version& version, const Version& than)
    {
        if (version.sequence != than.sequence)
            return version.sequence < than.sequence;
        return icaltime_compare(version.stamp, than.stamp) < 0;
    }

    bool readable(const Version& version)
    {
        const std::size_t at = static_cast<std::size_t>(version.index - 1);
        if (at < m_lines.events.size() && m_lines.events[at].refusal) {
            warn(version.where + ", " + *m_lines.events[at].refusal);
            return false;
        }
        // What libical could not read of a rule it drops, and the event would pass as a single one.
        for (icalproperty* p = icalcomponent_get_first_property(version.event, ICAL_XLICERROR_PROPERTY); p;
             p = icalcomponent_get_next_property(version.event, ICAL_XLICERROR_PROPERTY)) {
            const std::string error = text(icalproperty_get_xlicerror(p));
            if (error.find("RRULE") != std::string::npos) {
                warn(version.where + ": libical cannot read its rule (" + error + "); the event is left out");
                return false;
            }
            if (error.find("RDATE") != std::string::npos || error.find("EXDATE") != std::string::npos)
                warn(version.where + ": libical cannot read a value (" + error + "); it is passed over");
        }
        const icaltimetype start = icalcomponent_get_dtstart(version.event);
        if (isNull(start)) {
            warn(version.where + ": no DTSTART; left out");
            return false;
        }
        icalproperty* end = icalcomponent_get_first_property(version.event, ICAL_DTEND_PROPERTY);
        icalproperty* id = recurrenceIdProperty(version.event);
        const char* damaged = !isCalendarTime(start)                                      ? "start"
                              : end && !isCalendarTime(icalproperty_get_dtend(end))       ? "DTEND"
                              : id && !isCalendarTime(icalproperty_get_recurrenceid(id)) ? "RECURRENCE-ID"
                                                                                          : nullptr;
        if (damaged) {
            warn(version.where + ": its " + damaged + " is no day and time of the calendar; left out");
            return false;
        }
        return true;
    }

    bool keeps(icalcomponent* event)
    {
        if (isCancelled(event)) {
            ++m_cancelled;
            return false;
        }
        if (isPrivate(event) && !m_options.includePrivate) {
            ++m_private;
            return false;
        }
        return true;
    }

    void warn(const std::string& warning) { m_warnings->push_back(warning); }

    // Judges the day that will be shown, with both ends of the window included, so an instance
    // just before midnight UTC can belong to the next day.
    bool inWindow(const icaltimetype& start) const
    {
        const int day = dayNumber(dateOf(m_clock.local(start)));
        return day >= m_from && day <= m_to;
    }

    static icaltimetype endOf(icalcomponent* event)
    {
        return icalcomponent_get_dtend(event);
    }

    static icaldurationtype lengthOf(icalcomponent* event)
    {
        return isNull(endOf(event)) ? icaldurationtype_null_duration() : icalcomponent_get_duration(event);
    }

    void single(const Version& version, bool instanceOfSeries)
    {
        const icaltimetype start = icalcomponent_get_dtstart(version.event);
        // Instances of a series belong to the window as the series does.
        if (instanceOfSeries && !inWindow(start))
            return;
        add(version, {start, endOf(version.event), version.event});
    }

    void series(const Version& master, const std::vector<const Version*>& changes)
    {
        icalcomponent* event = master.event;
        const bool recurring = icalcomponent_get_first_property(event, ICAL_RRULE_PROPERTY) ||
                               icalcomponent_get_first_property(event, ICAL_RDATE_PROPERTY);
        if (!recurring) {
            single(master, false);
            return;
        }
        std::optional<std::vector<Occurrence>> expanded = expand(master);
        if (!expanded)
            return;
        std::vector<Occurrence> occurrences = std::move(*expanded);
        // Changes of single instances are found by the instant or the day they name, so that a
        // file of many changes costs no more than one look-up for each instance.
        std::map<long, const Version*> byInstant;
        std::map<int, const Version*> byDate;  // RECURRENCE-IDs that are dates
        std::map<int, const Version*> byDay;   // every RECURRENCE-ID, by its day
        std::vector<const Version*> ranges;
        for (const Version* change : changes) {
            const icaltimetype& id = change->recurrenceId;
            if (changesThisAndFuture(change->event)) {
                ranges.push_back(change);
                continue;
            }
            if (id.is_date)
                byDate.emplace(dayNumber(dateOf(id)), change);
            else
                byInstant.emplace(instantOf(id), change);
            byDay.emplace(dayNumber(dateOf(id)), change);
        }
        std::set<const Version*> named;
        std::vector<Occurrence> kept;
        for (const Occurrence& occurrence : occurrences) {
            const Version* change = nullptr;
            const int day = dayNumber(dateOf(occurrence.start));
            if (occurrence.start.is_date) {
                const auto found = byDay.find(day);
                change = found == byDay.end() ? nullptr : found->second;
            } else if (const auto found = byInstant.find(instantOf(occurrence.start)); found != byInstant.end()) {
                change = found->second;
            } else if (const auto dated = byDate.find(day); dated != byDate.end()) {
                change = dated->second;
            }
            if (!change) {
                kept.push_back(occurrence);
                continue;
            }
            named.insert(change);
            if (const auto replaced = replacement(*change))
                kept.push_back(*replaced);
        }
        // The named instance may lie outside the window and be moved into it.
        for (const Version* change : changes) {
            if (!changesThisAndFuture(change->event) && !named.count(change) && !isCancelled(change->event) &&
                !(isPrivate(change->event) && !m_options.includePrivate) &&
                inWindow(icalcomponent_get_dtstart(change->event)))
                kept.push_back({icalcomponent_get_dtstart(change->event), endOf(change->event), change->event});
        }
        occurrences = std::move(kept);
        if (ranges.size() > kMaxRangeChanges) {
            warn(master.where + ": more than " + std::to_string(kMaxRangeChanges) +
                 " changes of this and every later instance; the first " + std::to_string(kMaxRangeChanges) + " are read");
            ranges.resize(kMaxRangeChanges);
        }
        for (const Version* change : ranges)
            occurrences = changedFrom(master, *change, occurrences);
        for (const Occurrence& occurrence : occurrences) {
            if (m_full)
                break;
            add(master, occurrence);
        }
    }

    // What takes the place of the instance a change names: nothing when it is cancelled, private
    // or moved out of the window.
    std::optional<Occurrence> replacement(const Version& change)
    {
        if (isCancelled(change.event)) {
            ++m_cancelled;
            return std::nullopt;
        }
        if (isPrivate(change.event) && !m_options.includePrivate) {
            ++m_private;
            return std::nullopt;
        }
        const icaltimetype start = icalcomponent_get_dtstart(change.event);
        if (!inWindow(start))
            return std::nullopt;
        return Occurrence{start, endOf(change.event), change.event};
    }

    // A RANGE=THISANDFUTURE change: the instance it names and every later one of the series (not
    // those changed one by one) move by as much as the named one did and take its length.
    std::vector<Occurrence> changedFrom(const Version& master, const Version& change,
                                        const std::vector<Occurrence>& occurrences)
    {
        const icaltimetype id = change.recurrenceId;
        const icaltimetype newStart = icalcomponent_get_dtstart(change.event);
        const icaltimetype newEnd = endOf(change.event);
        std::vector<Occurrence> kept;
        for (const Occurrence& occurrence : occurrences) {
            const int order = compareInstance(occurrence.start, id);
            if (order < 0 || occurrence.source != master.event) {
                kept.push_back(occurrence);
                continue;
            }
            if (order == 0) {
                if (const auto replaced = replacement(change))
                    kept.push_back(*replaced);
                continue;
            }
            if (isCancelled(change.event)) {
                ++m_cancelled;
                continue;
            }
            if (isPrivate(change.event) && !m_options.includePrivate) {
                ++m_private;
                continue;
            }
            Occurrence moved{occurrence.start, icaltime_null_time(), change.event};
            if (!id.is_date && !occurrence.start.is_date && !newStart.is_date)
                moved.start = icaltime_add(occurrence.start, icaltime_subtract(newStart, id));
            if (!isNull(newEnd))
                moved.end = icaltime_add(moved.start, icalcomponent_get_duration(change.event));
            kept.push_back(moved);
        }
        return kept;
    }

    void add(const Version& version, const Occurrence& occurrence)
    {
        if (m_sorted.size() >= kMaxImportedInstances) {
            if (!m_full)
                warn("the calendar gives more than " + std::to_string(kMaxImportedInstances) +
                     " instances in the window; the first " + std::to_string(kMaxImportedInstances) + " are taken");
            m_full = true;
            return;
        }
        icalcomponent* source = occurrence.source ? occurrence.source : version.event;
        EventValues values;
        values[0] = text(icalcomponent_get_summary(source));
        values[7] = descriptionOf(source);
        values[6] = urlOf(source);
        values[5] = colorOf(source, *m_warnings, version.where);
        fillTimes(occurrence, values);
        if (!ParsePageDate(values[1]) || (!values[2].empty() && !ParsePageTime(values[2]))) {
            warn(version.where + ": its start is no day and time of the calendar; left out");
            return;
        }
        if (!values[4].empty() && !ParsePageTime(values[4]))
            values[4].clear();
        if (!values[3].empty() && !ParsePageDate(values[3]))
            values[3] = values[1];
        const std::string key = values[1] + " " + (values[2].empty() ? std::string("  ") : sortableTime(occurrence.start));
        m_sorted.emplace_back(key, std::move(values));
    }

    // The hour in 24-hour form with two digits, because page times need not sort as text: "10:00
    // AM" would come before "9:00 AM".
    std::string sortableTime(const icaltimetype& start) const
    {
        const icaltimetype local = m_clock.local(start);
        char buffer[8];
        std::snprintf(buffer, sizeof buffer, "%02d:%02d", local.hour, local.minute);
        return buffer;
    }

    // A rule of days of the month that none of its months has (30 February) gives no instance;
    // libical looks for one up to its last year.
    static bool namesNoDay(const icalrecurrencetype& recurrence)
    {
        if (recurrence.by_month_day[0] == ICAL_RECURRENCE_ARRAY_MAX)
            return false;
        for (int month = 1; month <= 12; ++month) {
            bool listed = recurrence.by_month[0] == ICAL_RECURRENCE_ARRAY_MAX;
            for (int i = 0; i < ICAL_BY_MONTH_SIZE && recurrence.by_month[i] != ICAL_RECURRENCE_ARRAY_MAX; ++i)
                listed = listed || recurrence.by_month[i] == month;
            if (!listed)
                continue;
            for (int i = 0; i < ICAL_BY_MONTHDAY_SIZE && recurrence.by_month_day[i] != ICAL_RECURRENCE_ARRAY_MAX; ++i) {
                if (std::abs(recurrence.by_month_day[i]) <= DaysInMonth(2000, month))
                    return false;
            }
        }
        return true;
    }

    std::size_t room() const { return kMaxImportedInstances - std::min(kMaxImportedInstances, m_sorted.size()); }

    // The rule's instances in the window, or nothing when the rule cannot be expanded.
    std::optional<std::vector<icaltimetype>> ruleStarts(const Version& version, const icalrecurrencetype& recurrence,
                                                        const icaltimetype& start)
    {
        std::vector<icaltimetype> starts;
        if (namesNoDay(recurrence)) {
            warn(version.where + ": its RRULE names no day that any year has (BYMONTHDAY in BYMONTH); the event "
                                 "is left out");
            return std::nullopt;
        }
        if (IsSubDaily(recurrence.freq)) {
            // A day either side, for the zones between the event's clock and the one it is shown in.
            const long first = DaysFromCivil(m_fromDate.year, m_fromDate.month, m_fromDate.day) - 1;
            const long last = DaysFromCivil(m_to / 10000, m_to / 100 % 100, m_to % 100) + 1;
            SubDailyExpansion expansion = ExpandSubDaily(recurrence, start, first, last, room() + 1);
            if (expansion.problem) {
                warn(version.where + ": its RRULE " + *expansion.problem + "; the event is left out");
                return std::nullopt;
            }
            for (const icaltimetype& instance : expansion.starts) {
                if (inWindow(instance))
                    starts.push_back(instance);
            }
            return starts;
        }
        icalrecur_iterator* steps = icalrecur_iterator_new(recurrence, start);
        if (!steps) {
            warn(version.where + ": its RRULE cannot be expanded; the event is left out");
            return std::nullopt;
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
        int step = 0;
        bool ended = false;
        for (; step < kMaxSteps && starts.size() <= room(); ++step) {
            icaltimetype next = icalrecur_iterator_next(steps);
            if (!isNull(next) && !next.zone && !next.is_date)
                next.zone = start.zone;
            if (isNull(next)) {
                ended = true;
                break;
            }
            if (dayNumber(dateOf(m_clock.local(next))) > m_to)
                break;
            if (inWindow(next))
                starts.push_back(next);
        }
        icalrecur_iterator_free(steps);
        if (step == kMaxSteps)
            warn(version.where + ": its rule takes too many steps to reach the window's end; the instances up to "
                                 "there are taken");
        if (ended && recurrence.count == 0 && isNull(recurrence.until) && m_to / 10000 > kLastExpandedYear)
            warn(version.where + ": its rule is expanded up to the year " + std::to_string(kLastExpandedYear) + " only");
        return starts;
    }

    std::optional<std::vector<Occurrence>> expand(const Version& version)
    {
        icalcomponent* event = version.event;
        const icaltimetype start = icalcomponent_get_dtstart(event);
        const icaltimetype end = endOf(event);
        const icaldurationtype length = lengthOf(event);
        const auto endAfter = [&](const icaltimetype& instance) {
            return isNull(end) ? icaltime_null_time() : icaltime_add(instance, length);
        };
        std::vector<Occurrence> found;
        int unreadable = 0;
        // DTSTART is always the first instance, whatever the rule and the RDATEs give.
        if (inWindow(start))
            found.push_back({start, end, event});
        for (icalproperty* rule = icalcomponent_get_first_property(event, ICAL_RRULE_PROPERTY); rule;
             rule = icalcomponent_get_next_property(event, ICAL_RRULE_PROPERTY)) {
            const auto starts = ruleStarts(version, icalproperty_get_rrule(rule), start);
            if (!starts)
                return std::nullopt;
            for (const icaltimetype& instance : *starts)
                found.push_back({instance, endAfter(instance), event});
        }
        for (icalproperty* rdate = icalcomponent_get_first_property(event, ICAL_RDATE_PROPERTY); rdate;
             rdate = icalcomponent_get_next_property(event, ICAL_RDATE_PROPERTY)) {
            const icaldatetimeperiodtype value = icalproperty_get_rdate(rdate);
            const icaltimetype time = withZoneOf(m_calendar, rdate, isNull(value.time) ? value.period.start : value.time);
            if (isNull(time) || !isCalendarTime(time)) {
                ++unreadable;
                continue;
            }
            if (!inWindow(time))
                continue;
            if (!isNull(value.time)) {
                found.push_back({time, endAfter(time), event});
                continue;
            }
            // A period brings its own end.
            const icaltimetype& from = time;
            icaltimetype until = isNull(value.period.end) ? icaltime_add(from, value.period.duration)
                                                          : withZoneOf(m_calendar, rdate, value.period.end);
            if (!isCalendarTime(until))
                until = endAfter(from);
            found.push_back({from, until, event});
        }
        if (unreadable)
            warn(version.where + ": " + std::to_string(unreadable) + (unreadable == 1 ? " RDATE value is" : " RDATE values are") +
                 " no day and time of the calendar; left out");
        // EXDATE removes instances; a date-only EXDATE removes the instances of that day.
        std::set<long> excludedInstants;
        std::set<int> excludedDates;  // EXDATEs that are dates
        std::set<int> excludedDays;   // every EXDATE, by its day
        for (icalproperty* exdate = icalcomponent_get_first_property(event, ICAL_EXDATE_PROPERTY); exdate;
             exdate = icalcomponent_get_next_property(event, ICAL_EXDATE_PROPERTY)) {
            const icaltimetype ex = withZoneOf(m_calendar, exdate, icalproperty_get_exdate(exdate));
            if (!isCalendarTime(ex))
                continue;
            const int day = dayNumber(dateOf(m_clock.local(ex)));
            excludedDays.insert(day);
            if (ex.is_date)
                excludedDates.insert(day);
            else
                excludedInstants.insert(instantOf(ex));
        }
        std::stable_sort(found.begin(), found.end(),
                         [](const Occurrence& a, const Occurrence& b) { return instantOf(a.start) < instantOf(b.start); });
        std::vector<Occurrence> kept;
        for (const Occurrence& occurrence : found) {
            if (!kept.empty() && compareInstance(kept.back().start, occurrence.start) == 0)
                continue;
            const bool gone = occurrence.start.is_date
                                  ? excludedDays.count(dayNumber(dateOf(m_clock.local(occurrence.start)))) > 0
                                  : excludedInstants.count(instantOf(occurrence.start)) > 0 ||
                                        excludedDates.count(dayNumber(dateOf(m_clock.local(occurrence.start)))) > 0;
            if (!gone)
                kept.push_back(occurrence);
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
        if (instantOf(occurrence.end) > instantOf(occurrence.start))
            values[4] = FormatPageTime({end.hour, end.minute});
    }

    icalcomponent* m_calendar;
    Clock m_clock;
    CalendarImportOptions m_options;
    const CalendarText& m_lines;
    CalendarDate m_fromDate;
    int m_from;
    int m_to;
    std::vector<std::string>* m_warnings = nullptr;
    int m_cancelled = 0;
    int m_private = 0;
    bool m_full = false;
    std::vector<std::pair<std::string, EventValues>> m_sorted;
};

}  // namespace

CalendarImport ImportCalendar(const std::string& input, const ImportWindow& window, const CalendarImportOptions& options)
{
    CalendarImport result;
    const CalendarText lines = PrepareCalendarText(input);
    if (lines.error) {
        result.error = *lines.error;
        return result;
    }
    result.warnings = lines.warnings;
    ComponentPtr root(icalparser_parse_string(lines.text.c_str()));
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
    Importer(calendar, window, options, lines).Run(result);
    return result;
}

std::string ToListRecord(const EventValues& values, std::string* warning)
{
    std::string record;
    bool barReplaced = false;
    bool controlDropped = false;
    for (std::size_t i = 0; i < values.size(); ++i) {
        if (i)
            record += '|';
        const std::string& value = values[i];
        for (std::size_t at = 0; at < value.size(); ++at) {
            const unsigned char c = static_cast<unsigned char>(value[at]);
            if (c == '|') {
                record += "\u00A6";
                barReplaced = true;
            } else if (c == '\r' || c == '\n') {
                // A CR LF pair is one line break.
                if (c == '\r' && at + 1 < value.size() && value[at + 1] == '\n')
                    ++at;
                record += ' ';
            } else if ((c < 0x20 && c != '\t') || c == 0x7F) {
                controlDropped = true;
            } else {
                record += static_cast<char>(c);
            }
        }
    }
    if (warning) {
        warning->clear();
        if (barReplaced)
            *warning = "a '|' in a value would end its field; it became '\u00A6'";
        if (controlDropped)
            *warning += std::string(warning->empty() ? "" : "; ") + "control characters in a value were dropped";
    }
    return record;
}

ImportWindow DefaultImportWindow()
{
    const std::time_t now = std::time(nullptr);
    std::tm today{};
    localtime_r(&now, &today);
    const CalendarDate from{today.tm_year + 1900, today.tm_mon + 1, today.tm_mday};
    CalendarDate to{from.year + 1, from.month, from.day};
    // From 29 February 2024 the year step gives 29 February 2025, which does not exist; the day
    // becomes 28.
    to.day = std::min(to.day, DaysInMonth(to.year, to.month));
    return {from, to};
}
