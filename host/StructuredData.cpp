#include "host/StructuredData.h"

#include "authoring/DataChecker.h"
#include "authoring/EventForms.h"
#include "authoring/InlineMarkup.h"
#include "host/JsonText.h"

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
