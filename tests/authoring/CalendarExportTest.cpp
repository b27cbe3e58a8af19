// Events written as iCalendar, and read back with libical and with the import.

#include "authoring/CalendarExport.h"
#include "authoring/CalendarImport.h"
#include "authoring/InlineMarkup.h"
#include "authoring/TimeZones.h"

#include <libical/ical.h>

#include <gtest/gtest.h>

#include <cstdlib>
#include <memory>
#include <optional>

namespace {

// Lets unique_ptr free a parsed calendar. Freeing the root frees the components and properties
// below it, so pointers taken from the tree must not outlive it.
struct ComponentDeleter {
    void operator()(icalcomponent* component) const { icalcomponent_free(component); }
};
using ComponentPtr = std::unique_ptr<icalcomponent, ComponentDeleter>;

// Makes an event as if it stood at index in the list. The index matters to the tests because
// warnings name the event by it, as in m_arrEvents[2].
SourcedEvent listEvent(int index, EventValues values)
{
    return {{PlaceKind::ListIndex, index}, std::move(values), 8, {}, false};
}

// The values are title, date, time, end date, end time, colour, link and description, in that
// order. Events 2 and 4 are left out for their dates and event 3 loses only its link, so an export
// writes three events and gives three warnings. Tests rely on these positions and counts; adding
// or moving an entry changes what they expect.
const std::vector<SourcedEvent> kEvents = {
    listEvent(0, {"Choir, rehearsal; bring music", "2024-03-05", "7:30 PM", "2024-03-05", "9:00 PM", "#40E0D0",
                  "https://example.org/choir", "A description long enough that the writer folds it over more than one "
                                               "line of seventy-five octets."}),
    listEvent(1, {"Book fair", "2024-04-12", "", "2024-04-13", "", "", "", ""}),
    listEvent(2, {"No date", "someday", "", "", "", "", "", ""}),
    listEvent(3, {"Script", "2024-05-01", "", "", "", "", "javascript:alert(1)", ""}),
    listEvent(4, {"Leap", "2023-02-29", "", "", "", "", "", ""}),
};

// What RFC 5545 asks of every content line: CR LF at its end, at most 75 octets, folded only
// between characters, and no control character other than the tab.
void expectContentLines(const std::string& text)
{
    // Without two characters the subtraction in the next check would wrap round. An ASSERT here
    // leaves only this function; the calling test goes on.
    ASSERT_GE(text.size(), 2u);
    EXPECT_EQ(text.substr(text.size() - 2), "\r\n");
    std::size_t at = 0;
    while (at < text.size()) {
        const std::size_t end = text.find("\r\n", at);
        // This has to stop the loop: with end at npos, end + 2 would wrap to 1 and the scan would
        // start over without end.
        ASSERT_NE(end, std::string::npos) << "a line without CR LF at " << at;
        const std::string line = text.substr(at, end - at);
        // The length leaves out the CR LF but counts the blank that opens a folded line, as the 75
        // octets of the standard do.
        EXPECT_LE(line.size(), 75u) << line;
        // The text is cut only at CR LF pairs, so a lone CR or LF is still inside the line and
        // fails here. The unsigned type keeps UTF-8 bytes from 0x80 up from counting as negative,
        // and so as control characters.
        for (const unsigned char c : line)
            EXPECT_TRUE(c >= 0x20 || c == '\t') << "control character " << int(c) << " in " << line;
        EXPECT_FALSE(!line.empty() && (static_cast<unsigned char>(line[0]) & 0xC0) == 0x80) << "folded inside a character";
        // A folded line starts with a blank that is not part of the value, so the byte after it is
        // the one to look at. Were the euro sign E2 82 AC split after E2, that byte would be 82,
        // and 82 & C0 is 80, the mark of a continuation byte.
        if (line.size() > 1 && line[0] == ' ') {
            EXPECT_FALSE((static_cast<unsigned char>(line[1]) & 0xC0) == 0x80) << "folded inside a character";
        }
        at = end + 2;
    }
}

// Parses the text and hands the tree to the caller, who may get null. The checks are EXPECTs
// because an ASSERT cannot be used in a function that returns a value.
ComponentPtr parsed(const std::string& text)
{
    ComponentPtr root(icalparser_parse_string(text.c_str()));
    EXPECT_TRUE(root);
    if (root) {
        EXPECT_EQ(icalcomponent_isa(root.get()), ICAL_VCALENDAR_COMPONENT);
        // libical keeps going past a property it cannot read and records an error in the tree
        // instead, so a tree that is not null does not yet mean that the text was sound.
        EXPECT_EQ(icalcomponent_count_errors(root.get()), 0) << text;
    }
    return root;
}

// Gives a pointer into the tree that root goes on owning, or null without a tree or an event. It
// also sets the position in root from which icalcomponent_get_next_component continues.
icalcomponent* firstEvent(const ComponentPtr& root)
{
    return root ? icalcomponent_get_first_component(root.get(), ICAL_VEVENT_COMPONENT) : nullptr;
}

// The one event that values make, as the file gives it, with the warnings.
struct OneEvent {
    CalendarExport calendar;
    // Owns the tree that event points into. Moving a OneEvent moves only the pointer to the tree,
    // so event stays good.
    ComponentPtr root;
    // Null when the export left the event out or the text could not be parsed.
    icalcomponent* event = nullptr;
};

// Exports the values as the only event, at list index 0, so warnings about it start with
// m_arrEvents[0]. The checks on content lines and on parsing run here, which puts every test that
// uses this function through them as well.
OneEvent exportOne(const EventValues& values, const std::string& zone = "Europe/Berlin")
{
    OneEvent one;
    one.calendar = ExportCalendar({listEvent(0, values)}, zone);
    expectContentLines(one.calendar.text);
    one.root = parsed(one.calendar.text);
    one.event = firstEvent(one.root);
    return one;
}

// Gives the value in its iCalendar form, without the name and parameters of the property: a DTEND
// with a TZID comes out as 20240602T210000. A missing event and a missing property both give
// nullopt.
std::optional<std::string> propertyText(icalcomponent* event, icalproperty_kind kind)
{
    icalproperty* property = event ? icalcomponent_get_first_property(event, kind) : nullptr;
    if (!property)
        return std::nullopt;
    // The string libical returns lies in a buffer of its own that it reuses later, so it is copied
    // at once.
    return std::string(icalvalue_as_ical_string(icalproperty_get_value(property)));
}

std::string joined(const std::vector<std::string>& warnings)
{
    std::string text;
    for (const std::string& warning : warnings)
        text += warning + "\n";
    return text;
}

TEST(CalendarExport, WritesAFileThatLibicalReadsBack)
{
    const CalendarExport calendar = ExportCalendar(kEvents, "Europe/Berlin");
    EXPECT_EQ(calendar.written, 3);
    // An ASSERT, because the lines below index the three warnings.
    ASSERT_EQ(calendar.warnings.size(), 3u) << joined(calendar.warnings);
    EXPECT_EQ(calendar.warnings[0], "m_arrEvents[2]: the date 'someday' is not YYYY-MM-DD; the event is left out");
    EXPECT_NE(calendar.warnings[1].find("javascript:alert(1)"), std::string::npos) << calendar.warnings[1];
    EXPECT_EQ(calendar.warnings[2], "m_arrEvents[4]: 2023-02-29 is no day of the calendar; the event is left out");
    expectContentLines(calendar.text);

    const ComponentPtr root = parsed(calendar.text);
    ASSERT_TRUE(root);
    EXPECT_EQ(icalcomponent_count_components(root.get(), ICAL_VEVENT_COMPONENT), 3);

    icalcomponent* choir = firstEvent(root);
    EXPECT_STREQ(icalcomponent_get_summary(choir), "Choir, rehearsal; bring music");
    // The summary libical returns is already unescaped, so the backslashes that iCalendar wants
    // before comma and semicolon have to be looked for in the raw text.
    EXPECT_NE(calendar.text.find("SUMMARY:Choir\\, rehearsal\\; bring music"), std::string::npos);
    EXPECT_NE(calendar.text.find("\r\n "), std::string::npos) << "long lines are folded";
    // The event gives its colour as #40E0D0; the file must carry the CSS name of that value.
    EXPECT_STREQ(icalproperty_get_color(icalcomponent_get_first_property(choir, ICAL_COLOR_PROPERTY)), "turquoise");
    EXPECT_TRUE(icalcomponent_get_first_property(choir, ICAL_UID_PROPERTY));
    EXPECT_TRUE(icalcomponent_get_first_property(choir, ICAL_DTSTAMP_PROPERTY));

    // Continues from the position firstEvent left in root, so the order of these calls matters.
    // The event without a readable date was not written, which makes the second one in the file
    // the book fair and the third the script.
    icalcomponent* fair = icalcomponent_get_next_component(root.get(), ICAL_VEVENT_COMPONENT);
    const icaltimetype start = icalcomponent_get_dtstart(fair);
    const icaltimetype end = icalcomponent_get_dtend(fair);
    EXPECT_TRUE(start.is_date);
    EXPECT_EQ(icaltime_as_ical_string(start), std::string("20240412"));
    // DTEND is exclusive for dates: the fair's last day is 2024-04-13, so the 14th is written.
    EXPECT_EQ(icaltime_as_ical_string(end), std::string("20240414")) << "DTEND is the day after the last day";

    icalcomponent* script = icalcomponent_get_next_component(root.get(), ICAL_VEVENT_COMPONENT);
    // The javascript link is dropped, yet the event itself stays.
    EXPECT_FALSE(icalcomponent_get_first_property(script, ICAL_URL_PROPERTY));
}

TEST(CalendarExport, ImportingTheExportGivesTheSameEvents)
{
    for (const char* zone : {"Europe/Berlin", "America/New_York", "UTC"}) {
        // The range covers all of 2024, so no written event falls outside it and the count of
        // three below depends on the export alone.
        const CalendarImport back = ImportCalendar(ExportCalendar(kEvents, zone).text, {{2024, 1, 1}, {2024, 12, 31}});
        ASSERT_FALSE(back.error);
        ASSERT_EQ(back.events.size(), 3u) << zone;
        // The tests' local zone is New York: UTC times come back there, the others as written.
        if (std::string(zone) != "UTC") {
            // The whole array is compared, so the colour, written as turquoise, must come back as
            // #40E0D0, and the times in their 12-hour form. In UTC 19:30 would come back as 14:30
            // in New York, five hours behind in early March, hence the exception.
            EXPECT_EQ(back.events[0], kEvents[0].values) << zone;
        }
        // Dates without a time do not shift between zones, so this holds for UTC too. The import
        // has to take back the extra day of DTEND: 13 is written as 14 and read as 13.
        EXPECT_EQ(back.events[1], kEvents[1].values) << zone;
        // Only the title is compared, since the link of this event was lost in the export.
        EXPECT_EQ(back.events[2][0], "Script");
    }
}

TEST(CalendarExport, TimesCarryTheZoneWithItsDefinition)
{
    const EventValues choir = kEvents[0].values;
    {
        const OneEvent berlin = exportOne(choir, "Europe/Berlin");
        // The line breaks on both sides make the search match the whole content line, so an extra
        // parameter or a trailing Z would fail it.
        EXPECT_NE(berlin.calendar.text.find("\r\nDTSTART;TZID=Europe/Berlin:20240305T193000\r\n"), std::string::npos)
            << berlin.calendar.text;
        EXPECT_NE(berlin.calendar.text.find("\r\nDTEND;TZID=Europe/Berlin:20240305T210000\r\n"), std::string::npos);
        icalcomponent* zone = icalcomponent_get_first_component(berlin.root.get(), ICAL_VTIMEZONE_COMPONENT);
        ASSERT_TRUE(zone) << "the VTIMEZONE the TZID names";
        EXPECT_STREQ(icalproperty_get_tzid(icalcomponent_get_first_property(zone, ICAL_TZID_PROPERTY)), "Europe/Berlin");
        // The definition comes before the event that refers to it.
        EXPECT_LT(berlin.calendar.text.find("BEGIN:VTIMEZONE"), berlin.calendar.text.find("BEGIN:VEVENT"));
        // The instant: 19:30 in Berlin in March is 18:30 UTC, by the file's own definition.
        icaltimetype start = icalcomponent_get_dtstart(berlin.event);
        // Looks the zone up in the parsed file, so the conversion below tests the VTIMEZONE that
        // was written, not the zone data libical brings along.
        icaltimezone* defined = icalcomponent_get_timezone(berlin.root.get(), "Europe/Berlin");
        ASSERT_TRUE(defined);
        // Only attaches the zone; the clock time stays 19:30. The conversion after it is what
        // moves the hour.
        start = icaltime_set_timezone(&start, defined);
        const icaltimetype utc = icaltime_convert_to_zone(start, icaltimezone_get_utc_timezone());
        EXPECT_EQ(utc.hour, 18);
        EXPECT_EQ(utc.minute, 30);
        // Only what the zone says from a year before the events: not its history since 1893.
        EXPECT_LT(icalcomponent_count_components(zone, ICAL_ANY_COMPONENT), 10);
    }
    // Summer time and winter time, and years on, by the file's own definition.
    for (const auto& [date, hour] : {std::pair{"2024-07-05", 17}, std::pair{"2024-12-05", 18}, std::pair{"2031-07-05", 17}}) {
        EventValues summer = choir;
        // Start and end date move together; otherwise the end of March 5 would lie before the new
        // start and add a warning. At 19:30 Berlin is two hours ahead of UTC in July, giving 17,
        // and one hour in December, giving 18.
        summer[1] = summer[3] = date;
        const OneEvent one = exportOne(summer, "Europe/Berlin");
        icaltimetype start = icalcomponent_get_dtstart(one.event);
        icaltimezone* defined = icalcomponent_get_timezone(one.root.get(), "Europe/Berlin");
        ASSERT_TRUE(defined);
        start = icaltime_set_timezone(&start, defined);
        EXPECT_EQ(icaltime_convert_to_zone(start, icaltimezone_get_utc_timezone()).hour, hour) << date;
    }
    {
        const OneEvent utc = exportOne(choir, "UTC");
        // UTC times are marked by the Z alone, with neither a TZID nor a definition.
        EXPECT_NE(utc.calendar.text.find("\r\nDTSTART:20240305T193000Z\r\n"), std::string::npos) << utc.calendar.text;
        EXPECT_EQ(utc.calendar.text.find("VTIMEZONE"), std::string::npos);
    }
    {
        const OneEvent floating = exportOne(choir, "");
        // With neither TZID nor Z the time is floating: a reader takes it as 19:30 wherever it is.
        EXPECT_NE(floating.calendar.text.find("\r\nDTSTART:20240305T193000\r\n"), std::string::npos);
    }
    // All-day events are dates in every zone, and need no definition.
    const OneEvent allDay = exportOne(kEvents[1].values, "Europe/Berlin");
    EXPECT_NE(allDay.calendar.text.find("\r\nDTSTART;VALUE=DATE:20240412\r\n"), std::string::npos);
    EXPECT_EQ(allDay.calendar.text.find("VTIMEZONE"), std::string::npos);
}

TEST(TimeZones, KnownZonesAndTheLocalOne)
{
    EXPECT_TRUE(IsKnownTimeZone("Europe/Berlin"));
    EXPECT_TRUE(IsKnownTimeZone("UTC"));
    EXPECT_TRUE(IsKnownTimeZone("Etc/UTC"));
    for (const char* name : {"", "Mars/Olympus", "../../../etc/passwd", "/usr/share/zoneinfo/Europe/Berlin", "CET-1CEST"})
        EXPECT_FALSE(IsKnownTimeZone(name)) << name;

    // TZ belongs to the whole process and is put back at the end for the tests that follow. The
    // value is copied because setenv may make the pointer from getenv stale.
    const std::string saved = std::getenv("TZ") ? std::getenv("TZ") : "";
    struct Case {
        const char* tz;
        std::optional<std::string> zone;
    };
    // A leading colon and the path of the zoneinfo directory are both taken off to get at the
    // name. The last case is a POSIX rule, which describes a zone without naming it, so there is
    // no name to give.
    for (const Case& c : {Case{"America/New_York", "America/New_York"}, Case{":Europe/Berlin", "Europe/Berlin"},
                          Case{"/usr/share/zoneinfo/Asia/Tokyo", "Asia/Tokyo"}, Case{"", "UTC"},
                          Case{"CET-1CEST,M3.5.0,M10.5.0/3", std::nullopt}}) {
        setenv("TZ", c.tz, 1);
        // An EXPECT lets the loop go on after a mismatch and reach the line that restores TZ.
        EXPECT_EQ(LocalTimeZoneName(), c.zone) << c.tz;
    }
    setenv("TZ", saved.c_str(), 1);
}

TEST(CalendarExport, UidsComeFromTheEventAlone)
{
    const EventValues a = {"A", "2024-03-05", "", "", "", "", "", ""};
    const EventValues b = {"B", "2024-03-06", "", "", "", "", "", ""};
    // The event a stands at 0, 2 and 3 with b between, so its copies can be told apart by their
    // rank among equals but not by anything in their values.
    const std::vector<std::string> all = EventUids({listEvent(0, a), listEvent(1, b), listEvent(2, a), listEvent(3, a)});
    ASSERT_EQ(all.size(), 4u);
    // Deleting the events before it leaves an event's UID as it was.
    EXPECT_EQ(EventUids({listEvent(0, b)})[0], all[1]);
    // Identical events are told apart among themselves, in their order.
    EXPECT_NE(all[0], all[2]);
    EXPECT_NE(all[2], all[3]);
    // In this shorter list the second a has index 2 and in the first list it had index 2 as well,
    // but there b stood between the two copies and here before both. The UID must follow from
    // being the second a.
    EXPECT_EQ(EventUids({listEvent(0, b), listEvent(1, a), listEvent(2, a)})[2], all[2]);
    // A changed event is another event; text moved from one field to the next changes it too.
    EXPECT_NE(EventUids({listEvent(0, {"A", "2024-03-05", "", "", "", "", "", "x"})})[0], all[0]);
    // Both events join up to the same text, ab, so a UID made from the bare text would be equal.
    // The borders between the fields have to count.
    EXPECT_NE(EventUids({listEvent(0, {"ab", "", "", "", "", "", "", ""})})[0],
              EventUids({listEvent(0, {"a", "b", "", "", "", "", "", ""})})[0]);
    // The file carries them.
    const std::string text = ExportCalendar({listEvent(0, a), listEvent(1, b)}, "UTC").text;
    EXPECT_NE(text.find("UID:" + all[0] + "\r\n"), std::string::npos);
    EXPECT_NE(text.find("UID:" + all[1] + "\r\n"), std::string::npos);
}

TEST(CalendarExport, EveryValueIsEscapedOrRefused)
{
    struct Case {
        const char* name;
        EventValues values;
        std::optional<std::string> summary;      // as libical reads it back
        std::optional<std::string> description;  // the same
        std::optional<std::string> url;          // as written
        const char* warning;                     // a part of every warning expected, or nullptr
    };
    const std::string date = "2024-06-01";
    // An expected nullopt means that the property is missing from the file, not that it is empty:
    // a title of blanks leads to no SUMMARY at all.
    const Case cases[] = {
        {"a link with CR LF injects no line",
         {"Talk", date, "", "", "", "", "https://example.org/a\r\nX-INJECTED:yes", ""},
         "Talk", std::nullopt, std::nullopt, "the link holds control characters"},
        {"a title with CR LF stays one property on one line",
         {"Talk\r\nX-INJECTED:yes", date, "", "", "", "", "", ""}, "Talk X-INJECTED:yes", std::nullopt, std::nullopt,
         nullptr},
        {"line breaks in a description are escaped",
         {"T", date, "", "", "", "", "", "one\r\ntwo\rthree\nfour; five, six \\ seven"}, "T",
         "one\ntwo\nthree\nfour; five, six \\ seven", std::nullopt, nullptr},
        {"control characters are left out with a warning",
         {"T\x01\x1b[31m", date, "", "", "", "", "", "bell\x07tab\tdel\x7f"}, "T[31m", "belltab\tdel", std::nullopt,
         "holds control characters"},
        {"blanks and tabs at the ends are dropped, as readers drop them",
         {" \t ", date, "", "", "", "", "", "  padded\t "}, std::nullopt, "padded", std::nullopt, nullptr},
        {"bytes that are no UTF-8 become U+FFFD", {"caf\xE9", date, "", "", "", "", "", ""}, "caf\xEF\xBF\xBD",
         std::nullopt, std::nullopt, "no UTF-8"},
        {"blanks and quotes in a link are percent-encoded",
         {"T", date, "", "", "", "", " https://example.org/a b\"c\xC3\xA9 ", ""}, "T", std::nullopt,
         "https://example.org/a%20b%22c%C3%A9", nullptr},
        {"a relative link is no URL", {"T", date, "", "", "", "", "club/team.html", ""}, "T", std::nullopt,
         std::nullopt, "is relative"},
        {"a relative link with ':' in its query is no URL",
         {"T", date, "", "", "", "", "events.html?at=10:30", ""}, "T", std::nullopt, std::nullopt, "is relative"},
        {"mailto is kept", {"T", date, "", "", "", "", "mailto:club@example.org", ""}, "T", std::nullopt,
         "mailto:club@example.org", nullptr},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const OneEvent one = exportOne(c.values);
        ASSERT_TRUE(one.event);
        // Only an occurrence at the start of a line would be a property of its own. The same
        // letters inside a value are fine, as in the title that reads Talk X-INJECTED:yes.
        EXPECT_EQ(one.calendar.text.find("\r\nX-INJECTED"), std::string::npos);
        EXPECT_EQ(icalcomponent_count_properties(one.event, ICAL_X_PROPERTY), 0);
        const char* summary = icalcomponent_get_summary(one.event);
        // libical returns null for a missing property, and null must not reach a std::string, so
        // it is turned into nullopt first.
        EXPECT_EQ(summary ? std::optional<std::string>(summary) : std::nullopt, c.summary);
        const char* description = icalcomponent_get_description(one.event);
        EXPECT_EQ(description ? std::optional<std::string>(description) : std::nullopt, c.description);
        EXPECT_EQ(propertyText(one.event, ICAL_URL_PROPERTY), c.url);
        if (c.warning) {
            EXPECT_FALSE(one.calendar.warnings.empty());
            // Every warning must hold the expected part, so an unrelated extra warning fails the
            // case too.
            for (const std::string& warning : one.calendar.warnings) {
                EXPECT_NE(warning.find(c.warning), std::string::npos) << warning;
                EXPECT_EQ(warning.rfind("m_arrEvents[0]: ", 0), 0u) << warning;
            }
        } else {
            EXPECT_TRUE(one.calendar.warnings.empty()) << joined(one.calendar.warnings);
        }
    }
}

TEST(CalendarExport, LinesAreFoldedAt75OctetsBetweenCharacters)
{
    // Values of every length around the fold, of characters one to four octets long; libical
    // itself folds one of them between CR and LF.
    for (const char* character : {"a", "\xC3\xA9", "\xE2\x82\xAC", "\xF0\x9F\x8E\xB5"}) {
        // The prefix shifts the characters against the fold. After DESCRIPTION: a line has 63 of
        // its 75 octets left; fifteen characters of four octets take 60, and a prefix of 3 fills
        // it exactly, while shorter ones leave a gap that the next character must not be split
        // over.
        for (int prefix = 0; prefix < 4; ++prefix) {
            for (int count = 0; count < 48; ++count) {
                std::string description(prefix, '%');
                for (int i = 0; i < count; ++i)
                    description += character;
                SCOPED_TRACE(description);
                const OneEvent one = exportOne({"T", "2024-06-01", "", "", "", "", "", description}, "UTC");
                const char* back = icalcomponent_get_description(one.event);
                // With no prefix and no characters the description is empty and libical finds no
                // property; null then stands for the empty text.
                EXPECT_EQ(back ? std::string(back) : std::string(), description);
                // Ends the test at the first value that fails, as the loops make 768 values and
                // one fault would tend to fail many.
                if (::testing::Test::HasFailure())
                    return;
            }
        }
    }
}

TEST(InlineMarkup, TheTextThePageShows)
{
    struct Case {
        const char* value;
        // When set, the anchor tags stay in the text; when not, only the words between them do.
        bool linked;
        const char* text;
    };
    // A reference needs its semicolon and the exact case of its name, or it stays as typed.
    // Numbers that are no character, such as 0, a surrogate or one beyond Unicode, become U+FFFD,
    // and 150 becomes an en dash as in HTML. In the last case the closing i also ends the b inside
    // it, so the later closing b matches nothing and stays.
    const Case cases[] = {
        {"<b>live</b> on <STRONG>stage</STRONG>", false, "live on stage"},
        {"<span class=\"x\" data-y='1' hidden>quiet</span>", false, "quiet"},
        {"<a href=\"https://example.org\">site</a>", false, "site"},
        {"<a href=\"https://example.org\">site</a>", true, "<a href=\"https://example.org\">site</a>"},
        {"one<br>two<br/>three<BR />", false, "one\ntwo\nthree\n"},
        {"<b>left open", false, "left open"},
        {"Tom &amp; Jerry &lt;3 &copy; &#169; &#xA9; &eacute;&ndash;&#150;", false, "Tom & Jerry <3 © © © é––"},
        {"&#0; &#xD800; &#99999999;", false, "\xEF\xBF\xBD \xEF\xBF\xBD \xEF\xBF\xBD"},
        // What the page shows as typed stays as typed.
        {"<script>alert(1)</script>", false, "<script>alert(1)</script>"},
        {"1 < 2 && 3 > 2", false, "1 < 2 && 3 > 2"},
        {"&bogus; &amp &Amp;", false, "&bogus; &amp &Amp;"},
        {"</b>closed before it opens", false, "</b>closed before it opens"},
        {"<b>bold</b class=\"x\">", false, "bold</b class=\"x\">"},
        {"<!-- note --> <b", false, "<!-- note --> <b"},
        {"<i><b>both</i> after</b>", false, "both after</b>"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(MarkupAsText(c.value, c.linked), c.text) << c.value;
}

TEST(CalendarExport, TitlesAndDescriptionsAreWrittenAsText)
{
    const OneEvent one = exportOne({"<b>live</b> &amp; loud", "2024-06-01", "", "", "", "", "https://example.org",
                                    "Doors at 7<br>bring <i>ID</i>"});
    // The markup is resolved before the value is written, so the ampersand arrives as a single
    // character, which iCalendar text does not escape.
    EXPECT_STREQ(icalcomponent_get_summary(one.event), "live & loud");
    EXPECT_STREQ(icalcomponent_get_description(one.event), "Doors at 7\nbring ID");
    EXPECT_NE(one.calendar.text.find("SUMMARY:live & loud\r\n"), std::string::npos);
    // A line break in a title is a blank: a summary is one line.
    EXPECT_STREQ(icalcomponent_get_summary(exportOne({"a<br>b", "2024-06-01", "", "", "", "", "", ""}).event), "a b");
}

TEST(CalendarExport, ColoursAreTheirCssNames)
{
    struct Case {
        const char* color;
        std::optional<std::string> written;
        const char* warning;
    };
    // Names are matched in any case and written in lower case, and a hex value counts only if it
    // equals a named colour exactly: #f00 is red, #FF0001 is one step off and is left out. The two
    // warnings keep apart a colour that merely has no name and a text that is no colour.
    const Case cases[] = {
        {"teal", "teal", nullptr},
        {"DarkSlateGray", "darkslategray", nullptr},
        {"#008080", "teal", nullptr},
        {"#f00", "red", nullptr},
        {"", std::nullopt, nullptr},
        {"#FF0001", std::nullopt, "has no CSS colour name"},
        {"transparent", std::nullopt, "has no CSS colour name"},
        {"rgb(1, 2, 3)", std::nullopt, "is no colour the page shows"},
        {"tael", std::nullopt, "is no colour the page shows"},
    };
    for (const Case& c : cases) {
        const OneEvent one = exportOne({"T", "2024-06-01", "", "", "", c.color, "", ""});
        EXPECT_EQ(propertyText(one.event, ICAL_COLOR_PROPERTY), c.written) << c.color;
        if (c.warning) {
            // Exactly one warning is expected, and the index below needs it to exist.
            ASSERT_EQ(one.calendar.warnings.size(), 1u) << c.color;
            EXPECT_NE(one.calendar.warnings[0].find(c.warning), std::string::npos) << one.calendar.warnings[0];
        } else {
            EXPECT_TRUE(one.calendar.warnings.empty()) << c.color << ": " << joined(one.calendar.warnings);
        }
    }
}

TEST(CalendarExport, AnEndBeforeTheStartIsWarnedAboutAndLeftOut)
{
    struct Case {
        EventValues values;
        std::optional<std::string> end;  // DTEND as written
        const char* warning;
    };
    // An end time earlier on the same day drops the end. An end date before the start is replaced
    // by the start date: with 9:00 PM that gives 20240602T210000, and for an all-day event on June
    // 2 the exclusive end 20240603. The case of 1:00 AM two days later shows that date and time
    // are compared together, and an end equal to the start is left out without a warning.
    const Case cases[] = {
        {{"T", "2024-06-02", "7:30 PM", "2024-06-02", "6:00 PM", "", "", ""}, std::nullopt,
         "the end 2024-06-02 6:00 PM lies before the start 2024-06-02 7:30 PM"},
        {{"T", "2024-06-02", "7:30 PM", "2024-06-01", "9:00 PM", "", "", ""}, "20240602T210000",
         "the end date 2024-06-01 lies before the date 2024-06-02"},
        {{"T", "2024-06-02", "", "2024-06-01", "", "", "", ""}, "20240603",
         "the end date 2024-06-01 lies before the date 2024-06-02"},
        {{"T", "2024-06-02", "7:30 PM", "", "late", "", "", ""}, std::nullopt, "the end time 'late' cannot be read"},
        {{"T", "2024-06-02", "7:30 PM", "2024-06-04", "1:00 AM", "", "", ""}, "20240604T010000", nullptr},
        {{"T", "2024-06-02", "7:30 PM", "", "7:30 PM", "", "", ""}, std::nullopt, nullptr},
    };
    for (const Case& c : cases) {
        // Traces by end date and end time, the two values that vary most between the cases.
        SCOPED_TRACE(c.values[3] + " " + c.values[4]);
        const OneEvent one = exportOne(c.values);
        ASSERT_TRUE(one.event) << "the event is written";
        // The event is written in Berlin time, but the TZID is a parameter and so does not appear
        // in the value compared here.
        EXPECT_EQ(propertyText(one.event, ICAL_DTEND_PROPERTY), c.end);
        if (c.warning) {
            ASSERT_EQ(one.calendar.warnings.size(), 1u) << joined(one.calendar.warnings);
            EXPECT_NE(one.calendar.warnings[0].find(c.warning), std::string::npos) << one.calendar.warnings[0];
        } else {
            EXPECT_TRUE(one.calendar.warnings.empty()) << joined(one.calendar.warnings);
        }
    }
}

}  // namespace
