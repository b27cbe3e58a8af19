#include "host/StructuredData.h"

#include "authoring/DataChecker.h"
#include "authoring/EventForms.h"

#include <cctype>
#include <cstdio>
#include <cstdlib>

namespace {

void appendUtf8(std::string& out, unsigned long code)
{
    if (code == 0 || code > 0x10FFFF || (code >= 0xD800 && code <= 0xDFFF))
        code = 0xFFFD;
    if (code < 0x80) {
        out += static_cast<char>(code);
    } else if (code < 0x800) {
        out += static_cast<char>(0xC0 | (code >> 6));
        out += static_cast<char>(0x80 | (code & 0x3F));
    } else if (code < 0x10000) {
        out += static_cast<char>(0xE0 | (code >> 12));
        out += static_cast<char>(0x80 | ((code >> 6) & 0x3F));
        out += static_cast<char>(0x80 | (code & 0x3F));
    } else {
        out += static_cast<char>(0xF0 | (code >> 18));
        out += static_cast<char>(0x80 | ((code >> 12) & 0x3F));
        out += static_cast<char>(0x80 | ((code >> 6) & 0x3F));
        out += static_cast<char>(0x80 | (code & 0x3F));
    }
}

// The character a reference at text[at] ('&') names, and where it ends; none for a '&' that
// starts no reference the page reads.
bool readReference(const std::string& text, std::size_t at, std::string& out, std::size_t& next)
{
    const std::size_t semicolon = text.find(';', at);
    if (semicolon == std::string::npos || semicolon - at > 10)
        return false;
    const std::string name = text.substr(at + 1, semicolon - at - 1);
    static const struct {
        const char* name;
        const char* text;
    } named[] = {{"amp", "&"}, {"lt", "<"}, {"gt", ">"}, {"quot", "\""}, {"apos", "'"}, {"nbsp", "\xC2\xA0"}};
    for (const auto& entry : named) {
        if (name == entry.name) {
            out += entry.text;
            next = semicolon + 1;
            return true;
        }
    }
    if (name.size() < 2 || name[0] != '#')
        return false;
    const bool hex = name[1] == 'x' || name[1] == 'X';
    const std::string digits = name.substr(hex ? 2 : 1);
    if (digits.empty())
        return false;
    for (const unsigned char c : digits) {
        if (hex ? !std::isxdigit(c) : !std::isdigit(c))
            return false;
    }
    appendUtf8(out, std::strtoul(digits.c_str(), nullptr, hex ? 16 : 10));
    next = semicolon + 1;
    return true;
}

// The tags whose formatting the page renders; every other '<' shows as text.
bool isFormattingTag(const std::string& name)
{
    static const char* const kTags[] = {"b", "strong", "i", "em", "u", "small", "br", "span", "a"};
    for (const char* tag : kTags) {
        if (name == tag)
            return true;
    }
    return false;
}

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

std::string PlainTextOf(const std::string& formatted)
{
    std::string text;
    for (std::size_t i = 0; i < formatted.size();) {
        const char c = formatted[i];
        if (c == '<') {
            const std::size_t close = formatted.find('>', i);
            const std::size_t nameAt = i + 1 < formatted.size() && formatted[i + 1] == '/' ? i + 2 : i + 1;
            if (close != std::string::npos && nameAt < formatted.size() &&
                std::isalpha(static_cast<unsigned char>(formatted[nameAt]))) {
                std::string name;
                for (std::size_t k = nameAt; k < close && std::isalnum(static_cast<unsigned char>(formatted[k])); ++k)
                    name += static_cast<char>(std::tolower(static_cast<unsigned char>(formatted[k])));
                if (isFormattingTag(name)) {
                    if (name == "br")
                        text += ' ';
                    i = close + 1;
                    continue;
                }
            }
        } else if (c == '&') {
            std::size_t next = 0;
            if (readReference(formatted, i, text, next)) {
                i = next;
                continue;
            }
        }
        text += c;
        ++i;
    }
    return text;
}

void CStructuredData::Add(const EventValues& event)
{
    const std::optional<CalendarDate> start = ParsePageDate(event[1]);
    const std::string name = PlainTextOf(event[0]);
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
    const std::string description = PlainTextOf(event[7]);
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
