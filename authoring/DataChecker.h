#pragma once
// The data checker: every event that the published page will not show as the author meant it,
// each finding naming where it is, for one event list.

#include "authoring/EventSource.h"
#include "authoring/SourceSettings.h"

#include <string>
#include <string_view>
#include <vector>

struct Finding {
    Place place;
    std::string field;  // the event field it concerns ("title", "date", ...), empty for the source
    std::string value;  // the value as read, at most its first 60 characters and "…" after them
    std::string message;
};

// How the finding for a source that cannot be read begins.
inline constexpr std::string_view kUnreadableSourceFinding = "the source cannot be read";

// Reads the source as publishing reads it, then checks what it read.
std::vector<Finding> CheckEventList(const SourceSettings& settings);

// The checks on events already read (settings give the site structure for relative links).
std::vector<Finding> CheckReading(const SourceReading& reading, const SourceSettings& settings);

// The contrast of the style's own colours: the text on both row colours and the badge text on the
// default badge colour, as findings of the source.
std::vector<Finding> CheckStyle(const PageStyle& style);

// One line: "PLACE: MESSAGE".
std::string FormatFinding(const Finding& finding);

// A record whose values name columns rather than hold an event (and whose date is no date).
bool LooksLikeHeader(const EventValues& values);

// Link schemes the page keeps; every other scheme loses its link.
bool IsKeptLink(const std::string& url);
