#pragma once
// An event list's events as an iCalendar file (RFC 5545, written with libical) that calendar
// programs can subscribe to. Times are the page's times in one zone, written with its TZID and
// VTIMEZONE; all-day events are dates. Titles and descriptions are the text the page shows.

#include "authoring/EventSource.h"

#include <string>
#include <vector>

struct CalendarExport {
    std::string text;
    int written = 0;
    // Events left out and values written otherwise than typed, with the reason and their place.
    std::vector<std::string> warnings;
};

// timeZone names the zone the page's times are in: a zone IsKnownTimeZone accepts, written as
// TZID with its VTIMEZONE (UTC with 'Z'); empty writes floating times.
CalendarExport ExportCalendar(const std::vector<SourcedEvent>& events, const std::string& timeZone);

// The UID of each event: made from its eight values alone, so it stays while the event does not
// change, whatever happens to the events around it; events with the same values are told apart
// by their order among themselves ("...-2@docket" for the second).
std::vector<std::string> EventUids(const std::vector<SourcedEvent>& events);
