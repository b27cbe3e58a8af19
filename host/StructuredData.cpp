#include "host/StructuredData.h"

#include "authoring/DataChecker.h"
#include "authoring/EventForms.h"
#include "authoring/InlineMarkup.h"

#include <algorithm>
#include <cctype>
#include <cstdio>
#include <cstdlib>

namespace {

std::string isoTime(const std::string& time)
{
    const std::optional<ClockTime> clock = ParsePageTime(time);
    if (!clock)
        return {};
    char text[8];
    std::snprintf(text, sizeof text, "T%02d:%02d", clock->hour, clock->minute);
    return text;
}

// The link as the page makes it: kept schemes only, and of those only what a visitor opens as
// the event's page.
bool isEventPage(const std::string& url)
{
    if (url.empty() || !IsKeptLink(url))
        return false;
    std::string start = url.substr(0, 7);
    for (char& c : start)
        c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    return start.rfind("mailto:", 0) != 0 && start.rfind("tel:", 0) != 0;
}

}  // namespace

std::string JsonScriptString(const std::string& text)
{
    std::string out = "\"";
    for (std::size_t i = 0; i < text.size(); ++i) {
        const unsigned char c = static_cast<unsigned char>(text[i]);
        switch (c) {
        case '"': out += "\\\""; break;
        case '\\': out += "\\\\"; break;
        case '\n': out += "\\n"; break;
        case '\r': out += "\\r"; break;
        case '\t': out += "\\t"; break;
        case '<': out += "\\u003c"; break;
        case '>': out += "\\u003e"; break;
        case '&': out += "\\u0026"; break;
        default:
            if (c < 0x20 || c == 0x7F) {
                char escape[8];
                std::snprintf(escape, sizeof escape, "\\u%04x", c);
                out += escape;
            } else if (c == 0xE2 && i + 2 < text.size() && static_cast<unsigned char>(text[i + 1]) == 0x80 &&
                       (static_cast<unsigned char>(text[i + 2]) == 0xA8 || static_cast<unsigned char>(text[i + 2]) == 0xA9)) {
                out += static_cast<unsigned char>(text[i + 2]) == 0xA8 ? "\\u2028" : "\\u2029";
                i += 2;
            } else {
                out += static_cast<char>(c);
            }
        }
    }
    return out + "\"";
}

void CStructuredData::Add(const EventValues& event)
{
    const std::optional<CalendarDate> start = ParsePageDate(event[1]);
    // The page shows an <a> inside a linked title as text.
    std::string name = MarkupAsText(event[0], !event[6].empty() && IsKeptLink(event[6]));
    std::replace(name.begin(), name.end(), '\n', ' ');
    if (!start || name.find_first_not_of(" \t") == std::string::npos)
        return;
    std::string item = "{\"@context\":\"https://schema.org\",\"@type\":\"Event\",\"name\":" + JsonScriptString(name);
    item += ",\"startDate\":" + JsonScriptString(FormatPageDate(*start) + isoTime(event[2]));
    // An end time alone ends the event on its start day, and so does an end date before the start.
    std::optional<CalendarDate> endDay = ParsePageDate(event[3]);
    if (endDay && FormatPageDate(*endDay) < FormatPageDate(*start))
        endDay = start;
    const std::string endTime = isoTime(event[4]);
    if (endDay || !endTime.empty())
        item += ",\"endDate\":" + JsonScriptString(FormatPageDate(endDay ? *endDay : *start) + endTime);
    if (isEventPage(event[6]))
        item += ",\"url\":" + JsonScriptString(event[6]);
    const std::string description = MarkupAsText(event[7], false);
    if (description.find_first_not_of(" \t") != std::string::npos)
        item += ",\"description\":" + JsonScriptString(description);
    if (m_location) {
        const std::string place = JsonScriptString(*m_location);
        item += ",\"location\":{\"@type\":\"Place\",\"name\":" + place + ",\"address\":" + place + "}";
    }
    item += "}";
    m_items += m_count == 0 ? "\r\n" : ",\r\n";
    m_items += item;
    ++m_count;
}

std::string CStructuredData::ScriptBlock() const
{
    if (m_count == 0)
        return {};
    return "<script type=\"application/ld+json\">\r\n[" + m_items + "\r\n]\r\n</script>\r\n";
}
