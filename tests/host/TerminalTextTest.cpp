// Which values show quotes: one with a control character anywhere (C0, DEL, C1), whatever else
// it holds, and one that begins as a quoted value does; nothing else.

#include "host/ExtensionRecord.h"
#include "host/TerminalText.h"

#include <gtest/gtest.h>

#include <sstream>
#include <string>
#include <vector>

namespace {

TEST(TerminalText, NeedsQuoting)
{
    struct Case {
        std::string value;
        bool quoted;
    };
    const Case cases[] = {
        {"", false},
        {"Concert 000001|2024-01-01|7:30 PM|2024-01-01|9:45 PM|#000001|https://ex.org/000001|Doors", false},
        {"$'already quoted'", true},
        {"a $' inside", false},
        {"caf\xC3\xA9 \xE2\x82\xAC 20", false},  // é and €: not controls
        {"no\xC2\xA0" "break space", false},     // U+00A0 begins with 0xC2 too
        {"CSI \xC2\x9B" "2J", true},
        {"a lone lead byte at the end \xC2", false},
        {"tab\tinside", true},
        {"ends with DEL\x7F", true},
        {std::string("nul\0inside", 10), true},
        {" ~\x80\xFF", false},
    };
    for (const Case& c : cases)
        EXPECT_EQ(NeedsQuoting(c.value), c.quoted) << '"' << PrintableText(c.value) << '"';
}

// The events' lines of what show prints for the list, decoded or left where it lies.
std::vector<std::string> shownEvents(const std::vector<CString>& events, ExtensionRecord::Events where)
{
    ExtensionRecord made;
    made.m_values.resize(RecordItems().size());
    for (std::size_t i = 0; i < RecordItems().size(); ++i) {
        if (std::string_view(RecordItems()[i].name) == "m_arrEvents")
            made.m_values[i].list = events;
    }
    const std::vector<BYTE> bytes = made.Encode();
    std::istringstream shown(ExtensionRecord::Decode(bytes, where).Show());
    std::vector<std::string> lines;
    for (std::string line; std::getline(shown, line);) {
        if (line.starts_with("m_arrEvents["))
            lines.push_back(line.substr(line.find("]=") + 2));
    }
    return lines;
}

// Every character up to U+00FF and a few beyond, at the start, in the middle and at the end of
// a value that is ASCII otherwise and of one that holds other characters too.
TEST(TerminalText, ShowQuotesEveryValueWithAControlCharacterAndNoOther)
{
    std::vector<char16_t> units;
    for (char16_t u = 0; u < 0x100; ++u)
        units.push_back(u);
    for (const char16_t u : {char16_t{0x20AC}, char16_t{0xD800}, char16_t{0xFFFD}})  // a lone surrogate among them
        units.push_back(u);
    std::vector<CString> events;
    std::vector<bool> control;
    for (const std::u16string base : {u"plain ascii text here", u"caf\u00E9 \u65E5\u672C ok"}) {
        for (const std::size_t at : {std::size_t{0}, std::size_t{9}, base.size()}) {
            for (const char16_t u : units) {
                std::u16string text = base;
                text.insert(at, 1, u);
                events.emplace_back(text);
                control.push_back(IsControlCharacter(u));
            }
        }
    }
    events.emplace_back(u"$'like a quoted value");
    control.push_back(true);
    events.emplace_back(u"$ and ' apart");
    control.push_back(false);

    for (const auto where : {ExtensionRecord::Events::Decoded, ExtensionRecord::Events::LeftInPlace}) {
        const std::vector<std::string> lines = shownEvents(events, where);
        ASSERT_EQ(lines.size(), events.size());
        for (std::size_t i = 0; i < lines.size(); ++i) {
            EXPECT_EQ(lines[i].starts_with("$'"), control[i]) << "event " << i << ": " << PrintableText(lines[i]);
            EXPECT_FALSE(NeedsQuoting(lines[i]) && !lines[i].starts_with("$'")) << "event " << i;
        }
    }
}

}  // namespace
