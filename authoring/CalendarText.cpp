/*
 * Checks an iCalendar file and rewrites it into pieces that libical can take. PrepareCalendarText
 * joins folded physical lines into logical ones and passes each to a Preparer, which keeps a stack
 * of the open components and stops at the first structural error. Depth in that stack decides
 * where a line goes: a VEVENT's lines to eventText, a VTIMEZONE's to a buffer until its END shows
 * whether the zone is kept, the calendar's other lines to text. Recurrence rules and long date
 * lists directly in an event are rewritten on the way.
 */
#include "authoring/CalendarText.h"

#include "authoring/RecurrenceRuleText.h"

#include <algorithm>
#include <cctype>

namespace {

// RDATE and EXDATE lines are handed on in pieces of this many values.
constexpr std::size_t kDatesPerLine = 100;

std::string upper(std::string_view text)
{
    std::string result(text);
    // The lambda takes unsigned char because toupper is undefined for negative values, which a
    // plain char of a non-ASCII byte may have.
    std::transform(result.begin(), result.end(), result.begin(), [](unsigned char c) { return std::toupper(c); });
    return result;
}

struct LogicalLine {
    std::string text;
    int number = 0;  // of its first physical line
};

// The property's name and where its value starts (after the first ':' outside a quoted parameter).
struct Property {
    std::string name;
    std::size_t valueAt = std::string::npos;
};

Property propertyOf(const std::string& line)
{
    Property property;
    const std::size_t nameEnd = line.find_first_of(";:");
    property.name = upper(line.substr(0, nameEnd));
    // Quotes matter because a parameter may hold a colon: in ATTENDEE;CN="a:b":mailto:x the colon
    // at 14 is skipped, the one at 17 ends the parameters, and valueAt is 18. A line with neither
    // ';' nor ':' is all name, and valueAt stays npos.
    bool quoted = false;
    for (std::size_t i = nameEnd == std::string::npos ? line.size() : nameEnd; i < line.size(); ++i) {
        if (line[i] == '"')
            quoted = !quoted;
        else if (line[i] == ':' && !quoted) {
            property.valueAt = i + 1;
            break;
        }
    }
    return property;
}

std::string trimmed(std::string_view text)
{
    const std::size_t start = text.find_first_not_of(" \t");
    const std::size_t end = text.find_last_not_of(" \t");
    return start == std::string_view::npos ? std::string() : std::string(text.substr(start, end - start + 1));
}

// Whether a time zone's observance rule changes the offset more often than once a day: expanding
// it from its start to the years it is asked about takes libical for ever.
bool changesTooOften(const std::string& rule)
{
    // A rule with a problem counts as too frequent as well, so its zone is dropped before libical
    // has to expand it.
    if (RecurrenceRuleProblem(rule))
        return true;
    const std::string text = upper(rule);
    for (const char* frequency : {"FREQ=SECONDLY", "FREQ=MINUTELY", "FREQ=HOURLY"}) {
        if (text.find(frequency) != std::string::npos)
            return true;
    }
    // A list in one of these parts means several onsets on one day: BYHOUR=2,14 matches, BYHOUR=2
    // does not. The search for the comma stops at the next ';', so a list in a later part such as
    // BYMONTH=3,10 does not count.
    for (const char* part : {"BYHOUR=", "BYMINUTE=", "BYSECOND="}) {
        const std::size_t at = text.find(part);
        if (at != std::string::npos && text.substr(at, text.find(';', at) - at).find(',') != std::string::npos)
            return true;
    }
    return false;
}

// Take must get the logical lines in file order and not be called again once it returns false;
// Finish comes last. The result is held by reference and must outlive the Preparer.
class Preparer {
public:
    explicit Preparer(CalendarText& result) : m_result(result) {}

    // False when the file cannot be read further.
    bool Take(const LogicalLine& line)
    {
        const Property property = propertyOf(line.text);
        const std::string value = property.valueAt == std::string::npos ? std::string() : line.text.substr(property.valueAt);
        // BEGIN and END are handled before the test for an open calendar, so a stray one is an
        // error, whereas other lines outside a calendar are skipped.
        if (property.name == "BEGIN")
            return begin(upper(trimmed(value)), line);
        if (property.name == "END")
            return end(upper(trimmed(value)), line);
        if (m_open.empty())
            return true;  // outside any calendar: nothing reads it
        if (property.name == "RRULE" && inEvent())
            return rule(line, value);
        // 100 values have 99 commas and pass unchanged; 101 values have 100 commas and are split.
        // A comma in the value also proves that valueAt is set, so the head below ends with the
        // ':'.
        if ((property.name == "RDATE" || property.name == "EXDATE") && inEvent() &&
            std::count(value.begin(), value.end(), ',') >= static_cast<long>(kDatesPerLine)) {
            splitDates(line.text.substr(0, property.valueAt), value);
            return true;
        }
        if (m_zone) {
            // Depth 2 is the zone itself, depth 3 one of its observances, where the offset rules
            // stand.
            if (m_open.size() == 2 && property.name == "TZID")
                m_zoneName = trimmed(value);
            if (m_open.size() == 3 && property.name == "RRULE" && changesTooOften(value))
                m_zoneTooOften = true;
        }
        emit(line.text);
        return true;
    }

    void Finish()
    {
        if (m_result.error)
            return;
        if (!m_sawCalendar) {
            m_result.error = "the file holds no iCalendar data (no BEGIN:VCALENDAR line)";
        } else if (!m_open.empty()) {
            // Just the innermost open component is reported, as the one the file broke off in.
            const Open& last = m_open.back();
            m_result.error = last.name == "VCALENDAR"
                                 ? "the file ends before END:VCALENDAR (BEGIN:VCALENDAR is on line " +
                                       std::to_string(last.line) + "); it may have been cut short"
                                 : "the file ends inside the " + last.name + " of line " + std::to_string(last.line) +
                                       " (no END:" + last.name + "); it may have been cut short";
        }
    }

private:
    struct Open {
        std::string name;
        int line = 0;
    };

    bool fail(const LogicalLine& line, const std::string& what)
    {
        m_result.error = "line " + std::to_string(line.number) + ": " + what;
        return false;
    }

    // True for the event's own properties but not for those of a component nested in it, such as
    // an alarm; m_inEvent stays true there. When it holds, events.back() is the event being read.
    bool inEvent() const { return m_open.size() == 2 && m_open[1].name == "VEVENT" && m_reading; }

    bool begin(const std::string& name, const LogicalLine& line)
    {
        if (name.empty())
            return fail(line, "BEGIN names no component");
        if (m_open.empty() && name != "VCALENDAR")
            return fail(line, "BEGIN:" + name + " outside a VCALENDAR");
        // Tested before the push, so with ten components open an eleventh BEGIN fails.
        if (static_cast<int>(m_open.size()) >= kMaxCalendarNesting)
            return fail(line, "components nest more than " + std::to_string(kMaxCalendarNesting) + " deep");
        if (m_open.empty()) {
            if (m_sawCalendar && m_reading) {
                m_result.warnings.push_back("line " + std::to_string(line.number) +
                                            ": the file holds a further VCALENDAR; only the first is read");
            }
            // Must come before m_sawCalendar is set: it is true for the first calendar alone.
            // Later calendars still have their nesting checked, but emit drops their lines.
            m_reading = !m_sawCalendar;
            m_sawCalendar = true;
        }
        m_open.push_back({name, line.number});
        if (m_open.size() == 2 && name == "VEVENT" && m_reading) {
            // textAt is taken before the BEGIN line is emitted, so that the event's span includes
            // it.
            m_result.events.push_back({line.number, std::nullopt, m_result.eventText.size(), 0});
            m_inEvent = true;
        }
        if (m_open.size() == 2 && name == "VTIMEZONE" && m_reading) {
            m_zone = true;
            m_zoneLine = line.number;
            m_zoneName.clear();
            m_zoneTooOften = false;
            m_zoneLines.clear();
        }
        // Comes after the flags are set, so that a BEGIN line lands in the same place as the lines
        // it opens.
        emit(line.text);
        return true;
    }

    bool end(const std::string& name, const LogicalLine& line)
    {
        if (m_open.empty())
            return fail(line, "END:" + name + " without its BEGIN");
        if (m_open.back().name != name)
            return fail(line, "END:" + name + " where the " + m_open.back().name + " of line " +
                                  std::to_string(m_open.back().line) + " ends");
        // Emitted before the flags are cleared, so END joins its component. An event of just
        // BEGIN:VEVENT and END:VEVENT takes 14 + 12 = 26 bytes with line ends, and the next one
        // has textAt 26.
        emit(line.text);
        m_open.pop_back();
        if (m_inEvent && m_open.size() == 1) {
            m_inEvent = false;
            CalendarEventLines& event = m_result.events.back();
            event.textLength = m_result.eventText.size() - event.textAt;
        }
        if (m_zone && m_open.size() == 1) {
            m_zone = false;
            if (m_zoneTooOften) {
                m_result.warnings.push_back("line " + std::to_string(m_zoneLine) + ": the time zone '" + m_zoneName +
                                            "' changes its offset more often than once a day; it is left out, and "
                                            "its times are read in the zone of that name where there is one");
            } else {
                for (const std::string& kept : m_zoneLines)
                    append(kept);
            }
            m_zoneLines.clear();
        }
        if (m_open.empty())
            m_reading = false;
        return true;
    }

    // Emits a readable or repaired rule without the line's parameters. Otherwise it drops the line
    // and records a refusal, the first one if there are several; it still returns true, since one
    // bad event does not end the reading.
    bool rule(const LogicalLine& line, const std::string& value)
    {
        CalendarEventLines& event = m_result.events.back();
        const auto problem = RecurrenceRuleProblem(value);
        if (!problem) {
            emit("RRULE:" + WithoutExtensionParts(value));
            return true;
        }
        if (const auto repaired = RepairedRecurrenceRule(value)) {
            m_result.warnings.push_back("line " + std::to_string(line.number) + ": RRULE '" + value + "' read as '" +
                                        *repaired + "'");
            emit("RRULE:" + WithoutExtensionParts(*repaired));
            return true;
        }
        if (!event.refusal)
            event.refusal = "line " + std::to_string(line.number) + ": its RRULE '" + value + "' cannot be read (" +
                            *problem + "); the event is left out";
        return true;
    }

    // Repeats head, with its parameters, before each piece, so a TZID applies to all values: 250
    // values give lines of 100, 100 and 50.
    void splitDates(const std::string& head, const std::string& value)
    {
        std::string piece;
        std::size_t count = 0;
        for (std::size_t start = 0;;) {
            const std::size_t comma = value.find(',', start);
            // Tests the count, not whether piece is empty, so an empty first value keeps its
            // comma.
            if (count++)
                piece += ',';
            piece += value.substr(start, comma == std::string::npos ? std::string::npos : comma - start);
            if (count == kDatesPerLine || comma == std::string::npos) {
                emit(head + piece);
                piece.clear();
                count = 0;
            }
            if (comma == std::string::npos)
                return;
            start = comma + 1;
        }
    }

    void emit(const std::string& text)
    {
        if (!m_reading)
            return;
        if (m_zone)
            m_zoneLines.push_back(text);
        else
            append(text);
    }

    void append(const std::string& text)
    {
        std::string& to = m_inEvent ? m_result.eventText : m_result.text;
        to += text;
        to += "\r\n";
    }

    CalendarText& m_result;
    // Outermost first; its size is the depth, 1 directly in the calendar and 2 in an event or
    // zone.
    std::vector<Open> m_open;
    bool m_sawCalendar = false;
    bool m_reading = false;  // inside the first calendar
    bool m_inEvent = false;  // inside one of the calendar's VEVENTs
    bool m_zone = false;
    int m_zoneLine = 0;
    std::string m_zoneName;
    bool m_zoneTooOften = false;
    std::vector<std::string> m_zoneLines;
};

}  // namespace

CalendarText PrepareCalendarText(std::string_view file)
{
    CalendarText result;
    // A byte order mark would otherwise become part of the first property name, and BEGIN would
    // not be recognised.
    if (file.substr(0, 3) == "\xEF\xBB\xBF")
        file.remove_prefix(3);
    Preparer preparer(result);
    // Held back until the next line shows that no continuation follows; number 0 means no line has
    // been read yet.
    LogicalLine current;
    int number = 0;
    bool stopped = false;
    for (std::size_t start = 0; start < file.size() && !stopped;) {
        std::size_t end = file.find('\n', start);
        if (end == std::string_view::npos)
            end = file.size();
        std::string_view physical = file.substr(start, end - start);
        start = end + 1;
        ++number;
        if (!physical.empty() && physical.back() == '\r')
            physical.remove_suffix(1);
        if (physical.find('\0') != std::string_view::npos) {
            result.error = "line " + std::to_string(number) + " holds a NUL character";
            return result;
        }
        // A line that starts with a blank continues the one before (RFC 5545 folding).
        if (!physical.empty() && (physical[0] == ' ' || physical[0] == '\t') && current.number) {
            // Drops exactly one blank: "SUMMARY:Meet" followed by " ing" gives "SUMMARY:Meeting".
            current.text.append(physical.substr(1));
            continue;
        }
        if (current.number && !current.text.empty())
            stopped = !preparer.Take(current);
        current = {std::string(physical), number};
    }
    // The last logical line has no successor to hand it on, so it is taken here.
    if (!stopped && current.number && !current.text.empty())
        preparer.Take(current);
    preparer.Finish();
    // The events stay listed, but their textAt and textLength then point at nothing, so a caller
    // must check error first.
    if (result.error) {
        result.text.clear();
        result.eventText.clear();
    }
    return result;
}
