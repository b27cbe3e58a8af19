/*
 * Builds the whole calendar in memory: the writer passes body text and warnings to callbacks, and
 * the frame it returns at the end is put around the body.
 */
#include "authoring/CalendarExport.h"

#include "authoring/CalendarWriter.h"
#include "authoring/EventUidSequence.h"

CalendarExport ExportCalendar(const std::vector<SourcedEvent>& events, const std::string& timeZone)
{
    CalendarExport result;
    std::string body;
    // The callbacks hold references to body and result, so both are declared before the writer.
    CalendarWriter writer(
        timeZone, [&body](const std::string_view text) { body.append(text); },
        [&result](const std::string& warning) { result.warnings.push_back(warning); });
    for (const SourcedEvent& event : events)
        writer.Add(event);
    CalendarWriter::Frame frame = writer.Finish();

    result.text.reserve(frame.head.size() + body.size() + frame.tail.size());
    result.text.append(frame.head).append(body).append(frame.tail);
    result.written = writer.Written();
    return result;
}

std::vector<std::string> EventUids(const std::vector<SourcedEvent>& events)
{
    std::vector<std::string> uids;
    uids.reserve(events.size());
    EventUidSequence sequence;
    // One sequence runs through the whole list, since repeats are numbered by order.
    for (const SourcedEvent& event : events)
        uids.push_back(sequence.Next(event.values));
    return uids;
}
