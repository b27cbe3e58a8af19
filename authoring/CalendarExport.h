#pragma once
// An event list's events as an iCalendar file (RFC 5545, written with libical) that calendar
// programs can subscribe to. Dates and times are written as the page shows them: floating local
// times, all-day events as dates.

#include "authoring/EventSource.h"

#include <string>
#include <vector>

struct CalendarExport {
    std::string text;
    int written = 0;
    std::vector<std::string> warnings;  // events left out, with the reason and their place
};

CalendarExport ExportCalendar(const std::vector<SourcedEvent>& events);
