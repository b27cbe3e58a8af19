#pragma once
// The UID of each event of a list, made from its eight values alone, so that it stays while the
// event does not change, whatever happens to the events around it; events with the same values
// are told apart by their order among themselves ("...-2@docket" for the second).

#include "authoring/EventSource.h"

#include <cstdint>
#include <string>
#include <unordered_map>

class EventUidSequence {
public:
    // The UID of the next event of the list.
    std::string Next(const EventValues& values);

private:
    // How often each hash of values has come; counted by the hash, so that two events whose values
    // differ and whose hashes meet are told apart as well.
    std::unordered_map<std::uint64_t, int> m_seen;
};
