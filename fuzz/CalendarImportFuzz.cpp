// The calendar import over any text: libical reads it or refuses, and every event that comes out
// is a whole record of the internal list with a date the page reads and times of the page's form.

#include "authoring/CalendarImport.h"
#include "fuzz/FuzzInput.h"

#include <libical/ical.h>

#include <algorithm>
#include <string>

// libical keeps the texts it hands out in a ring of buffers and each time zone it has loaded, for
// the whole process. The zones are loaded once here, and the ring is emptied after each input, so
// that a run frees what it allocates: otherwise libFuzzer takes every run for a possible leak and
// scans the whole heap after it, which took seven tenths of the time.
extern "C" int LLVMFuzzerInitialize(int*, char***)
{
    icalarray* zones = icaltimezone_get_builtin_timezones();
    for (std::size_t i = 0; zones && i < zones->num_elements; ++i)
        icaltimezone_get_component(static_cast<icaltimezone*>(icalarray_element_at(zones, i)));
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    const std::string text(reinterpret_cast<const char*>(data), size);
    const CalendarImport imported = ImportCalendar(text.c_str(), {{2024, 1, 1}, {2024, 3, 31}});
    for (const EventValues& event : imported.events) {
        if (!ParsePageDate(event[1]))
            fuzz::Fail("an event whose date the page cannot read");
        if (!event[2].empty() && !ParsePageTime(event[2]))
            fuzz::Fail("a start time in another form");
        if (!event[4].empty() && !ParsePageTime(event[4]))
            fuzz::Fail("an end time in another form");
        const std::string record = ToListRecord(event);
        if (std::count(record.begin(), record.end(), '|') != 7)
            fuzz::Fail("a record of other than eight fields");
        if (record.find_first_of("\r\n") != std::string::npos)
            fuzz::Fail("a line break inside a record");
    }
    icalmemory_free_ring();
    return 0;
}
