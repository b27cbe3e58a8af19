/*
 * Converts between the text of dates and times and their numbers. A parser answers unreadable text
 * with nullopt and does not throw. Both parsers take their numbers through one strict digit
 * helper, so a sign, a space or a one-digit month is refused. The formatters do not check their
 * input.
 */
#include "authoring/EventForms.h"

#include <charconv>
#include <cstdio>

namespace {

// A run of exactly `count` digits at text[at].
std::optional<int> digits(std::string_view text, std::size_t at, std::size_t count)
{
    // Refuses text that is too short before the loop indexes it.
    if (text.size() < at + count)
        return std::nullopt;
    int value = 0;
    for (std::size_t i = at; i < at + count; ++i) {
        if (text[i] < '0' || text[i] > '9')
            return std::nullopt;
        value = value * 10 + (text[i] - '0');
    }
    return value;
}

bool isLeapYear(int year)
{
    // 2024 and 2000 are leap years; 1900 is not, since 100 divides it and 400 does not.
    return (year % 4 == 0 && year % 100 != 0) || year % 400 == 0;
}

}  // namespace

int DaysInMonth(int year, int month)
{
    static constexpr int kDays[] = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
    // The 0 makes ParsePageDate refuse month 13 without a month check of its own: no day from 1 up
    // fits.
    if (month < 1 || month > 12)
        return 0;
    return month == 2 && isLeapYear(year) ? 29 : kDays[month - 1];
}

std::optional<CalendarDate> ParsePageDate(std::string_view text)
{
    if (text.size() != 10 || text[4] != '-' || text[7] != '-')
        return std::nullopt;
    const auto year = digits(text, 0, 4);
    const auto month = digits(text, 5, 2);
    const auto day = digits(text, 8, 2);
    if (!year || !month || !day || *day < 1 || *day > DaysInMonth(*year, *month))
        return std::nullopt;
    return CalendarDate{*year, *month, *day};
}

bool HasPageDateForm(std::string_view text)
{
    return text.size() == 10 && text[4] == '-' && text[7] == '-' && digits(text, 0, 4) && digits(text, 5, 2) &&
           digits(text, 8, 2);
}

std::string PageDateProblem(std::string_view text)
{
    // A month 13 or a 30 February is in the form already: saying which form to use would not help.
    if (HasPageDateForm(text))
        return std::string(text) + " is no day of the calendar";
    return "the browser cannot read the date '" + std::string(text) + "'; write it as YYYY-MM-DD";
}

std::string FormatPageDate(const CalendarDate& date)
{
    char text[16];
    std::snprintf(text, sizeof text, "%04d-%02d-%02d", date.year, date.month, date.day);
    return text;
}

std::optional<ClockTime> ParsePageTime(std::string_view text)
{
    const std::size_t colon = text.find(':');
    if (colon == std::string_view::npos || colon == 0 || colon > 2)
        return std::nullopt;
    const auto hour = digits(text, 0, colon);
    const auto minute = digits(text, colon + 1, 2);
    if (!hour || !minute || *minute > 59)
        return std::nullopt;
    // Cannot pass the end: the two minute digits after the colon have just been found.
    std::string_view rest = text.substr(colon + 3);
    if (rest.empty())
        return *hour <= 23 ? std::optional(ClockTime{*hour, *minute}) : std::nullopt;

    if (rest.front() == ' ')
        rest.remove_prefix(1);
    if (rest.size() != 2 || (rest[1] != 'M' && rest[1] != 'm') || *hour < 1 || *hour > 12)
        return std::nullopt;
    const char half = rest[0];
    // The remainder turns 12 into 0: "12:30 AM" is hour 0, "12:30 PM" is 0 + 12 = 12 and "1:05 PM"
    // is 13.
    if (half == 'A' || half == 'a')
        return ClockTime{*hour % 12, *minute};
    if (half == 'P' || half == 'p')
        return ClockTime{*hour % 12 + 12, *minute};
    return std::nullopt;
}

std::string FormatPageTime(const ClockTime& time)
{
    // Hours 0 and 12 both show as 12, hour 13 as 1.
    const int hour = time.hour % 12 == 0 ? 12 : time.hour % 12;
    char text[16];
    std::snprintf(text, sizeof text, "%d:%02d %s", hour, time.minute, time.hour < 12 ? "AM" : "PM");
    return text;
}
