#include "host/CalendarFeed.h"

#include "host/AuthoringCommands.h"
#include "host/ExtensionRecord.h"
#include "host/HostError.h"

#include <sstream>

std::string WriteFeed(const CRecordBytes& record, const CProject& project, const std::string& projectPath,
                      const std::filesystem::path& folder, std::vector<std::string>& warnings)
{
    if (record.empty()) {
        warnings.push_back("--feed: the project holds no event list, so no calendar is written");
        return {};
    }
    const ExtensionRecord decoded = ExtensionRecord::Decode(record.Bytes());
    std::ostringstream exportWarnings;
    try {
        std::ostringstream unused;
        ExportRecord(decoded, project, projectPath, ExportRequest{(folder / kFeedFileName).string(), std::nullopt},
                     unused, exportWarnings);
    } catch (const HostError& error) {
        // A source that cannot be read leaves the page without a feed; a file that cannot be
        // written stops publishing, as the page's own would.
        if (std::string_view(error.what()).rfind("the events cannot be read", 0) != 0)
            throw;
        warnings.push_back(std::string("--feed: no calendar is written: ") + error.what());
        return {};
    }
    // Export's warnings name the events it left out of the calendar.
    std::istringstream lines(exportWarnings.str());
    constexpr std::string_view kPrefix = "brindle: warning: ";
    for (std::string line; std::getline(lines, line);) {
        if (line.rfind(kPrefix, 0) == 0)
            line.erase(0, kPrefix.size());
        if (!line.empty())
            warnings.push_back(std::string(kFeedFileName) + ": " + line);
    }
    return kFeedFileName;
}
