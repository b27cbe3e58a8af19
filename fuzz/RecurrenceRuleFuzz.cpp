// An RRULE of any text on an event of every kind of start: the import either refuses the rule
// with a warning or expands it within the window, in bounded time (the fuzzer's per-input time
// limit fails a run that takes longer), and never gives more instances than a file may.

#include "authoring/CalendarImport.h"
#include "authoring/RecurrenceRuleText.h"
#include "fuzz/FuzzInput.h"
#include "fuzz/LibicalRuns.h"

#include <array>
#include <string>

extern "C" int LLVMFuzzerInitialize(int*, char***)
{
    fuzz::LoadLibicalZones();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    if (size < 2)
        return 0;
    // A start floating, in UTC, in a zone, or a date; a window of a month, a year or thirty years.
    static constexpr std::array<const char*, 4> kStarts = {
        "DTSTART:20240131T093000", "DTSTART:20240229T233000Z", "DTSTART;TZID=Europe/Berlin:20240331T023000",
        "DTSTART;VALUE=DATE:20240101"};
    static constexpr std::array<ImportWindow, 3> kWindows = {
        ImportWindow{{2024, 2, 1}, {2024, 2, 29}}, ImportWindow{{2024, 1, 1}, {2024, 12, 31}},
        ImportWindow{{2020, 1, 1}, {2049, 12, 31}}};
    const std::string start = kStarts[data[0] % kStarts.size()];
    const ImportWindow window = kWindows[data[1] % kWindows.size()];
    std::string rule(reinterpret_cast<const char*>(data + 2), size - 2);
    // One line of rule text: a line break would start another property.
    for (char& c : rule) {
        if (c == '\r' || c == '\n' || c == '\0')
            c = ' ';
    }
    const std::string text = "BEGIN:VCALENDAR\r\nVERSION:2.0\r\nPRODID:-//fuzz//EN\r\nBEGIN:VEVENT\r\nUID:f\r\n"
                             "DTSTAMP:20240101T000000Z\r\n" + start + "\r\nRRULE:" + rule +
                             "\r\nSUMMARY:Fuzz\r\nEND:VEVENT\r\nEND:VCALENDAR\r\n";
    const CalendarImport imported = ImportCalendar(text, window);
    if (imported.error)
        fuzz::Fail("a calendar of one event was refused whole");
    if (imported.events.size() > kMaxImportedInstances)
        fuzz::Fail("more instances than a file may give");
    const bool readable = !RecurrenceRuleProblem(rule) || RepairedRecurrenceRule(rule);
    if (!readable && (!imported.events.empty() || imported.warnings.empty()))
        fuzz::Fail("a rule that cannot be read was expanded, or refused without a warning");
    for (const EventValues& event : imported.events) {
        const auto date = ParsePageDate(event[1]);
        if (!date)
            fuzz::Fail("an instance whose date the page cannot read");
        if (!event[2].empty() && !ParsePageTime(event[2]))
            fuzz::Fail("a start time in another form");
    }
    fuzz::FreeLibicalTexts();
    return 0;
}
