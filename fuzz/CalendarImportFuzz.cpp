// The calendar import over any text: libical reads it or refuses, and every event that comes out
// is a whole record of the internal list with a date the page reads and times of the page's form.

#include "authoring/CalendarImport.h"
#include "fuzz/FuzzInput.h"
#include "fuzz/LibicalRuns.h"

#include <algorithm>
#include <string>

extern "C" int LLVMFuzzerInitialize(int*, char***)
{
    fuzz::LoadLibicalZones();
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
    fuzz::FreeLibicalTexts();
    return 0;
}
