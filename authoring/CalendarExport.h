#pragma once
// An event list's events as an iCalendar file (RFC 5545, written with libical) that calendar
// programs can subscribe to. Dates and times are written as the page shows them: floating local
// times, all-day events as dates.

#include "authoring/EventSource.h"

#include <functional>
#include <string>
#include <string_view>
#include <vector>

struct CalendarExport {
    std::string text;
    int written = 0;
    std::vector<std::string> warnings;  // events left out, with the reason and their place
};

CalendarExport ExportCalendar(const std::vector<SourcedEvent>& events);
// The same calendar handed to write in pieces as it is made, an event at a time, so that a long
// list is never held whole, neither as libical's components nor as text; the result's text stays
// empty. The pieces, put together, are the text that the form above gives.
CalendarExport ExportCalendar(const std::vector<SourcedEvent>& events, const std::function<void(std::string_view)>& write);
