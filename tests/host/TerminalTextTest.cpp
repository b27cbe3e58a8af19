// Which values show quotes: a control character anywhere in a value, whatever its place among the
// eight bytes that NeedsQuoting looks at together, and nothing else.

#include "host/TerminalText.h"

#include <gtest/gtest.h>

#include <string>

namespace {

// One byte at a time, as the rule reads.
bool holdsControl(const std::string& value)
{
    for (std::size_t i = 0; i < value.size(); ++i) {
        const auto c = static_cast<unsigned char>(value[i]);
        if (c < 0x20 || c == 0x7F)
            return true;
        if (c == 0xC2 && i + 1 < value.size() && static_cast<unsigned char>(value[i + 1]) >= 0x80 &&
            static_cast<unsigned char>(value[i + 1]) <= 0x9F)
            return true;
    }
    return false;
}

TEST(TerminalText, NeedsQuotingNamedCases)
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
        {"caf\xC3\xA9 \xE2\x82\xAC 20", false},                  // é and €: not controls
        {"no\xC2\xA0" "break space", false},                     // U+00A0 begins with 0xC2 too
        {"1234567\xC2\x9B" "2J", true},                           // CSI across two words
        {"1234567\xC2", false},                                   // a lone lead byte at the end
        {"tab\tinside", true},
        {"ends with DEL\x7F", true},
        {std::string("nul\0inside", 10), true},
        {"\x1F\x20", true},
        {" ~\x7E\x80\xFF", false},
    };
    for (const Case& c : cases)
        EXPECT_EQ(NeedsQuoting(c.value), c.quoted) << '"' << PrintableText(c.value) << '"';
}

// Every byte, and 0xC2 with every byte after it, at every place in values of 1 to 24 bytes.
TEST(TerminalText, NeedsQuotingAgreesWithTheRuleAtEveryPlace)
{
    for (std::size_t length = 1; length <= 24; ++length) {
        for (std::size_t at = 0; at < length; ++at) {
            for (int byte = 0; byte < 256; ++byte) {
                std::string value(length, 'x');
                value[at] = static_cast<char>(byte);
                ASSERT_EQ(NeedsQuoting(value), holdsControl(value)) << "byte " << byte << " at " << at << " of " << length;
                if (at + 1 == length)
                    continue;
                value[at] = '\xC2';
                value[at + 1] = static_cast<char>(byte);
                ASSERT_EQ(NeedsQuoting(value), holdsControl(value)) << "0xC2 " << byte << " at " << at << " of " << length;
            }
        }
    }
}

}  // namespace
