#pragma once
// The lines of an iCalendar file as they are given to libical, checked and set straight first:
// libical reports a broken structure on the standard error and carries on, recurses once per
// nested component (300 000 BEGIN lines overflow the stack), cuts an RDATE of more than 500 values
// silently, drops an RRULE it cannot read, and expands a time zone however often its rule says
// the offset changes.

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

struct CalendarEventLines {
    int line = 0;                          // of its BEGIN:VEVENT
    std::optional<std::string> refusal;    // why the event is left out
    std::size_t textAt = 0;                // its lines in CalendarText::eventText, BEGIN to END
    std::size_t textLength = 0;
};

// The calendar's lines are handed on apart from its events', so that each event can be read on
// its own, with the calendar's time zones, instead of the whole file at once.
struct CalendarText {
    std::string text;                         // the calendar without its VEVENTs: unfolded, one property a line, CR LF
    std::string eventText;                    // the VEVENTs' lines, one after the other
    std::optional<std::string> error;         // why the file is no calendar that can be read
    std::vector<CalendarEventLines> events;   // the VEVENTs of the calendar, in order
    std::vector<std::string> warnings;
};

// Components nest no deeper than this (calendar, event, alarm are three).
constexpr int kMaxCalendarNesting = 10;

CalendarText PrepareCalendarText(std::string_view file);
