// The date and time forms the page shows as meant, and the CSS colours the badge takes.

#include "output/CssColors.h"
#include "authoring/EventForms.h"

#include <gtest/gtest.h>

namespace {

// The form is strict: four, two and two digits with nothing after them, so a single-digit month or
// a trailing blank fails. The day must exist too: 1900 was no leap year, 2000 was.
TEST(PageDate, AcceptsOnlyRealDaysInTheIsoForm)
{
    const struct {
        const char* text;
        bool readable;
    } cases[] = {
        {"2024-02-29", true},  {"2023-02-29", false}, {"2023-02-30", false}, {"2024-12-31", true},
        {"2024-13-01", false}, {"2024-00-10", false}, {"2024-1-05", false},  {"05/01/2024", false},
        {"2024-05-01 ", false}, {"", false},          {"1900-02-29", false}, {"2000-02-29", true},
    };
    for (const auto& c : cases)
        EXPECT_EQ(ParsePageDate(c.text).has_value(), c.readable) << c.text;
}

// Digits in the right places but an impossible day give the calendar message. Anything else gets
// the message about the form, as '2024-02-3x' does for its last character.
TEST(PageDate, SaysWhetherTheFormOrTheDayIsWrong)
{
    const struct {
        const char* text;
        const char* problem;
    } cases[] = {
        {"2024-02-30", "2024-02-30 is no day of the calendar"},
        {"2023-02-29", "2023-02-29 is no day of the calendar"},
        {"2024-13-01", "2024-13-01 is no day of the calendar"},
        {"2024-00-00", "2024-00-00 is no day of the calendar"},
        {"05/01/2024", "the browser cannot read the date '05/01/2024'; write it as YYYY-MM-DD"},
        {"2024-1-05", "the browser cannot read the date '2024-1-05'; write it as YYYY-MM-DD"},
        {"2024-02-3x", "the browser cannot read the date '2024-02-3x'; write it as YYYY-MM-DD"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(PageDateProblem(c.text), c.problem) << c.text;
}

// With AM or PM the hour runs from 1 to 12, so '13:00 PM' and '0:30 AM' are refused; 12 AM is hour
// 0 and 12 PM stays 12. Minutes need two digits below 60.
TEST(PageTime, ReadsTwelveAndTwentyFourHourForms)
{
    const struct {
        const char* text;
        int hour;  // -1: not a page time
        int minute;
    } cases[] = {
        {"12:30 PM", 12, 30}, {"12:05 AM", 0, 5}, {"9:00 am", 9, 0}, {"7:15PM", 19, 15}, {"23:59", 23, 59},
        {"07:00", 7, 0},      {"13:00 PM", -1, 0}, {"0:30 AM", -1, 0}, {"24:00", -1, 0}, {"7pm", -1, 0},
        {"19h", -1, 0},       {"7:5 PM", -1, 0},  {"7:60", -1, 0},   {"", -1, 0},
    };
    for (const auto& c : cases) {
        const auto time = ParsePageTime(c.text);
        // An hour of -1 makes the right side false, so this one check covers both accepted and
        // refused texts.
        ASSERT_EQ(time.has_value(), c.hour >= 0) << c.text;
        if (time) {
            EXPECT_EQ(time->hour, c.hour) << c.text;
            EXPECT_EQ(time->minute, c.minute) << c.text;
        }
    }
}

// Hours 0 and 12 are both written as 12. Minutes are padded to two digits, hours are not.
TEST(PageTime, WritesTheSampleEventsForm)
{
    EXPECT_EQ(FormatPageTime({0, 0}), "12:00 AM");
    EXPECT_EQ(FormatPageTime({12, 30}), "12:30 PM");
    EXPECT_EQ(FormatPageTime({14, 0}), "2:00 PM");
    EXPECT_EQ(FormatPageTime({9, 5}), "9:05 AM");
}

// Only three or six hexadecimal digits after '#' count, and names match in any case.
TEST(CssColor, TellsColoursFromOtherText)
{
    for (const char* colour : {"#FF0000", "#f00", "red", "RebeccaPurple", "transparent"})
        EXPECT_TRUE(IsCssColor(colour)) << colour;
    // The page keeps the badge's style to hexadecimal colours and names.
    for (const char* text : {"#FF000", "#FF00", "#FF000080", "FF0000", "reddish", "#GG0000", "red;", "rgb(255, 0, 0)",
                             "url(x)", "red blue"})
        EXPECT_FALSE(IsCssColor(text)) << text;
    // The name gives upper-case digits, while the way back accepts lower case and gives a
    // lower-case name. A colour without a name gives no value.
    EXPECT_EQ(CssNamedColorHex("Turquoise"), "#40E0D0");
    EXPECT_EQ(CssColorName("#40e0d0"), "turquoise");
    EXPECT_FALSE(CssColorName("#123456"));
}

}  // namespace
