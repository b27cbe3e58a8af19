// Events exported, read back with libical and imported again: libical reads every file without
// an error, every line is a content line RFC 5545 allows, every UID is its own, and the import
// gives back exactly the events written, in the forms the page shows them (times as "7:30 PM",
// colours as #RRGGBB, titles and descriptions as the text the page shows).

#include "authoring/CalendarExport.h"
#include "authoring/CalendarImport.h"
#include "authoring/DataChecker.h"
#include "authoring/EventForms.h"
#include "authoring/InlineMarkup.h"
#include "fuzz/FuzzInput.h"
#include "fuzz/LibicalRuns.h"
#include "output/CssColors.h"

#include <libical/ical.h>

#include <fuzzer/FuzzedDataProvider.h>

#include <algorithm>
#include <cstdlib>
#include <ctime>
#include <memory>
#include <set>
#include <string>
#include <vector>

namespace {

struct ComponentDeleter {
    void operator()(icalcomponent* component) const { icalcomponent_free(component); }
};

// Zones with and without daylight saving, half hours, and UTC.
const char* const kZones[] = {"Europe/Berlin", "America/New_York", "Asia/Kolkata", "Australia/Lord_Howe", "UTC", ""};

// Pieces the text values are made of: markup the page keeps and shows as typed, references,
// iCalendar's special characters, line breaks, control characters and characters of every
// UTF-8 length. Every value made of them is UTF-8.
const char* const kPieces[] = {
    "a", "Z", " ", "\t", ",", ";", "\\", ":", "\"", "'", "=", "<", ">", "&", "|", "\r\n", "\r", "\n", "\x01", "\x1b",
    "\x7f", "\xC3\xA9", "\xE2\x82\xAC", "\xF0\x9F\x8E\xB5", "<b>", "</b>", "<br>", "<a href=\"https://x.example\">",
    "</a>", "<script>", "<span class='c'>", "&amp;", "&lt;", "&#169;", "&#x1F3B5;", "&#0;", "&#13;", "&bogus;",
    "X-INJECTED:yes", "BEGIN:VEVENT", "END:VCALENDAR", "https://", "mailto:", "javascript:", "?q=10:30", "%",
};

const char* const kColors[] = {"", "teal", "Teal", "#008080", "#f00", "#FF0001", "#ABC", "transparent",
                               "rgb(1,2,3)", "tael", "#12345", "aqua", "cyan", "grey"};

std::string pieces(FuzzedDataProvider& input, std::size_t most)
{
    std::string text;
    const std::size_t count = input.ConsumeIntegralInRange<std::size_t>(0, most);
    for (std::size_t i = 0; i < count && input.remaining_bytes() > 0; ++i)
        text += input.PickValueInArray(kPieces);
    return text;
}

std::string pageTime(FuzzedDataProvider& input)
{
    const int hour = input.ConsumeIntegralInRange(0, 23);
    const int minute = input.ConsumeIntegralInRange(0, 59);
    switch (input.ConsumeIntegralInRange(0, 3)) {
    case 0: return "";
    case 1: return FormatPageTime({hour, minute});
    case 2: {
        char text[8];
        std::snprintf(text, sizeof text, "%02d:%02d", hour, minute);
        return text;
    }
    default: return pieces(input, 3);
    }
}

CalendarDate dayOf2024(int number)
{
    CalendarDate date{2024, 1, 1};
    for (; number >= DaysInMonth(2024, date.month); number -= DaysInMonth(2024, date.month))
        ++date.month;
    date.day = number + 1;
    return date;
}

EventValues eventOf(FuzzedDataProvider& input)
{
    EventValues v;
    v[0] = pieces(input, 12);
    const int day = input.ConsumeIntegralInRange(0, 365);
    v[1] = input.ConsumeIntegralInRange(0, 15) == 0 ? pieces(input, 3) : FormatPageDate(dayOf2024(day));
    v[2] = pageTime(input);
    switch (input.ConsumeIntegralInRange(0, 3)) {
    case 0: v[3] = ""; break;
    case 1: v[3] = FormatPageDate(dayOf2024(std::clamp(day + input.ConsumeIntegralInRange(-2, 3), 0, 365))); break;
    case 2: v[3] = v[1]; break;
    default: v[3] = pieces(input, 2);
    }
    v[4] = pageTime(input);
    v[5] = input.PickValueInArray(kColors);
    v[6] = pieces(input, 6);
    v[7] = pieces(input, 20);
    return v;
}

// What RFC 5545 allows of a content line, and no line that a value could have begun.
void checkLines(const std::string& text)
{
    if (text.size() < 2 || text.compare(text.size() - 2, 2, "\r\n") != 0)
        fuzz::Fail("the file does not end in CR LF");
    for (std::size_t at = 0; at < text.size();) {
        const std::size_t end = text.find("\r\n", at);
        if (end == std::string::npos)
            fuzz::Fail("a line without CR LF");
        if (end - at > 75)
            fuzz::Fail("a line longer than 75 octets");
        for (std::size_t i = at; i < end; ++i) {
            const unsigned char c = static_cast<unsigned char>(text[i]);
            if ((c < 0x20 && c != '\t') || c == 0x7F) {
                std::fprintf(stderr, "%s\n", text.substr(at, end - at).c_str());
                fuzz::Fail("a control character in a line");
            }
        }
        // A continuation line begins with a blank; the character after it must be a whole one.
        const std::size_t first = text[at] == ' ' ? at + 1 : at;
        if (first < end && (static_cast<unsigned char>(text[first]) & 0xC0) == 0x80)
            fuzz::Fail("a line folded inside a character");
        if (text.compare(at, 11, "X-INJECTED:") == 0)
            fuzz::Fail("a value began a line of its own");
        at = end + 2;
    }
}

// A text value as the calendar holds it: the page's text, without control characters, line
// breaks as LF or (in a one-line value) blanks, without blanks and tabs at its ends.
std::string calendarText(const std::string& value, bool linked, bool oneLine)
{
    const std::string shown = MarkupAsText(value, linked);
    std::string text;
    for (std::size_t i = 0; i < shown.size(); ++i) {
        const unsigned char c = static_cast<unsigned char>(shown[i]);
        if (c == '\r' || c == '\n') {
            if (c == '\r' && i + 1 < shown.size() && shown[i + 1] == '\n')
                ++i;
            text += oneLine ? ' ' : '\n';
        } else if (c >= 0x20 && c != 0x7F) {
            text += static_cast<char>(c);
        } else if (c == '\t') {
            text += '\t';
        }
    }
    const std::size_t first = text.find_first_not_of(" \t");
    return first == std::string::npos ? std::string() : text.substr(first, text.find_last_not_of(" \t") - first + 1);
}

std::string colorAsImported(const std::string& color)
{
    if (const auto hex = CssNamedColorHex(color))
        return *hex;
    if (!IsCssColor(color) || color.empty() || color[0] != '#')
        return {};
    std::string hex = color.size() == 4 ? std::string{'#', color[1], color[1], color[2], color[2], color[3], color[3]} : color;
    std::transform(hex.begin(), hex.end(), hex.begin(), [](unsigned char c) { return std::toupper(c); });
    if (const auto name = CssColorName(hex))
        return *CssNamedColorHex(*name);
    return {};
}

int minutes(const CalendarDate& date, const ClockTime& time)
{
    return ((date.year * 13 + date.month) * 32 + date.day) * 1440 + time.hour * 60 + time.minute;
}

// The event as the import gives it back, or nullopt for one the export leaves out. The URL is
// filled in from what libical read, and checked for its form there.
std::optional<EventValues> expected(const EventValues& v)
{
    const auto date = ParsePageDate(v[1]);
    if (!date)
        return std::nullopt;
    EventValues e;
    e[0] = calendarText(v[0], !v[6].empty() && IsKeptLink(v[6]), true);
    e[1] = v[1];
    CalendarDate last = *date;
    if (const auto end = ParsePageDate(v[3]); end && FormatPageDate(*end) > v[1])
        last = *end;
    e[3] = FormatPageDate(last);
    if (const auto start = ParsePageTime(v[2])) {
        e[2] = FormatPageTime(*start);
        const auto end = ParsePageTime(v[4]);
        if (end && minutes(last, *end) > minutes(*date, *start))
            e[4] = FormatPageTime(*end);
        else
            e[3] = v[1];
    }
    e[5] = colorAsImported(v[5]);
    e[7] = calendarText(v[7], false, false);
    return e;
}

bool isUriText(const std::string& url)
{
    static const std::string kUriChars =
        "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789-._~:/?#[]@!$&'()*+,;=%";
    return !url.empty() && url.find_first_not_of(kUriChars) == std::string::npos;
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***)
{
    // UTC times are imported in the local zone: UTC here, so that they come back as written.
    setenv("TZ", "UTC", 1);
    tzset();
    fuzz::LoadLibicalZones();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    FuzzedDataProvider input(data, size);
    const std::string zone = input.PickValueInArray(kZones);
    std::vector<SourcedEvent> events;
    const std::size_t count = input.ConsumeIntegralInRange<std::size_t>(1, 12);
    for (std::size_t i = 0; i < count; ++i)
        events.push_back({{PlaceKind::ListIndex, static_cast<int>(i)}, eventOf(input), 8, {}, false});

    const CalendarExport exported = ExportCalendar(events, zone);
    checkLines(exported.text);

    const std::unique_ptr<icalcomponent, ComponentDeleter> root(icalparser_parse_string(exported.text.c_str()));
    if (!root || icalcomponent_isa(root.get()) != ICAL_VCALENDAR_COMPONENT)
        fuzz::Fail("libical reads no calendar");
    if (icalcomponent_count_errors(root.get()) != 0) {
        char* shown = icalcomponent_as_ical_string_r(root.get());
        std::fprintf(stderr, "%s\n", shown);
        free(shown);
        fuzz::Fail("libical finds errors in the file");
    }
    if (icalcomponent_count_components(root.get(), ICAL_VEVENT_COMPONENT) != exported.written)
        fuzz::Fail("the file holds another number of events than written");
    std::set<std::string> uids;
    std::vector<std::string> urls;
    for (icalcomponent* event = icalcomponent_get_first_component(root.get(), ICAL_VEVENT_COMPONENT); event;
         event = icalcomponent_get_next_component(root.get(), ICAL_VEVENT_COMPONENT)) {
        if (!uids.insert(icalcomponent_get_uid(event) ? icalcomponent_get_uid(event) : "").second)
            fuzz::Fail("two events share a UID");
        if (icalproperty* url = icalcomponent_get_first_property(event, ICAL_URL_PROPERTY)) {
            const std::string text = icalproperty_get_url(url) ? icalproperty_get_url(url) : "";
            if (!isUriText(text))
                fuzz::Fail("a URL with characters a URI cannot hold");
            urls.push_back(text);
        }
    }

    std::vector<EventValues> wanted;
    for (const SourcedEvent& event : events) {
        if (auto values = expected(event.values))
            wanted.push_back(*values);
    }
    if (static_cast<int>(wanted.size()) != exported.written)
        fuzz::Fail("the export left out another number of events than those without a date");

    const CalendarImport imported = ImportCalendar(exported.text, {{2024, 1, 1}, {2024, 12, 31}});
    if (imported.error)
        fuzz::Fail("the import refuses the export");
    if (imported.events.size() != wanted.size())
        fuzz::Fail("the import gives another number of events");
    // The links come back as written; the rest as the page's forms of the values.
    std::vector<EventValues> got = imported.events;
    std::vector<std::string> gotUrls;
    for (EventValues& values : got) {
        if (!values[6].empty())
            gotUrls.push_back(values[6]);
        values[6].clear();
    }
    std::sort(urls.begin(), urls.end());
    std::sort(gotUrls.begin(), gotUrls.end());
    if (urls != gotUrls)
        fuzz::Fail("the import gives other links than the file holds");
    std::sort(got.begin(), got.end());
    std::sort(wanted.begin(), wanted.end());
    if (got != wanted) {
        for (std::size_t i = 0; i < got.size(); ++i) {
            if (got[i] != wanted[i]) {
                for (std::size_t f = 0; f < 8; ++f)
                    std::fprintf(stderr, "field %zu: got '%s' wanted '%s'\n", f, got[i][f].c_str(), wanted[i][f].c_str());
                break;
            }
        }
        fuzz::Fail("the import gives other events than were exported");
    }
    fuzz::FreeLibicalTexts();
    return 0;
}
