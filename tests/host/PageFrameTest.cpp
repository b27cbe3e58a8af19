// The page frame's pieces on their own: the events' structured data and its escaping, which
// events count as past for --upcoming, and the language tags publish takes.

#include "host/JsonText.h"
#include "host/PageFrame.h"
#include "host/PublishedEvents.h"
#include "host/StructuredData.h"

#include <gtest/gtest.h>

namespace {

EventValues event(std::string title, std::string date, std::string start = "", std::string endDate = "",
                  std::string endTime = "", std::string url = "", std::string description = "")
{
    return {std::move(title), std::move(date), std::move(start), std::move(endDate), std::move(endTime), "",
            std::move(url), std::move(description)};
}

}  // namespace

TEST(JsonText, KeepsTheValueAndCannotCloseTheScriptBlock)
{
    const struct {
        std::string text;
        std::string json;
    } cases[] = {
        {"plain", "\"plain\""},
        {"</script><script>alert(1)</script>", "\"\\u003c/script\\u003e\\u003cscript\\u003ealert(1)\\u003c/script\\u003e\""},
        {"<!-- x", "\"\\u003c!-- x\""},
        {"a & b", "\"a \\u0026 b\""},
        {"quote \" back \\ slash", "\"quote \\\" back \\\\ slash\""},
        {"line\r\nbreak\ttab\x01", "\"line\\r\\nbreak\\ttab\\u0001\""},
        {"sep\xE2\x80\xA8par\xE2\x80\xA9", "\"sep\\u2028par\\u2029\""},
        {"Z\xC3\xBCrich", "\"Z\xC3\xBCrich\""},
        // Bytes that are no UTF-8 become U+FFFD; DEL and the C1 controls are escaped.
        {"caf\xE9 \x7F \xC2\x9B", "\"caf\xEF\xBF\xBD \\u007f \\u009b\""},
    };
    for (const auto& c : cases)
        EXPECT_EQ(JsonScriptString(c.text), c.json) << c.text;
    // Outside a script block the markup characters stay as they are; the rest is the same.
    std::string document;
    AppendJsonString(document, "<a & b>\xE2\x80\xA8\x01");
    EXPECT_EQ(document, "\"<a & b>\\u2028\\u0001\"");
}

TEST(StructuredData, WritesAnEventItemWithTheFieldsTheEventHas)
{
    const struct {
        EventValues event;
        std::string item;  // empty: left out
    } cases[] = {
        {event("Fair", "2030-05-01", "9:00 AM", "2030-05-02", "5:30 PM", "https://example.org/fair", "Come <b>early</b>"),
         R"({"@context":"https://schema.org","@type":"Event","name":"Fair","startDate":"2030-05-01T09:00","endDate":"2030-05-02T17:30","url":"https://example.org/fair","description":"Come early"})"},
        // A day without times; an end time alone ends on the start day; 24-hour times.
        {event("Day", "2030-05-01"),
         R"({"@context":"https://schema.org","@type":"Event","name":"Day","startDate":"2030-05-01"})"},
        {event("Talk", "2030-05-01", "14:00", "", "15:15"),
         R"({"@context":"https://schema.org","@type":"Event","name":"Talk","startDate":"2030-05-01T14:00","endDate":"2030-05-01T15:15"})"},
        // An end date before the start (as the module's second sample has it) ends on the start day.
        {event("Back", "2030-05-12", "2:30 PM", "2030-05-01", "4:00 PM"),
         R"({"@context":"https://schema.org","@type":"Event","name":"Back","startDate":"2030-05-12T14:30","endDate":"2030-05-12T16:00"})"},
        // A time in another form is no time; a link the page drops or that is no page is no url.
        {event("Odd", "2030-05-01", "noon", "", "", "javascript:alert(1)"),
         R"({"@context":"https://schema.org","@type":"Event","name":"Odd","startDate":"2030-05-01"})"},
        {event("Mail", "2030-05-01", "", "", "", "mailto:a@b.org"),
         R"({"@context":"https://schema.org","@type":"Event","name":"Mail","startDate":"2030-05-01"})"},
        {event("Rel", "2030-05-01", "", "", "", "events/rel.html"),
         R"({"@context":"https://schema.org","@type":"Event","name":"Rel","startDate":"2030-05-01","url":"events/rel.html"})"},
        {event("No date", "May 1st"), ""},
        {event("  ", "2030-05-01"), ""},
    };
    for (const auto& c : cases) {
        CStructuredData data;
        data.Add(c.event);
        if (c.item.empty()) {
            EXPECT_EQ(data.ScriptBlock(), "") << c.event[0];
            continue;
        }
        EXPECT_EQ(data.ScriptBlock(), "<script type=\"application/ld+json\">\r\n[\r\n" + c.item + "\r\n]\r\n</script>\r\n")
            << c.event[0];
    }
}

TEST(StructuredData, GivesEveryEventThePlaceTheAuthorNamed)
{
    CStructuredData data(std::string("Town Hall, 1 Main St <b>"));
    data.Add(event("A", "2030-01-01"));
    data.Add(event("B", "2030-01-02"));
    EXPECT_EQ(data.Count(), 2u);
    const std::string block = data.ScriptBlock();
    const std::string place = R"("location":{"@type":"Place","name":"Town Hall, 1 Main St \u003cb\u003e","address":"Town Hall, 1 Main St \u003cb\u003e"})";
    EXPECT_NE(block.find(R"("name":"A","startDate":"2030-01-01",)" + place + "},\r\n"), std::string::npos) << block;
    EXPECT_NE(block.find(R"("name":"B","startDate":"2030-01-02",)" + place + "}\r\n]"), std::string::npos) << block;
}

TEST(EndedBefore, AnEventEndsOnItsEndDateOrElseOnItsDate)
{
    const CalendarDate today{2026, 12, 31};
    const struct {
        EventValues event;
        bool ended;
    } cases[] = {
        {event("yesterday", "2026-12-30"), true},
        {event("today", "2026-12-31", "8:00 AM", "", "9:00 AM"), false},
        {event("tomorrow", "2027-01-01"), false},
        {event("still on", "2026-12-01", "", "2027-01-05"), false},
        {event("ended", "2026-12-01", "", "2026-12-30"), true},
        {event("ends today", "2026-12-01", "", "2026-12-31"), false},
        // An end before the start, or one in another form, counts as no end.
        {event("end before start", "2027-01-02", "", "2026-01-01"), false},
        {event("end unreadable", "2026-12-01", "", "soon"), true},
        // A date the page cannot read shows as typed: never taken for past.
        {event("no date", "someday"), false},
        {event("empty", ""), false},
    };
    for (const auto& c : cases)
        EXPECT_EQ(EndedBefore(c.event, today), c.ended) << c.event[0];
}

TEST(IsLanguageTag, TakesTagsOfTheFormTheLangAttributeHolds)
{
    for (const char* tag : {"en", "de", "de-CH", "pt-BR", "zh-Hant-TW", "es-419", "sgn-CH-DE"})
        EXPECT_TRUE(IsLanguageTag(tag)) << tag;
    for (const char* tag : {"", "e", "en-", "-en", "en--GB", "en_GB", "en\"x", "1en", "en GB", "toolongtag"})
        EXPECT_FALSE(IsLanguageTag(tag)) << tag;
}
