#pragma once
// The calendar that a published page offers for subscribing: the first event list's events as
// export writes them, in a file beside the page.

#include "host/Project.h"
#include "host/RecordBytes.h"

#include <filesystem>
#include <string>
#include <vector>

inline constexpr const char* kFeedFileName = "events.ics";

// Writes folder/events.ics from the record and returns its name for the page's links; when the
// events cannot be read, adds a warning and returns an empty text (the page then offers no feed).
std::string WriteFeed(const CRecordBytes& record, const CProject& project, const std::string& projectPath,
                      const std::filesystem::path& folder, std::vector<std::string>& warnings);
