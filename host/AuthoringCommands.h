#pragma once
// The author's tools as host commands: checking the event lists' data, importing events into the
// internal list and exporting them as iCalendar. The work is done by the authoring library; this
// is where it meets the project file.

#include "authoring/CalendarImport.h"
#include "authoring/SourceSettings.h"
#include "host/ExtensionRecord.h"
#include "host/Project.h"

#include <iosfwd>
#include <optional>
#include <string>

// The settings of a record that say where its events come from and how they look; the record
// must outlive them (the internal list is read from it).
SourceSettings SourceSettingsOf(const ExtensionRecord& record, const CProject& project, const std::string& projectPath);

// Checks every object of the project; prints one line per finding (or a JSON array with json)
// and returns 1 when there are findings, else 0.
int CheckProject(const CProject& project, const std::string& projectPath, bool json, std::ostream& out);

// Whether the check of every object reads nothing but the project and local CSV files: such a
// check shows no message and writes nothing to the standard error, so it may run while the page
// is made. Throws CArchiveException for a record too short to say.
bool CheckRunsBesidePublishing(const CProject& project);

// The same findings, as warning lines for publish; a local source that cannot be read is left to
// publishing's own warning. Local files are read without locking them, so that the module's own
// reading of them may go on at the same time.
void WarnAboutProject(const CProject& project, const std::string& projectPath, std::ostream& err);

struct ImportRequest {
    std::string file;
    bool replace = false;
    std::optional<std::string> from;  // YYYY-MM-DD
    std::optional<std::string> to;
    bool includePrivate = false;      // CLASS:PRIVATE and CONFIDENTIAL calendar events too
};

// An events file longer than this is refused: its events would make a project past what one may be.
constexpr std::size_t kMaxEventsFileSize = std::size_t{256} << 20;

// The events file of an import and its window, read and checked before the project is locked,
// so that a pipe or a device named by mistake neither holds the project's lock nor fills the
// memory: a regular file of at most kMaxEventsFileSize bytes. Throws UsageError for a window that
// is no date, HostError for a file that cannot be read.
struct ImportSource {
    ImportWindow window;
    std::string bytes;
};
ImportSource ReadImportSource(const ImportRequest& request);

// Adds the events of an iCalendar, CSV or JSON file to the record's internal list (emptied first
// with replace); an event equal in all eight fields to one the list holds already is not added
// again. Returns the number of events added; warnings go to err. Throws HostError for a file
// whose events cannot be read.
int ImportIntoRecord(ExtensionRecord& record, const ImportRequest& request, const ImportSource& source,
                     std::ostream& err);

struct ExportRequest {
    std::string output;                   // a regular file, or "-" for the standard output
    std::optional<std::string> timeZone;  // the zone the page's times are in; default the local zone
};

// Writes the events of the record (from whichever source) as an iCalendar file, or to out for
// "-"; returns the number of events written. Throws UsageError for a zone that is not known,
// HostError for a target that is no regular file or is the project or the file the events are
// read from, and when the source cannot be read; nothing is written then.
int ExportRecord(const ExtensionRecord& record, const CProject& project, const std::string& projectPath,
                 const ExportRequest& request, std::ostream& out, std::ostream& err);

// The setting names with their kinds, for 'set --help'.
std::string SettingNamesHelp();
