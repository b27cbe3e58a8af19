#include "authoring/EventUidSequence.h"

#include <cstdio>

namespace {

std::uint64_t valuesHash(const EventValues& values)
{
    std::uint64_t hash = 1469598103934665603ull;
    for (const std::string& value : values) {
        for (const char c : value)
            hash = (hash ^ static_cast<unsigned char>(c)) * 1099511628211ull;
        // A separator no value holds, so that moving text from one field to the next counts.
        hash = (hash ^ 0x100) * 1099511628211ull;
    }
    return hash;
}

}  // namespace

std::string EventUidSequence::Next(const EventValues& values)
{
    const std::uint64_t hash = valuesHash(values);
    const int count = ++m_seen[hash];
    char text[48];
    if (count > 1)
        std::snprintf(text, sizeof text, "%016llx-%d@docket", static_cast<unsigned long long>(hash), count);
    else
        std::snprintf(text, sizeof text, "%016llx@docket", static_cast<unsigned long long>(hash));
    return text;
}
