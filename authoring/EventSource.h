#pragma once
// Reading an event list's events from its source, with the same readers that publishing uses,
// keeping where each event came from: the CSV line, the Access or MySQL row, the list or JSON
// index.

#include "authoring/SourceSettings.h"

#include <array>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

enum class PlaceKind { Source, Line, Row, ListIndex, JsonIndex };

struct Place {
    PlaceKind kind = PlaceKind::Source;
    int number = 0;  // line and row count from 1, list and JSON indexes from 0
};

// "line 3", "row 2", "m_arrEvents[0]", "index 4", or "source".
std::string DescribePlace(const Place& place);
// "line", "row", "event", "index" or "source", for tools.
const char* PlaceKindName(PlaceKind kind);

// title, date, starttime, enddate, endtime, color, url, description.
using EventValues = std::array<std::string, 8>;

struct SourcedEvent {
    Place place;
    EventValues values;
    int fieldCount = 8;                    // fields the record or row held
    std::vector<std::string> missingKeys;  // JSON objects: the keys the page reads that it lacks
    bool notAnObject = false;              // JSON: the array item is no object
};

struct SourceReading {
    std::vector<SourcedEvent> events;
    std::optional<std::string> error;  // why the source cannot be read
    // CSV sources: the separator in use and the lines as read, for the separator and header checks.
    std::string separator;
    std::vector<std::string> lines;
    std::vector<std::string> missingColumns;  // MySQL: columns the page reads that the table lacks
};

// What a reading hands on as it goes: for a CSV source each line as read (for a local file before
// the event it holds), and every event. Neither is valid beyond the call.
class EventSink {
public:
    virtual ~EventSink() = default;
    virtual void Line(std::u16string_view line) { (void)line; }
    virtual void Event(const SourcedEvent& event) = 0;
};

SourceReading ReadSourceEvents(const SourceSettings& settings);
// Reads as ReadSourceEvents does, but hands every event to sink as it is read: the reading it
// returns holds no events and no lines, so a long source costs no memory.
SourceReading StreamSourceEvents(const SourceSettings& settings, EventSink& sink);

// The separator a CSV source is split with: the first character of the setting, or else ',' for a
// local file and ';' for an online one (as the server-side loader has it); empty for other sources.
std::string CsvSeparator(const SourceSettings& settings);

// The events of a local file given to an import: a CSV file read as the local CSV source reads
// it (with separator), or a JSON file of the online form.
SourceReading ReadCsvFileEvents(const std::string& path, const std::string& separator);
SourceReading ReadJsonEvents(const std::string& text);

// The local file path as publishing reads it: relative names belong to the project's folder.
std::string LocalFilePath(const SourceSettings& settings);
