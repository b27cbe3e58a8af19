#pragma once
// The forms of dates and times that the published page shows as the author means them.

#include <optional>
#include <string>
#include <string_view>

struct CalendarDate {
    int year = 0;
    int month = 0;  // 1 to 12
    int day = 0;    // 1 to the month's last day
};

struct ClockTime {
    int hour = 0;  // 0 to 23
    int minute = 0;
};

// "YYYY-MM-DD" naming a day of the calendar: the one form the page places on a day.
std::optional<CalendarDate> ParsePageDate(std::string_view text);
// Whether text is four digits, '-', two digits, '-', two digits, whether or not they name a day.
bool HasPageDateForm(std::string_view text);
// What is wrong with a date that ParsePageDate refuses, to follow its place in a message.
std::string PageDateProblem(std::string_view text);
std::string FormatPageDate(const CalendarDate& date);

// "h:mm AM" / "h:mm PM" (hours 1 to 12, as the sample events hold) or 24-hour "HH:MM".
std::optional<ClockTime> ParsePageTime(std::string_view text);
// The 12-hour form, "12:30 PM", "9:05 AM".
std::string FormatPageTime(const ClockTime& time);

int DaysInMonth(int year, int month);
