#pragma once
// An iCalendar file written as its events come, for a list too long to hold whole: each event's
// folded lines go to a sink as soon as it is made and are not kept. The calendar's own lines, with
// the zone's definition that is known only once every event is in, come at the end, to be put
// before and after the events' lines. What is written is what ExportCalendar hands back.

#include "authoring/EventSource.h"
#include "authoring/EventUidSequence.h"

#include <libical/ical.h>

#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

class CalendarWriter {
public:
    using TextSink = std::function<void(std::string_view text)>;
    // Events left out and values written otherwise than typed, with the reason and their place.
    using WarningSink = std::function<void(const std::string& warning)>;

    // timeZone as ExportCalendar takes it; eventText is handed each event's lines in order, and
    // warning each warning, in the order of the events, as it arises.
    CalendarWriter(const std::string& timeZone, TextSink eventText, WarningSink warning);
    ~CalendarWriter();
    CalendarWriter(const CalendarWriter&) = delete;
    CalendarWriter& operator=(const CalendarWriter&) = delete;

    // Writes the event, or leaves it out with a warning.
    void Add(const SourcedEvent& event);

    // The calendar's lines before the events (its properties and the zone's definition) and after
    // them. Once, after the last Add.
    struct Frame {
        std::string head;
        std::string tail;
    };
    Frame Finish();

    int Written() const { return m_written; }

    // How the page's times are written (a named zone, UTC or floating); the writer's own.
    class Zone;

private:
    std::unique_ptr<Zone> m_zone;
    TextSink m_eventText;
    icaltimetype m_stamp;
    EventUidSequence m_uids;
    WarningSink m_warning;
    int m_written = 0;
};
