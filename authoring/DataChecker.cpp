#include "authoring/DataChecker.h"

#include "authoring/ContrastCheck.h"
#include "authoring/EventForms.h"
#include "authoring/OnlineFetch.h"
#include "core/SiteStructure.h"
#include "output/CssColors.h"

#include <algorithm>
#include <cctype>
#include <set>

namespace {

// In the order of the values of an event: checkEvent uses one index for both, so the two must
// change together.
constexpr const char* kFieldNames[8] = {"title", "date", "starttime", "enddate", "endtime", "color", "url", "description"};

// Words that name a column rather than hold an event.
const std::set<std::string> kColumnWords = {"title", "name", "event", "date", "startdate", "start date", "starttime",
                                            "start time", "start", "enddate", "end date", "endtime", "end time", "end",
                                            "color", "colour", "url", "link", "description", "time"};

// What a finding quotes of what it read: a file or a server may hold anything, a secret that a
// redirect led to included, so at most the beginning of a value is repeated.
constexpr std::size_t kQuotedCharacters = 60;

std::string shortPiece(const std::string& value)
{
    std::size_t characters = 0;
    for (std::size_t i = 0; i < value.size(); ++i) {
        // A character begins at every byte that is no UTF-8 continuation byte.
        if ((static_cast<unsigned char>(value[i]) & 0xC0) != 0x80 && characters++ == kQuotedCharacters)
            return value.substr(0, i) + "\u2026";
    }
    return value;
}

// Separators an author is likely to have used instead.
constexpr const char* kOtherSeparators[] = {",", ";", "\t", "|"};

std::string lower(std::string text)
{
    // std::tolower is undefined for a negative char, hence the unsigned char for bytes above 0x7F.
    std::transform(text.begin(), text.end(), text.begin(), [](unsigned char c) { return std::tolower(c); });
    return text;
}

std::string trimmed(const std::string& text)
{
    const std::size_t first = text.find_first_not_of(" \t\r\n");
    if (first == std::string::npos)
        return {};
    // A first character that is not blank ensures a last one, so the second search cannot fail.
    // For "  a b " they are at 2 and 4, which gives the length 3.
    return text.substr(first, text.find_last_not_of(" \t\r\n") - first + 1);
}

// A tab between quotes could not be seen in a message.
std::string separatorName(const std::string& separator)
{
    return separator == "\t" ? std::string("a tab") : "'" + separator + "'";
}

// The scheme of an address as a browser sees it: blanks and control characters are dropped
// before the scheme is read, so "java\tscript:" is a scheme too.
std::string schemeOf(const std::string& url)
{
    // An empty result means a relative address to the callers: news.html has no colon and
    // therefore no scheme.
    if (url.find(':') == std::string::npos)
        return {};
    std::string compact;
    for (const unsigned char c : url) {
        if (c == ':')
            break;
        if (c > 0x20 && c != 0x7F)
            compact += static_cast<char>(c);
    }
    // A scheme is a letter, then letters, digits, '+', '-' or '.', then ':'.
    if (compact.empty() || !std::isalpha(static_cast<unsigned char>(compact[0])))
        return {};
    for (const unsigned char c : compact) {
        if (!std::isalnum(c) && c != '+' && c != '-' && c != '.')
            return {};
    }
    return lower(compact);
}

bool isKeptScheme(const std::string& scheme)
{
    // Compares in lower case, as schemeOf returns it; the empty scheme lets relative addresses
    // through.
    return scheme.empty() || scheme == "http" || scheme == "https" || scheme == "mailto" || scheme == "tel";
}

// The addresses of the site's pages: every "page" node's "url" attribute.
void collectPageUrls(CSiteStructure& site, CSiteNode& node, std::set<std::string>& urls)
{
    for (CSiteNode* child = site.GetFirstChild(&node); child; child = site.GetNextChild(&node)) {
        CString tag = child->m_strTag;
        tag.MakeLower();
        if (tag == u"page") {
            const std::string url = child->GetAttribute(u"url").ToUtf8();
            if (!url.empty())
                urls.insert(url);
        }
        // Goes below every node, whatever its tag, so a page nested under a node of another kind
        // is found as well.
        collectPageUrls(site, *child, urls);
    }
}

std::string withoutLeadingDot(std::string path)
{
    // Repeats for "././a.html", which becomes "a.html". A path that starts with "../" does not
    // match and stays whole.
    while (path.rfind("./", 0) == 0)
        path.erase(0, 2);
    return path;
}

// Checks events as a reading hands them on, and a local file's lines for the separator and header
// checks, keeping only what it finds.
class Checker : public EventSink {
public:
    // separator: what a CSV source is split with, empty for other sources.
    Checker(const SourceSettings& settings, const std::string& separator) : m_style(settings.style)
    {
        if (!separator.empty())
            watchSeparators(separator);
        if (settings.siteStructure.empty())
            return;
        CSiteStructure site;
        const CString text = CString::FromUtf8(settings.siteStructure);
        site.Parse(text);
        collectPageUrls(site, site.m_root, m_pageUrls);
        m_checkPages = true;
    }

    void Line(std::u16string_view line) override
    {
        // Kept because the header finding quotes the line as it stands in the file, before it was
        // split.
        if (m_lines == 0)
            m_firstLine = CString(line).ToUtf8();
        ++m_lines;
        // Once the separator in use is found the others do not matter.
        if (m_watched.empty() || m_watched.front().occurs)
            return;
        // A separator once seen stays seen, so after the last line each flag speaks for the whole
        // file.
        for (Watched& watched : m_watched)
            watched.occurs = watched.occurs || line.find(watched.unit) != std::u16string_view::npos;
    }

    void Event(const SourcedEvent& event) override
    {
        // The header test applies to the first event alone, so the flag is taken before the count
        // goes up.
        checkEvent(event, m_events == 0);
        ++m_events;
    }

    // What the whole reading comes to: the source's own findings first, then the events'.
    std::vector<Finding> Finish(const SourceReading& reading)
    {
        std::vector<Finding> findings;
        const auto add = [&](const std::string& value, const std::string& message) {
            findings.push_back({{}, "", value, message});
        };
        if (reading.error)
            add("", reading.error->find(kServerPathReason) != std::string::npos
                        ? "the source cannot be checked from here: " + *reading.error
                        : std::string(kUnreadableSourceFinding) + ": " + *reading.error);
        for (const std::string& column : reading.missingColumns)
            add(column, "the table has no column '" + shortPiece(column) + "', so the page leaves that field empty");
        if (const std::optional<std::string> other = otherSeparator(reading)) {
            const std::string& separator = reading.separator;
            add(separator, "the separator " + separatorName(separator) + " does not occur in the file, while " +
                               separatorName(*other) + " does: every line becomes one field (set m_strSeparator)");
            // With the wrong separator every line is one field; the one finding says all there is.
            return findings;
        }
        findings.insert(findings.end(), std::make_move_iterator(m_findings.begin()),
                        std::make_move_iterator(m_findings.end()));
        return findings;
    }

private:
    struct Watched {
        std::string separator;
        char16_t unit = 0;
        bool occurs = false;
    };

    // The separator in use and the others an author may have meant, looked for in every line as it
    // is read.
    void watchSeparators(const std::string& separator)
    {
        // The separator in use has to be first, since Line and otherSeparator read it through
        // front(). Only its first UTF-16 unit is looked for.
        m_watched.push_back({separator, CString::FromUtf8(separator).GetAt(0)});
        for (const char* other : kOtherSeparators) {
            // The others are single ASCII characters, for which the cast gives the right UTF-16
            // unit.
            if (other != separator)
                m_watched.push_back({other, static_cast<char16_t>(other[0])});
        }
    }

    // The separator that occurs in the file when the one in use does not, if any.
    std::optional<std::string> otherSeparator(const SourceReading& reading) const
    {
        // Gives no verdict when the reading was split with another separator than the one watched,
        // when no line came in, or when the separator does occur.
        if (m_watched.empty() || m_watched.front().separator != reading.separator || m_lines == 0 ||
            m_watched.front().occurs)
            return std::nullopt;
        // When several others occur, the order of kOtherSeparators decides: with both a comma and
        // a tab in the file, the comma is named.
        for (std::size_t i = 1; i < m_watched.size(); ++i) {
            if (m_watched[i].occurs)
                return m_watched[i].separator;
        }
        return std::nullopt;
    }

    void add(const Place& place, const std::string& field, const std::string& value, const std::string& message)
    {
        m_findings.push_back({place, field, shortPiece(value), message});
    }

    void checkEvent(const SourcedEvent& event, bool first)
    {
        const Place& place = event.place;
        if (event.notAnObject) {
            add(place, "", "", "the item is not an object with the event's keys, so the row shows nothing");
            return;
        }
        const bool csvLine = place.kind == PlaceKind::Line;
        if (first && csvLine && LooksLikeHeader(event.values)) {
            add(place, "", m_firstLine,
                "the first line looks like a header of column names; it becomes an event");
            return;
        }
        if (!event.missingKeys.empty()) {
            std::string keys;
            for (const std::string& key : event.missingKeys)
                keys += (keys.empty() ? "'" : ", '") + key + "'";
            std::string fields;
            for (const std::string& key : event.missingKeys)
                fields += (fields.empty() ? "" : ",") + key;
            add(place, fields, "", std::string(event.missingKeys.size() == 1 ? "the object has no key " : "the object has no keys ") +
                                       keys + ", so the page shows nothing for " +
                                       (event.missingKeys.size() == 1 ? "it" : "them"));
        }

        if ((place.kind == PlaceKind::Line || place.kind == PlaceKind::ListIndex) &&
            event.fieldCount != 8)
            add(place, "", "", "the record has " + std::to_string(event.fieldCount) + " field" +
                                   (event.fieldCount == 1 ? "" : "s") + ", not eight");
        const EventValues& v = event.values;
        // Access rows lose their empty trailing values and may carry further columns, so their
        // field count says little; a ';' in a value shows as a date one field too far on.
        if (place.kind == PlaceKind::Row && event.fieldCount > 8 && !ParsePageDate(v[1]) && ParsePageDate(v[2])) {
            add(place, "", "", "a value before the date holds ';', which ends its field and shifts the later fields");
            return;
        }
        if (trimmed(v[0]).empty())
            add(place, kFieldNames[0], v[0], "the title is empty");
        if (v[1].empty())
            add(place, kFieldNames[1], v[1], "there is no date, so the badge cannot show a day");
        else if (!ParsePageDate(v[1]))
            add(place, kFieldNames[1], v[1], PageDateProblem(shortPiece(v[1])));
        checkTime(place, 2, v[2]);
        checkTime(place, 4, v[4]);
        if (v[2].empty() && !v[4].empty())
            add(place, kFieldNames[4], v[4], "there is an end time but no start time, so the time shows as ' - " + shortPiece(v[4]) + "'");
        if (!v[5].empty() && !IsCssColor(v[5]))
            add(place, kFieldNames[5], v[5], "the colour '" + shortPiece(v[5]) + "' is no colour the badge takes; write it as #RRGGBB");
        else if (m_style && !v[5].empty()) {
            if (const std::optional<std::string> problem = BadgeContrastProblem(*m_style, v[5], v[0]))
                add(place, kFieldNames[5], v[5], *problem);
        }
        checkLink(place, v[6]);
    }

    void checkTime(const Place& place, int index, const std::string& value)
    {
        if (value.empty() || ParsePageTime(value))
            return;
        add(place, kFieldNames[index], value,
            std::string(index == 2 ? "the start time '" : "the end time '") + shortPiece(value) +
                "' is in another form than h:mm AM/PM or HH:MM");
    }

    void checkLink(const Place& place, const std::string& url)
    {
        if (url.empty())
            return;
        const std::string scheme = schemeOf(url);
        if (!scheme.empty()) {
            if (!isKeptScheme(scheme))
                add(place, kFieldNames[6], url,
                    "the link '" + shortPiece(url) + "' will be dropped: the page links only http, https, mailto and tel "
                    "addresses and relative ones");
            return;
        }
        if (!m_checkPages || url.front() == '#' || url.rfind("//", 0) == 0)
            return;
        std::string path = url.substr(0, url.find_first_of("?#"));
        if (m_pageUrls.count(path) || m_pageUrls.count(withoutLeadingDot(path)))
            return;
        for (const std::string& page : m_pageUrls) {
            if (withoutLeadingDot(page) == withoutLeadingDot(path))
                return;
        }
        add(place, kFieldNames[6], url, "the link '" + shortPiece(url) + "' leads to no page of the site structure");
    }

    std::optional<PageStyle> m_style;
    std::set<std::string> m_pageUrls;
    bool m_checkPages = false;
    std::vector<Watched> m_watched;
    std::size_t m_lines = 0;
    std::size_t m_events = 0;
    std::string m_firstLine;
    std::vector<Finding> m_findings;
};

}  // namespace

bool LooksLikeHeader(const EventValues& values)
{
    // A readable date in the second field settles it: the line is an event, whatever its other
    // words are.
    if (ParsePageDate(values[1]))
        return false;
    int words = 0;
    for (const std::string& value : values)
        words += kColumnWords.count(lower(trimmed(value))) ? 1 : 0;
    // One word is not enough, because an event may well have the title "Event". "Title;Date;Start"
    // gives three.
    return words >= 2;
}

// True for relative addresses as well; a caller that needs an absolute one has to test for that
// itself.
bool IsKeptLink(const std::string& url)
{
    return isKeptScheme(schemeOf(url));
}

std::vector<Finding> CheckReading(const SourceReading& reading, const SourceSettings& settings)
{
    Checker checker(settings, reading.separator);
    // The lines go in before the events, as the header finding of the first event quotes the first
    // line.
    for (const std::string& line : reading.lines)
        checker.Line(CString::FromUtf8(line).view());
    for (const SourcedEvent& event : reading.events)
        checker.Event(event);
    return checker.Finish(reading);
}

std::vector<Finding> CheckEventList(const SourceSettings& settings)
{
    // The separator comes from the settings, because the reading that would name it has yet to
    // begin. Finish compares the two.
    Checker checker(settings, CsvSeparator(settings));
    const SourceReading reading = StreamSourceEvents(settings, checker);
    return checker.Finish(reading);
}

std::vector<Finding> CheckStyle(const PageStyle& style)
{
    std::vector<Finding> findings;
    for (const std::string& problem : StyleContrastProblems(style))
        findings.push_back({{}, "", "", problem});
    return findings;
}

std::string FormatFinding(const Finding& finding)
{
    // Field and value are left out; where they matter, the message names them itself.
    return DescribePlace(finding.place) + ": " + finding.message;
}
