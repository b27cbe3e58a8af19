#include "authoring/CalendarWriter.h"

#include "output/CssColors.h"
#include "authoring/DataChecker.h"
#include "authoring/EventForms.h"
#include "authoring/InlineMarkup.h"
#include "authoring/TimeZones.h"

#include <libical/ical.h>

#include <algorithm>
#include <cstdio>
#include <ctime>
#include <memory>
#include <optional>

namespace {

struct ComponentDeleter {
    void operator()(icalcomponent* component) const { icalcomponent_free(component); }
};
using ComponentPtr = std::unique_ptr<icalcomponent, ComponentDeleter>;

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

int dayKey(const icaltimetype& time)
{
    return time.year * 10000 + time.month * 100 + time.day;
}

// The day of an observance's last onset, or nullopt for one that goes on (a rule without UNTIL,
// or with a COUNT, which is not worth working out).
std::optional<int> lastOnset(icalcomponent* observance)
{
    int last = 0;
    for (icalproperty* p = icalcomponent_get_first_property(observance, ICAL_ANY_PROPERTY); p;
         p = icalcomponent_get_next_property(observance, ICAL_ANY_PROPERTY)) {
        switch (icalproperty_isa(p)) {
        case ICAL_DTSTART_PROPERTY:
            last = std::max(last, dayKey(icalproperty_get_dtstart(p)));
            break;
        case ICAL_RDATE_PROPERTY: {
            const icaldatetimeperiodtype rdate = icalproperty_get_rdate(p);
            last = std::max(last, dayKey(icaltime_is_null_time(rdate.time) ? rdate.period.start : rdate.time));
            break;
        }
        case ICAL_RRULE_PROPERTY: {
            const icalrecurrencetype rule = icalproperty_get_rrule(p);
            if (icaltime_is_null_time(rule.until))
                return std::nullopt;
            last = std::max(last, dayKey(rule.until));
            break;
        }
        default:
            break;
        }
    }
    return last;
}

// The system's zone data goes back to the 19th century: a Berlin definition has some seventy
// observances. Those that ended before cutoff are left out, but for the last of them, which
// gives the offset in effect at cutoff.
void leaveOutObservancesBefore(icalcomponent* zone, int cutoff)
{
    std::vector<icalcomponent*> ended;
    icalcomponent* latest = nullptr;
    int latestOnset = -1;
    for (icalcomponent* observance = icalcomponent_get_first_component(zone, ICAL_ANY_COMPONENT); observance;
         observance = icalcomponent_get_next_component(zone, ICAL_ANY_COMPONENT)) {
        const std::optional<int> last = lastOnset(observance);
        if (!last || *last >= cutoff)
            continue;
        ended.push_back(observance);
        if (*last > latestOnset) {
            latestOnset = *last;
            latest = observance;
        }
    }
    for (icalcomponent* observance : ended) {
        if (observance == latest)
            continue;
        icalcomponent_remove_component(zone, observance);
        icalcomponent_free(observance);
    }
}

// One byte sequence of UTF-8 at text[at]: its length, or 0 when it is none.
std::size_t utf8Length(std::string_view text, std::size_t at)
{
    const auto byte = [&text](std::size_t i) { return i < text.size() ? static_cast<unsigned char>(text[i]) : 0u; };
    const auto continuation = [&byte](std::size_t i, unsigned low = 0x80, unsigned high = 0xBF) {
        return byte(i) >= low && byte(i) <= high;
    };
    const unsigned first = byte(at);
    if (first < 0x80)
        return 1;
    if (first >= 0xC2 && first <= 0xDF)
        return continuation(at + 1) ? 2 : 0;
    if (first >= 0xE0 && first <= 0xEF) {
        const bool second = first == 0xE0 ? continuation(at + 1, 0xA0) : first == 0xED ? continuation(at + 1, 0x80, 0x9F)
                                                                                        : continuation(at + 1);
        return second && continuation(at + 2) ? 3 : 0;
    }
    if (first >= 0xF0 && first <= 0xF4) {
        const bool second = first == 0xF0 ? continuation(at + 1, 0x90) : first == 0xF4 ? continuation(at + 1, 0x80, 0x8F)
                                                                                        : continuation(at + 1);
        return second && continuation(at + 2) && continuation(at + 3) ? 4 : 0;
    }
    return 0;
}

// A value as an iCalendar TEXT may hold it (libical escapes ',', ';', '\' and line breaks):
// CR LF and CR become LF, or a blank where the property is one line; other control characters
// than the tab are left out; bytes that are no UTF-8 become U+FFFD.
struct CalendarText {
    std::string text;
    bool controlsLeftOut = false;
    bool notUtf8 = false;
};

CalendarText calendarText(std::string_view value, bool oneLine)
{
    CalendarText result;
    result.text.reserve(value.size());
    for (std::size_t at = 0; at < value.size();) {
        const unsigned char c = static_cast<unsigned char>(value[at]);
        if (c == '\r' || c == '\n') {
            at += c == '\r' && at + 1 < value.size() && value[at + 1] == '\n' ? 2 : 1;
            result.text += oneLine ? ' ' : '\n';
            continue;
        }
        if ((c < 0x20 && c != '\t') || c == 0x7F) {
            result.controlsLeftOut = true;
            ++at;
            continue;
        }
        const std::size_t length = utf8Length(value, at);
        if (length == 0) {
            result.notUtf8 = true;
            result.text += "\xEF\xBF\xBD";
            ++at;
            continue;
        }
        result.text.append(value.substr(at, length));
        at += length;
    }
    return result;
}

std::optional<std::string> textValue(std::string_view value, bool oneLine, const std::string& what,
                                     const std::string& where, std::vector<std::string>& warnings)
{
    const CalendarText cleaned = calendarText(value, oneLine);
    if (cleaned.controlsLeftOut)
        warnings.push_back(where + ": the " + what + " holds control characters; they are left out");
    if (cleaned.notUtf8)
        warnings.push_back(where + ": the " + what + " holds bytes that are no UTF-8; each is written as U+FFFD");
    // Readers drop blanks and tabs at a value's ends (libical does), and so does the page's HTML.
    const std::size_t first = cleaned.text.find_first_not_of(" \t");
    if (first == std::string::npos)
        return std::nullopt;
    return cleaned.text.substr(first, cleaned.text.find_last_not_of(" \t") - first + 1);
}

bool isSchemeChar(char c)
{
    return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '+' || c == '-' || c == '.';
}

// The scheme of an absolute address in lower case, or empty for a relative one
// ("events.html?at=10:30" has a ':' in its query, and no scheme).
std::string schemeOf(std::string_view url)
{
    const std::size_t colon = url.find(':');
    if (colon == std::string_view::npos || colon == 0 || !((url[0] | 0x20) >= 'a' && (url[0] | 0x20) <= 'z'))
        return {};
    std::string scheme;
    for (std::size_t i = 0; i < colon; ++i) {
        if (!isSchemeChar(url[i]))
            return {};
        scheme += static_cast<char>(url[i] >= 'A' && url[i] <= 'Z' ? url[i] | 0x20 : url[i]);
    }
    return scheme;
}

// The link as a URI: blanks and control characters at its ends are dropped, as a browser drops
// them; a link that holds a control character inside, or is relative (a calendar has no page to
// resolve it against), or has a scheme the page does not link, is left out; characters a URI
// cannot hold (blanks, quotes, non-ASCII) are percent-encoded, as a browser sends them.
std::optional<std::string> calendarLink(const std::string& link, const std::string& where,
                                        std::vector<std::string>& warnings)
{
    const auto edge = [](unsigned char c) { return c <= 0x20 || c == 0x7F; };
    std::size_t first = 0;
    std::size_t last = link.size();
    while (first < last && edge(link[first]))
        ++first;
    while (last > first && edge(link[last - 1]))
        --last;
    const std::string_view url = std::string_view(link).substr(first, last - first);
    if (url.empty())
        return std::nullopt;
    for (const unsigned char c : url) {
        if (c < 0x20 || c == 0x7F) {
            warnings.push_back(where + ": the link holds control characters; left out");
            return std::nullopt;
        }
    }
    const std::string scheme = schemeOf(url);
    if (scheme.empty()) {
        warnings.push_back(where + ": the link '" + link + "' is relative, and a calendar has no page to resolve it against; left out");
        return std::nullopt;
    }
    if (scheme != "http" && scheme != "https" && scheme != "mailto" && scheme != "tel") {
        warnings.push_back(where + ": the link '" + link + "' is no http, https, mailto or tel address; left out");
        return std::nullopt;
    }
    static constexpr std::string_view kUriChars =
        "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789-._~:/?#[]@!$&'()*+,;=%";
    std::string uri;
    for (const unsigned char c : url) {
        if (kUriChars.find(static_cast<char>(c)) != std::string_view::npos) {
            uri += static_cast<char>(c);
        } else {
            char escape[4];
            std::snprintf(escape, sizeof escape, "%%%02X", c);
            uri += escape;
        }
    }
    return uri;
}

// RFC 7986 names a colour by its CSS name: the name the author typed, or the name of the value.
std::optional<std::string> colorName(const std::string& color, const std::string& where,
                                     std::vector<std::string>& warnings)
{
    if (color.empty())
        return std::nullopt;
    if (CssNamedColorHex(color)) {
        std::string name = color;
        for (char& c : name)
            c = static_cast<char>(c >= 'A' && c <= 'Z' ? c | 0x20 : c);
        return name;
    }
    if (!IsCssColor(color)) {
        warnings.push_back(where + ": the colour '" + color + "' is no colour the page shows; written without one");
        return std::nullopt;
    }
    std::string hex = color;
    if (hex.size() == 4 && hex[0] == '#')
        hex = {'#', hex[1], hex[1], hex[2], hex[2], hex[3], hex[3]};
    if (hex.size() == 7 && hex[0] == '#') {
        if (auto name = CssColorName(hex))
            return name;
    }
    warnings.push_back(where + ": the colour '" + color +
                       "' has no CSS colour name, the only form a calendar's COLOR takes; written without one");
    return std::nullopt;
}

std::string describeTime(const CalendarDate& date, const ClockTime& time)
{
    return FormatPageDate(date) + " " + FormatPageTime(time);
}

// Content lines of at most 75 octets, folded between characters. libical folds as well, but
// where a value ends just at the fold it puts the fold between CR and LF; its folds are taken out
// (no value holds a raw line break, so every CR LF followed by a blank is one) and made again.
std::string refolded(const std::string& text)
{
    std::string unfolded;
    unfolded.reserve(text.size());
    for (std::size_t at = 0; at < text.size();) {
        const std::size_t fold = text.find("\r\n ", at);
        if (fold == std::string::npos) {
            unfolded.append(text, at, std::string::npos);
            break;
        }
        unfolded.append(text, at, fold - at);
        at = fold + 3;
    }
    std::string lines;
    lines.reserve(unfolded.size() + unfolded.size() / 64 * 3);
    for (std::size_t at = 0; at < unfolded.size();) {
        std::size_t end = unfolded.find("\r\n", at);
        if (end == std::string::npos)
            end = unfolded.size();
        std::size_t room = 75;
        while (end - at > room) {
            std::size_t cut = at + room;
            while (cut > at && (static_cast<unsigned char>(unfolded[cut]) & 0xC0) == 0x80)
                --cut;
            lines.append(unfolded, at, cut - at);
            lines += "\r\n ";
            at = cut;
            room = 74;
        }
        lines.append(unfolded, at, end - at);
        lines += "\r\n";
        at = end + 2;
    }
    return lines;
}

}  // namespace

// How the page's times are written: in a named zone (TZID and its VTIMEZONE), in UTC, or floating.
class CalendarWriter::Zone {
public:
    explicit Zone(const std::string& name)
    {
        if (name.empty())
            return;
        if (IsUtcZoneName(name)) {
            m_utc = true;
            return;
        }
        if (!IsKnownTimeZone(name))
            return;
        m_name = name;
        // The definition under the zone's own name, which calendar programs know it by, rather
        // than libical's prefixed TZID.
        m_definition.reset(icalcomponent_new_clone(icaltimezone_get_component(icaltimezone_get_builtin_timezone(name.c_str()))));
        if (icalproperty* tzid = icalcomponent_get_first_property(m_definition.get(), ICAL_TZID_PROPERTY))
            icalproperty_set_tzid(tzid, name.c_str());
    }

    bool known() const { return m_utc || m_definition; }

    // A DTSTART or DTEND property for a time of the page.
    icalproperty* property(icalproperty* (*make)(icaltimetype), icaltimetype time)
    {
        if (m_utc)
            time.zone = icaltimezone_get_utc_timezone();
        icalproperty* property = make(time);
        if (m_definition) {
            icalproperty_add_parameter(property, icalparameter_new_tzid(m_name.c_str()));
            m_earliest = std::min(m_earliest, dayKey(time));
        }
        return property;
    }

    // The VTIMEZONE, once a time has named it, with what it says from a year before the earliest
    // of those times.
    ComponentPtr TakeDefinition()
    {
        if (m_earliest == kNoTime)
            return nullptr;
        leaveOutObservancesBefore(m_definition.get(), (m_earliest / 10000 - 1) * 10000 + 101);
        return std::move(m_definition);
    }

private:
    bool m_utc = false;
    std::string m_name;
    ComponentPtr m_definition;
    static constexpr int kNoTime = 99999999;
    int m_earliest = kNoTime;  // the day of the earliest time written with the zone
};

namespace {

// DTSTART and DTEND: a start time gives a timed event (its end on the end date, else on its
// day), no start time an all-day event through its last day.
void addTimes(icalcomponent* event, const EventValues& v, const CalendarDate& date, CalendarWriter::Zone& zone,
              const std::string& where, std::vector<std::string>& warnings)
{
    CalendarDate lastDay = date;
    if (const auto endDate = ParsePageDate(v[3])) {
        if (icaltime_compare(dateValue(*endDate), dateValue(date)) > 0)
            lastDay = *endDate;
        else if (icaltime_compare(dateValue(*endDate), dateValue(date)) < 0)
            warnings.push_back(where + ": the end date " + v[3] + " lies before the date " + v[1] +
                               "; the event ends on its first day");
    } else if (!v[3].empty()) {
        warnings.push_back(where + ": the end date " +
                           (HasPageDateForm(v[3]) ? PageDateProblem(v[3]) : "'" + v[3] + "' is not YYYY-MM-DD") +
                           "; the event ends on its first day");
    }
    if (const auto start = ParsePageTime(v[2])) {
        const icaltimetype from = dateTimeValue(date, *start);
        icalcomponent_add_property(event, zone.property(icalproperty_new_dtstart, from));
        if (const auto end = ParsePageTime(v[4])) {
            const icaltimetype to = dateTimeValue(lastDay, *end);
            const int order = icaltime_compare(to, from);
            if (order > 0)
                icalcomponent_add_property(event, zone.property(icalproperty_new_dtend, to));
            else if (order < 0)
                warnings.push_back(where + ": the end " + describeTime(lastDay, *end) + " lies before the start " +
                                   describeTime(date, *start) + "; written without an end");
        } else if (!v[4].empty()) {
            warnings.push_back(where + ": the end time '" + v[4] + "' cannot be read; written without an end");
        }
    } else {
        if (!v[2].empty())
            warnings.push_back(where + ": the start time '" + v[2] + "' cannot be read; exported as an all-day event");
        icalcomponent_add_property(event, icalproperty_new_dtstart(dateValue(date)));
        icaltimetype after = dateValue(lastDay);
        icaltime_adjust(&after, 1, 0, 0, 0);
        icalcomponent_add_property(event, icalproperty_new_dtend(after));
    }
}

}  // namespace


CalendarWriter::CalendarWriter(const std::string& timeZone, TextSink eventText, WarningSink warning)
    : m_zone(std::make_unique<Zone>(timeZone)),
      m_eventText(std::move(eventText)),
      m_stamp(icaltime_from_timet_with_zone(std::time(nullptr), 0, icaltimezone_get_utc_timezone())),
      m_warning(std::move(warning))
{
    if (!timeZone.empty() && !m_zone->known())
        m_warning("the time zone '" + timeZone + "' is not known; times are written without a zone");
}

CalendarWriter::~CalendarWriter() = default;

void CalendarWriter::Add(const SourcedEvent& sourced)
{
    // The UID counts every event, those left out too, so that it stays what EventUids makes.
    const std::string uid = m_uids.Next(sourced.values);
    const EventValues& v = sourced.values;
    const std::string where = DescribePlace(sourced.place);
    const auto date = ParsePageDate(v[1]);
    if (!date) {
        m_warning(where + ": " +
                  (HasPageDateForm(v[1]) ? PageDateProblem(v[1]) : "the date '" + v[1] + "' is not YYYY-MM-DD") +
                  "; the event is left out");
        return;
    }
    std::vector<std::string> warnings;
    ComponentPtr event(icalcomponent_new(ICAL_VEVENT_COMPONENT));
    icalcomponent_add_property(event.get(), icalproperty_new_uid(uid.c_str()));
    icalcomponent_add_property(event.get(), icalproperty_new_dtstamp(m_stamp));

    const std::optional<std::string> link = v[6].empty() ? std::nullopt : calendarLink(v[6], where, warnings);
    // The page links the title for every link it keeps, relative ones too, and shows an <a>
    // inside a linked title as text.
    const bool linkedOnPage = !v[6].empty() && IsKeptLink(v[6]);
    if (const auto title = textValue(MarkupAsText(v[0], linkedOnPage), true, "title", where, warnings))
        icalcomponent_add_property(event.get(), icalproperty_new_summary(title->c_str()));

    addTimes(event.get(), v, *date, *m_zone, where, warnings);
    if (const auto description = textValue(MarkupAsText(v[7], false), false, "description", where, warnings))
        icalcomponent_add_property(event.get(), icalproperty_new_description(description->c_str()));
    if (link)
        icalcomponent_add_property(event.get(), icalproperty_new_url(link->c_str()));
    if (const auto name = colorName(v[5], where, warnings))
        icalcomponent_add_property(event.get(), icalproperty_new_color(name->c_str()));
    char* eventText = icalcomponent_as_ical_string_r(event.get());
    const std::string folded = refolded(eventText ? eventText : "");
    free(eventText);
    m_eventText(folded);
    ++m_written;
    for (const std::string& warning : warnings)
        m_warning(warning);
}

CalendarWriter::Frame CalendarWriter::Finish()
{
    ComponentPtr calendar(icalcomponent_new(ICAL_VCALENDAR_COMPONENT));
    icalcomponent_add_property(calendar.get(), icalproperty_new_version("2.0"));
    icalcomponent_add_property(calendar.get(), icalproperty_new_prodid("-//Docket//brindle export//EN"));
    icalcomponent_add_property(calendar.get(), icalproperty_new_calscale("GREGORIAN"));
    // The zone's definition goes before the events that name it, where every reader looks for it.
    if (ComponentPtr definition = m_zone->TakeDefinition())
        icalcomponent_add_component(calendar.get(), definition.release());
    // libical writes a calendar as its own lines, then its components', then its END line; lines
    // are folded one by one, so the pieces folded apart are the whole folded at once.
    char* text = icalcomponent_as_ical_string_r(calendar.get());
    std::string frame = refolded(text ? text : "");
    free(text);
    const std::size_t endLine = frame.rfind("END:VCALENDAR\r\n");
    Frame result;
    result.tail = frame.substr(endLine);
    frame.resize(endLine);
    result.head = std::move(frame);
    return result;
}
