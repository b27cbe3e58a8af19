#pragma once
// libical keeps the texts it hands out in a ring of buffers, and each time zone it has loaded, for
// the whole process. A target that calls it loads the zones once and empties the ring after each
// input, so that a run frees what it allocates: otherwise libFuzzer takes every run for a possible
// leak and scans the whole heap after it, which took seven tenths of the calendar targets' time.

#include <libical/ical.h>

#include <cstddef>

namespace fuzz {

// For LLVMFuzzerInitialize.
inline void LoadLibicalZones()
{
    icalarray* zones = icaltimezone_get_builtin_timezones();
    for (std::size_t i = 0; zones && i < zones->num_elements; ++i)
        icaltimezone_get_component(static_cast<icaltimezone*>(icalarray_element_at(zones, i)));
}

// At the end of each input.
inline void FreeLibicalTexts()
{
    icalmemory_free_ring();
}

}  // namespace fuzz
