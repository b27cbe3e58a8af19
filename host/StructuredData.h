#pragma once
// The events of a page as schema.org Event items in JSON-LD, for search engines: name, start and
// end with their times, link, description as text (as the page shows its formatting), and a place when the author names one.

#include "authoring/EventSource.h"

#include <optional>
#include <string>

class CStructuredData {
public:
    // location: the place that every event of the page is at (a name or an address), or none.
    explicit CStructuredData(std::optional<std::string> location = std::nullopt) : m_location(std::move(location)) {}

    // Adds an event as the page shows it; one without a title or a readable date is no Event
    // item and is left out.
    void Add(const EventValues& event);
    std::size_t Count() const { return m_count; }
    // A script block of type application/ld+json holding an array of the items, or an empty text
    // when there are none.
    std::string ScriptBlock() const;

private:
    std::optional<std::string> m_location;
    std::string m_items;
    std::size_t m_count = 0;
};
