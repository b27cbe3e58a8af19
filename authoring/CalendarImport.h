#pragma once
// Events of an iCalendar file (RFC 5545, read with libical) as event records: recurring events
// expanded within a window of days, all-day events without times, times in the event's own time
// zone, RFC 7986 colours as #RRGGBB.

#include "authoring/EventForms.h"
#include "authoring/EventSource.h"

#include <optional>
#include <string>
#include <vector>

struct ImportWindow {
    CalendarDate from;  // first day, inclusive
    CalendarDate to;    // last day, inclusive
};

struct CalendarImportOptions {
    bool includePrivate = false;  // CLASS:PRIVATE and CLASS:CONFIDENTIAL events too
};

struct CalendarImport {
    std::vector<EventValues> events;  // in the order of their start
    std::vector<std::string> warnings;
    std::optional<std::string> error;  // the file is no calendar
};

// The instances of a whole file are cut at this many; a page shows a few thousand rows well.
constexpr std::size_t kMaxImportedInstances = 10000;

// Of each UID the version with the highest SEQUENCE is read. Cancelled events and instances are
// left out, and so are private ones unless options say otherwise; the warnings say how many.
CalendarImport ImportCalendar(const std::string& text, const ImportWindow& window,
                              const CalendarImportOptions& options = {});

// An event as a record of the internal list: the eight values joined by '|'. A '|' inside a
// value would end its field, so it becomes U+00A6 (a broken bar); line breaks become blanks,
// since a record is one line, and other control characters but the tab are dropped (a NUL would
// end the record). warning, when not null, learns of each such change.
std::string ToListRecord(const EventValues& values, std::string* warning = nullptr);

// Today and the same day twelve months on, in the local time zone.
ImportWindow DefaultImportWindow();
