#pragma once
// The events of an object as the published page shows them, for the sources read while the page
// is made (the internal list, a local CSV file, an Access table): each handed on for the page's
// structured data, and with an upcoming day only those that have not ended before it.

#include "authoring/EventForms.h"
#include "authoring/EventSource.h"
#include "host/ExtensionRecord.h"
#include "host/Project.h"

#include <filesystem>
#include <functional>
#include <memory>
#include <span>
#include <optional>
#include <string>
#include <vector>

// Whether an event ended before day: it ends on its end date, or on its date when it has no
// readable end date (or one before its date). An event whose date cannot be read never counts
// as ended: the page shows it as typed.
bool EndedBefore(const EventValues& event, const CalendarDate& day);

// The local date of today.
CalendarDate Today();

// A file that lives as long as its owner.
class CTemporaryFile {
public:
    explicit CTemporaryFile(std::filesystem::path path) : m_path(std::move(path)) {}
    CTemporaryFile(const CTemporaryFile&) = delete;
    CTemporaryFile& operator=(const CTemporaryFile&) = delete;
    ~CTemporaryFile();
    const std::filesystem::path& Path() const { return m_path; }

private:
    std::filesystem::path m_path;
};

struct PreparedEvents {
    // The record the object is to be given instead of its own, when only the upcoming events stay;
    // empty to keep its own.
    std::vector<BYTE> record;
    // A local source's upcoming events, which the object reads instead of its file while it makes
    // the page; none when it reads its own source.
    std::unique_ptr<CTemporaryFile> file;
    // The asset the object names once the page is made: its own file again, or none for a table
    // whose events came through a file.
    std::optional<std::string> assetAfterwards;
};

// Hands every event that the page shows to shown. With upcomingFrom the events that ended before
// that day are left out, also of the page: the internal list through a record that holds only the
// others, a local source through a temporary CSV file of them that the object reads instead. A
// source that cannot be read is left as it is (publishing warns about it); a table whose values
// hold line breaks cannot pass through a CSV file, and is published whole with a warning.
PreparedEvents PrepareEvents(long objectId, std::span<const BYTE> record, const CProject& project, const std::string& projectPath,
                             const std::optional<CalendarDate>& upcomingFrom,
                             const std::function<void(const EventValues&)>& shown, std::vector<std::string>& warnings);
