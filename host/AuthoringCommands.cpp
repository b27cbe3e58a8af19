/*
 * Turns the items stored in a project's records into source settings, and from there checks the
 * events or writes them out as a calendar; it also adds the events of a file to a record's
 * internal list. Checking and exporting share one set of settings, which reads the internal list
 * out of the record while it is being used. An import takes two calls: ReadImportSource fixes the
 * window and holds the bytes, then ImportIntoRecord parses them and changes the record in memory
 * only. Findings and calendar text are held back until CheckMappedFilesUnchanged has run, since
 * the project's bytes may be mapped from a file that another program can rewrite.
 */
#include "host/AuthoringCommands.h"

#include "authoring/CalendarImport.h"
#include "authoring/CalendarWriter.h"
#include "authoring/DataChecker.h"
#include "authoring/EventForms.h"
#include "authoring/EventSource.h"
#include "authoring/SourceSettings.h"
#include "authoring/TimeZones.h"
#include "host/AtomicFile.h"
#include "host/FileMapping.h"
#include "host/HostError.h"
#include "host/JsonText.h"
#include "host/SpoolFile.h"
#include "host/SourceWarnings.h"
#include "host/TerminalText.h"
#include "platform/base/CString.h"

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <set>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>
#include <filesystem>
#include <future>
#include <thread>
#include <ostream>

namespace fs = std::filesystem;

namespace {

// Looks an item up by its name. The position in RecordItems() is also the position in m_values, so
// the two must keep the same order and length. An unknown name throws, so a misspelt name in this
// code shows up as a HostError at run time.
const ItemValue& item(const ExtensionRecord& record, std::string_view name)
{
    const auto items = RecordItems();
    for (std::size_t i = 0; i < items.size(); ++i) {
        if (name == items[i].name)
            return record.m_values[i];
    }
    throw HostError("the record has no item " + std::string(name));
}

ItemValue& item(ExtensionRecord& record, std::string_view name)
{
    // Casting the const away is allowed here because the caller passed a record that is not const;
    // the lookup itself stays in one place.
    return const_cast<ItemValue&>(item(static_cast<const ExtensionRecord&>(record), name));
}

std::string textOf(const ExtensionRecord& record, std::string_view name)
{
    return item(record, name).text.ToUtf8();
}

PageStyle styleOf(const ExtensionRecord& record)
{
    PageStyle style;
    style.text = item(record, "m_crText").number;
    style.background = item(record, "m_crBackground").number;
    style.stripedBackground = item(record, "m_crStripedBackground").number;
    style.badgeText = item(record, "m_crBadgeText").number;
    style.badgeBackground = item(record, "m_crBadgeBackground").number;
    style.fontSize = static_cast<int>(item(record, "m_nFontSize").number);
    style.badgeFontSize = static_cast<int>(item(record, "m_nBadgeFontSize").number);
    return style;
}

// The result is not self-contained: its events callback refers to the record, while the text
// fields are copies converted to UTF-8.
SourceSettings settingsOfRecord(const ExtensionRecord& record, const CProject& project, const std::string& projectPath)
{
    SourceSettings settings;
    settings.dataSource = record.DataSource();
    settings.fileName = textOf(record, "m_strFileName");
    // Made absolute before the file name is cut off, so that a bare "site.prj" gives the current
    // folder and not an empty path.
    settings.baseFolder = fs::absolute(projectPath).parent_path().string();
    settings.separator = textOf(record, "m_strSeparator");
    settings.url = textOf(record, "m_strUrl");
    settings.table = textOf(record, "m_strTable");
    settings.mySqlServer = textOf(record, "m_strMySqlServer");
    settings.mySqlDatabase = textOf(record, "m_strMySqlDatabase");
    settings.mySqlUsername = textOf(record, "m_strMySqlUsername");
    settings.mySqlPassword = textOf(record, "m_strMySqlPassword");
    settings.mySqlTable = textOf(record, "m_strMySqlTable");
    settings.mySqlFilter = textOf(record, "m_strMySqlFilter");
    // The record must outlive the settings: the events are read from it as the check goes.
    settings.events = [&record](const std::function<void(std::u16string_view)>& visit) {
        record.ForEachEvent([&visit](const CString& event) { visit(event.view()); });
    };
    settings.siteStructure = project.m_strSiteStructure.ToUtf8();
    settings.style = styleOf(record);
    return settings;
}

// Tells the sources that have a file on this machine behind them. The export uses it to refuse
// overwriting that file, and WarnAboutProject to drop findings that publishing reports itself.
bool readsLocalFile(int dataSource)
{
    return dataSource == 0 || dataSource == 3;
}

// One entry for each placed object, kept even when nothing was found, so callers must look at
// findings and not at the number of entries.
struct ObjectFindings {
    LONG id = 0;
    int dataSource = 0;
    std::vector<Finding> findings;
};

// A long internal list is checked in runs of events side by side, each run's findings in its place.
std::vector<Finding> checkEvents(const ExtensionRecord& record, const SourceSettings& settings)
{
    if (settings.dataSource != kInternalList)
        return CheckEventList(settings);
    // hardware_concurrency may return 0 when the number is unknown; the clamp turns that into 1,
    // and a machine with 32 threads into 8.
    const std::size_t threads = std::clamp<std::size_t>(std::thread::hardware_concurrency(), 1, 8);
    const auto checkRun = [&record, &settings](const ExtensionRecord::EventRun& run) {
        // Each run works on its own copy, as the runs set different values in it while other
        // threads read theirs. firstEvent tells the check where in the whole list this run begins.
        SourceSettings part = settings;
        part.firstEvent = static_cast<int>(run.first);
        // Holding run by reference is enough: the callback is used up by CheckEventList before
        // checkRun returns, and std::async keeps its own copy of the run until then.
        part.events = [&record, &run](const std::function<void(std::u16string_view)>& visit) {
            record.ForEachEvent(run, [&visit](const CString& event) { visit(event.view()); });
        };
        return CheckEventList(part);
    };
    const std::vector<ExtensionRecord::EventRun> parts = record.EventRuns(threads);
    // A list short enough for one run is checked here: a thread would cost more than the check.
    if (parts.size() == 1)
        return checkRun(parts.front());
    // Should one run throw, the futures still in this vector wait for their threads when they are
    // destroyed, so no thread is left using the record or the settings after this function has
    // ended.
    std::vector<std::future<std::vector<Finding>>> runs;
    for (const ExtensionRecord::EventRun& run : parts)
        runs.push_back(std::async(std::launch::async, checkRun, run));
    std::vector<Finding> findings;
    // Collected in the order the runs were started, not the order they finish, which keeps the
    // findings in list order. get() also rethrows here what a run threw on its thread.
    for (auto& run : runs) {
        std::vector<Finding> found = run.get();
        findings.insert(findings.end(), std::make_move_iterator(found.begin()), std::make_move_iterator(found.end()));
    }
    return findings;
}

// Decodes and checks each object in turn, style findings first and then those of the events. The
// flag besideThePage is only passed on to the check through the settings.
std::vector<ObjectFindings> checkAll(const CProject& project, const std::string& projectPath, bool besideThePage)
{
    std::vector<ObjectFindings> all;
    // Kept as one callable so that the same loop can run either directly or inside
    // CollectSourceMessages.
    const auto checkEach = [&] {
        for (const PlacedObject& placed : project.m_objects) {
            // The events are not decoded up front; they are read from the placed record's bytes
            // when the check visits them. The project must therefore stay unchanged until the loop
            // is done.
            const ExtensionRecord record = ExtensionRecord::Decode(placed.record.Bytes(), ExtensionRecord::Events::LeftInPlace);
            SourceSettings settings = SourceSettingsOf(record, project, projectPath);
            settings.besideThePage = besideThePage;
            std::vector<Finding> findings = CheckStyle(*settings.style);
            std::vector<Finding> events = checkEvents(record, settings);
            findings.insert(findings.end(), std::make_move_iterator(events.begin()), std::make_move_iterator(events.end()));
            all.push_back({placed.id, settings.dataSource, std::move(findings)});
        }
    };
    // A database driver writes its own complaints straight to the standard error; the findings
    // say what they mean. Other checks have none, and leave the standard error be.
    if (CheckRunsBesidePublishing(project))
        checkEach();
    else
        CollectSourceMessages(checkEach);
    return all;
}

// The whole line goes through PrintableText, because the path and the finding's value both carry
// text that comes from outside.
std::string findingLine(const std::string& projectPath, const ObjectFindings& object, const Finding& finding)
{
    return PrintableText(projectPath + ": object " + std::to_string(object.id) + " (" + DataSourceKind(object.dataSource) +
                     "), " + FormatFinding(finding));
}

// Builds one flat array over all objects; the object's id is repeated in each entry. Without
// findings the result is "[]" and a line break, so a reader always gets valid JSON.
std::string findingsJson(const std::vector<ObjectFindings>& all)
{
    std::string out = "[";
    // Spans both loops: a comma is due before each entry but the very first, even when that one
    // belongs to a later object because the earlier ones had no findings.
    bool first = true;
    for (const ObjectFindings& object : all) {
        for (const Finding& finding : object.findings) {
            out += first ? "\n  {" : ",\n  {";
            first = false;
            out += "\"object\": " + std::to_string(object.id) + ", \"source\": ";
            AppendJsonString(out, DataSourceName(object.dataSource));
            out += ", \"place\": ";
            AppendJsonString(out, PlaceKindName(finding.place.kind));
            // A finding about the source as a whole has no line or event to number, so the key is
            // left out instead of carrying a meaningless number.
            if (finding.place.kind != PlaceKind::Source)
                out += ", \"number\": " + std::to_string(finding.place.number);
            out += ", \"field\": ";
            AppendJsonString(out, finding.field);
            out += ", \"value\": ";
            AppendJsonString(out, finding.value);
            out += ", \"message\": ";
            AppendJsonString(out, finding.message);
            out += "}";
        }
    }
    out += first ? "]\n" : "\n]\n";
    return out;
}

// Separates two mistakes: text in the right form that names no usable date gets the specific
// problem, while text such as "tomorrow" gets the expected form. The option's name is put in
// front, since both ends of the window come through here.
CalendarDate windowDate(const std::string& option, const std::string& text)
{
    const auto date = ParsePageDate(text);
    if (!date && HasPageDateForm(text))
        throw UsageError(option + ": " + PageDateProblem(text));
    if (!date)
        throw UsageError(option + " '" + text + "' is not a date of the form YYYY-MM-DD");
    return *date;
}

// Starts from the default window and lets the request override it. With --from alone the window
// runs for a year from that day; with --to alone the default start stays.
ImportWindow windowOf(const ImportRequest& request)
{
    ImportWindow window = DefaultImportWindow();
    if (request.from) {
        window.from = windowDate("--from", *request.from);
        // The day is cut to the length of the month a year later: from 2024-02-29 the window ends
        // on 2025-02-28, as 2025-02-29 does not exist.
        window.to = {window.from.year + 1, window.from.month, std::min(window.from.day, DaysInMonth(window.from.year + 1, window.from.month))};
    }
    if (request.to)
        window.to = windowDate("--to", *request.to);
    // The page's dates end with the year 9999.
    if (window.to.year > 9999)
        window.to = {9999, 12, 31};
    // Packs a date into one number that sorts as the dates do: 2024-02-29 becomes 20240229. Equal
    // ends pass the test below, so a window of a single day is allowed.
    const auto day = [](const CalendarDate& date) { return date.year * 10000 + date.month * 100 + date.day; };
    if (day(window.to) < day(window.from))
        throw UsageError("--to " + FormatPageDate(window.to) + " lies before --from " + FormatPageDate(window.from));
    return window;
}

enum class FileKind { Calendar, Csv, Json };

// What the bytes hold decides where they say it plainly: a calendar saved as .txt is a calendar.
FileKind kindOf(const std::string& file, const std::string& bytes)
{
    // Skips blanks and the three bytes of a UTF-8 byte order mark, which would otherwise hide the
    // first word. A file of nothing else gives npos, and then only its extension can decide.
    const std::size_t start = bytes.find_first_not_of(" \t\r\n\xEF\xBB\xBF");
    if (start != std::string::npos && bytes.size() - start >= 15) {
        // Fifteen is the length of BEGIN:VCALENDAR, compared without regard to case. The lambda
        // takes an unsigned char because toupper is undefined for the negative values that bytes
        // above 127 have in a signed char.
        std::string head = bytes.substr(start, 15);
        std::transform(head.begin(), head.end(), head.begin(), [](unsigned char c) { return std::toupper(c); });
        if (head == "BEGIN:VCALENDAR")
            return FileKind::Calendar;
    }
    std::string extension = fs::path(file).extension().string();
    std::transform(extension.begin(), extension.end(), extension.begin(), [](unsigned char c) { return std::tolower(c); });
    if (extension == ".ics" || extension == ".ical" || extension == ".ifb")
        return FileKind::Calendar;
    if (extension == ".csv" || extension == ".txt")
        return FileKind::Csv;
    if (extension == ".json")
        return FileKind::Json;
    // The bracket counts only after the extension has said nothing, so a .csv file whose first
    // field starts with '[' is still read as CSV.
    if (start != std::string::npos && bytes[start] == '[')
        return FileKind::Json;
    throw UsageError(file + ": cannot tell whether it is an iCalendar (.ics), CSV (.csv) or JSON (.json) file");
}

// Takes the values out of a reading, or throws its error with the file's name in front. The file
// kinds that go through a SourceReading call it after warnAboutFile, so the warnings come before
// any use of the events.
std::vector<EventValues> eventsOf(const SourceReading& reading, const std::string& file)
{
    if (reading.error)
        throw HostError(file + ": " + *reading.error);
    std::vector<EventValues> events;
    for (const SourcedEvent& event : reading.events) {
        // The checker has named it already.
        if (event.notAnObject)
            continue;
        events.push_back(event.values);
    }
    return events;
}

// What the checker finds in a file being imported: the events arrive as they are, and the author
// learns what the page will not show as meant.
void warnAboutFile(SourceReading reading, const std::string& file, std::ostream& err)
{
    // Nothing is said here about a reading that failed, because eventsOf throws the same error
    // right afterwards.
    if (reading.error)
        return;
    // Each event becomes a whole record of eight fields, so missing fields and keys do not matter.
    for (SourcedEvent& event : reading.events) {
        event.fieldCount = 8;
        event.missingKeys.clear();
    }
    for (const Finding& finding : CheckReading(reading, SourceSettings{}))
        err << "brindle: warning: " << PrintableText(file + ": " + FormatFinding(finding)) << "\n";
}

// The zone an export writes its times in: the one asked for, else the local zone. A local zone
// that cannot be told gives floating times, as calendar programs then show the page's times as
// they stand.
std::string exportZone(const std::optional<std::string>& asked, std::ostream& err)
{
    if (asked) {
        if (!IsKnownTimeZone(*asked))
            throw UsageError("--tz '" + *asked + "' is no time zone known here; name one such as Europe/Berlin or UTC");
        return *asked;
    }
    if (const auto local = LocalTimeZoneName())
        return *local;
    err << "brindle: warning: the local time zone cannot be told; times are written without a zone (name one "
           "with --tz)\n";
    return {};
}

// Compares the files themselves and not their names, so "a.ics", "./a.ics" and a link to it count
// as one. A file that does not exist is the same as no other, which lets a new target through.
bool sameFile(const std::string& a, const std::string& b)
{
    std::error_code error;
    return fs::equivalent(a, b, error) && !error;
}

// The rename that replaces the target would turn a device, a FIFO or a socket into a regular
// file, and the project or the events' own file into calendar text: those are refused first.
std::string folderOf(const std::string& path)
{
    const fs::path target(path);
    return target.has_parent_path() ? target.parent_path().string() : std::string(".");
}

// TMPDIR, else /tmp, as the system's tools take it; one that cannot be written is named in the error.
std::string temporaryFolder()
{
    const char* folder = std::getenv("TMPDIR");
    // A TMPDIR that is set but empty counts as not set.
    return folder && *folder ? folder : "/tmp";
}

void checkExportTarget(const std::string& output, const std::string& projectPath, const SourceSettings& settings)
{
    if (output.empty())
        throw UsageError("-o needs a file name (or - for the standard output)");
    std::error_code error;
    // status follows links, so a link to a folder or a device is judged by what it points to. A
    // target that does not exist yet skips these tests.
    const fs::file_status status = fs::status(output, error);
    if (fs::exists(status)) {
        if (fs::is_directory(status))
            throw FileError(output + ": is a folder; name the calendar file to write");
        if (!fs::is_regular_file(status))
            throw FileError(output + ": is no regular file; export writes a regular file, or the standard output "
                                     "with -o -");
    }
    if (sameFile(output, projectPath))
        throw FileError(output + ": is the project file itself; name another file for the calendar");
    if (readsLocalFile(settings.dataSource) && sameFile(output, LocalFilePath(settings)))
        throw FileError(output + ": is the file the events are read from; name another file for the calendar");
}

}  // namespace

SourceSettings SourceSettingsOf(const ExtensionRecord& record, const CProject& project, const std::string& projectPath)
{
    return settingsOfRecord(record, project, projectPath);
}

// Only the data source is read from each record, without decoding the rest. One object with
// another source makes the answer false for the whole project, and a project without objects gives
// true. checkAll uses the same answer to decide whether messages on the standard error must be
// collected.
bool CheckRunsBesidePublishing(const CProject& project)
{
    return std::all_of(project.m_objects.begin(), project.m_objects.end(), [](const PlacedObject& placed) {
        const int dataSource = ExtensionRecord::DataSourceOf(placed.record.Bytes());
        return dataSource == kInternalList || dataSource == kLocalCsv;
    });
}

// Returns 1 when there is at least one finding and 0 when there is none, which suits an exit
// status. JSON output is written in both cases; plain text output stays empty without findings.
int CheckProject(const CProject& project, const std::string& projectPath, bool json, std::ostream& out)
{
    const std::vector<ObjectFindings> all = checkAll(project, projectPath, false);
    // Has to stand between the check and the first output, so that findings about bytes that
    // changed under the check are not printed.
    CheckMappedFilesUnchanged();
    bool any = false;
    for (const ObjectFindings& object : all)
        any = any || !object.findings.empty();
    if (json) {
        out << findingsJson(all);
    } else {
        for (const ObjectFindings& object : all) {
            for (const Finding& finding : object.findings)
                out << findingLine(projectPath, object, finding) << "\n";
        }
    }
    return any ? 1 : 0;
}

// Uses the same check as CheckProject but reports to err and returns nothing, so findings do not
// stop the caller.
void WarnAboutProject(const CProject& project, const std::string& projectPath, std::ostream& err)
{
    const std::vector<ObjectFindings> findings = checkAll(project, projectPath, true);
    // Findings about a file that another program changed meanwhile would be about nothing real.
    CheckMappedFilesUnchanged();
    for (const ObjectFindings& object : findings) {
        // The rfind from position 0 below is a test for a prefix: a finding is dropped only when
        // it is about the source as a whole and begins with the unreadable-source text. Findings
        // about single lines or events are still given.
        for (const Finding& finding : object.findings) {
            // Publishing warns about a local file or table it cannot read itself, with what to change.
            if (readsLocalFile(object.dataSource) && finding.place.kind == PlaceKind::Source &&
                finding.message.rfind(kUnreadableSourceFinding, 0) == 0)
                continue;
            err << "brindle: warning: " << findingLine(projectPath, object, finding) << "\n";
        }
    }
}

ImportSource ReadImportSource(const ImportRequest& request)
{
    // The window is worked out first, so a wrong --from or --to is refused before the file is
    // opened.
    ImportSource source{windowOf(request), {}};
    // Opened without waiting: a named pipe would wait here for a writer.
    const int fd = open(request.file.c_str(), O_RDONLY | O_NONBLOCK | O_NOCTTY | O_CLOEXEC);
    if (fd < 0)
        throw HostError(request.file + ": " + std::strerror(errno));
    try {
        struct stat info {};
        // Asks the open descriptor and not the path, so what is examined is the very file that is
        // read below, even if the name is given to another file in between.
        if (fstat(fd, &info) != 0)
            throw HostError(request.file + ": " + std::strerror(errno));
        if (S_ISDIR(info.st_mode))
            throw HostError(request.file + ": is a folder, not a file");
        if (!S_ISREG(info.st_mode))
            throw HostError(request.file + ": is not a regular file (a pipe or a device); import reads a file");
        if (static_cast<std::uintmax_t>(info.st_size) > kMaxEventsFileSize)
            throw HostError(request.file + ": is larger than the " + std::to_string(kMaxEventsFileSize >> 20) +
                            " MiB an events file may be");
        // Waiting is switched back on now that the descriptor is known to be a regular file; the
        // flag was only there for the open.
        fcntl(fd, F_SETFL, fcntl(fd, F_GETFL) & ~O_NONBLOCK);
        // Copied into a string of its own, so the import no longer depends on a mapping.
        // ReadDescriptor applies the size limit once more, to the size the file has by then.
        source.bytes = std::string(ReadDescriptor(fd, request.file, kMaxEventsFileSize, "an events file").View());
    } catch (...) {
        close(fd);
        throw;
    }
    close(fd);
    return source;
}

// Returns how many events were added. The file is read and converted completely before the list is
// touched, so a file that is refused leaves the record as it was, even when the list was to be
// replaced.
int ImportIntoRecord(ExtensionRecord& record, const ImportRequest& request, const ImportSource& source,
                     std::ostream& err)
{
    const std::string& bytes = source.bytes;
    std::vector<EventValues> events;
    switch (kindOf(request.file, bytes)) {
    case FileKind::Calendar: {
        CalendarImport calendar;
        // libical writes its own complaints to the standard error; what they mean, the import says.
        CollectSourceMessages([&] { calendar = ImportCalendar(bytes, source.window, {request.includePrivate}); });
        if (calendar.error)
            throw HostError(request.file + ": " + *calendar.error);
        for (const std::string& warning : calendar.warnings)
            err << "brindle: warning: " << PrintableText(request.file + ": " + warning) << "\n";
        events = std::move(calendar.events);
        break;
    }
    case FileKind::Csv: {
        // Split with the separator set in the record, so the object's own setting decides how the
        // file's columns are read.
        SourceReading reading = ReadCsvFileEvents(request.file, textOf(record, "m_strSeparator"));
        // A header line is nobody's event.
        if (!reading.events.empty() && LooksLikeHeader(reading.events.front().values)) {
            // The line number is taken before the erase, after which front() is another event.
            // Removing the header ahead of warnAboutFile also spares the author findings about
            // column names.
            err << "brindle: warning: " << request.file << ": line " << reading.events.front().place.number
                << " looks like a header of column names; left out\n";
            reading.events.erase(reading.events.begin());
            reading.lines.erase(reading.lines.begin());
        }
        warnAboutFile(reading, request.file, err);
        events = eventsOf(reading, request.file);
        break;
    }
    case FileKind::Json: {
        const SourceReading reading = ReadJsonEvents(bytes);
        warnAboutFile(reading, request.file, err);
        events = eventsOf(reading, request.file);
        break;
    }
    }

    std::vector<CString>& list = item(record, "m_arrEvents").list;
    // Cleared before the set below is filled, so with replace no event counts as present already.
    if (request.replace)
        list.clear();
    // Importing the same file again adds nothing twice.
    std::set<std::u16string> present;
    for (const CString& event : list)
        present.insert(std::u16string(event.view()));
    int added = 0;
    int skipped = 0;
    for (std::size_t i = 0; i < events.size(); ++i) {
        std::string warning;
        // Compared in the form in which it would be stored, since that is what the list holds. A
        // skipped event's warning is dropped with it.
        CString event = CString::FromUtf8(ToListRecord(events[i], &warning));
        if (present.count(std::u16string(event.view()))) {
            ++skipped;
            continue;
        }
        list.push_back(std::move(event));
        ++added;
        if (!warning.empty())
            err << "brindle: warning: " << PrintableText(request.file + ": event " + std::to_string(i + 1) + " '" + events[i][0] + "': " + warning) << "\n";
    }
    if (skipped)
        err << "brindle: warning: " << PrintableText(request.file) << ": " << skipped
            << (skipped == 1 ? " event is" : " events are") << " in the list already; not added again\n";
    // Said only when something was added, as otherwise there is nothing new that the page could
    // fail to show.
    if (record.DataSource() != kInternalList && added)
        err << "brindle: warning: the page shows the internal list only with m_nDataSource=5 (it is "
            << record.DataSource() << ")\n";
    return added;
}

// Returns the number of events written. The zone and the target are tested before any event is
// read, so a wrong option costs no time and leaves no file behind.
int ExportRecord(const ExtensionRecord& record, const CProject& project, const std::string& projectPath,
                 const ExportRequest& request, std::ostream& out, std::ostream& err)
{
    const std::string zone = exportZone(request.timeZone, err);
    const SourceSettings settings = SourceSettingsOf(record, project, projectPath);
    const bool toStandardOutput = request.output == "-";
    if (!toStandardOutput)
        checkExportTarget(request.output, projectPath, settings);
    // The events are written as they are read, to a file beside the target (or in the temporary
    // folder for the standard output), as the zone's definition that goes before them is known only
    // after the last; the calendar is then written whole, its own lines around the events'.
    // A long list's warnings are held the same way, to be given once the events are read.
    const std::string spoolFolder = toStandardOutput ? temporaryFolder() : folderOf(request.output);
    const std::string spoolName = toStandardOutput ? "the temporary folder " + spoolFolder : request.output;
    CSpoolFile spool(spoolFolder, spoolName);
    CSpoolFile warnings(spoolFolder, spoolName);
    CalendarWriter writer(
        zone, [&spool](const std::string_view text) { spool.Append(text); },
        [&warnings](const std::string& warning) { warnings.Append("brindle: warning: " + PrintableText(warning) + "\n"); });
    // Hands each event straight to the writer, so the list is never held whole in memory. It keeps
    // only a reference, and so must not outlive the writer.
    class WriterSink : public EventSink {
    public:
        explicit WriterSink(CalendarWriter& writer) : m_writer(writer) {}
        void Event(const SourcedEvent& event) override { m_writer.Add(event); }

    private:
        CalendarWriter& m_writer;
    } sink(writer);
    const SourceReading reading = StreamSourceEvents(settings, sink);
    // Thrown before the held warnings are read back, so a source that fails midway gives its error
    // alone and not warnings about a part of it.
    if (reading.error)
        throw HostError("the events cannot be read: " + *reading.error);
    // Must follow the last event, because the head depends on what the events used, and must come
    // before produce, which needs both parts of the frame.
    const CalendarWriter::Frame frame = writer.Finish();
    // Nothing of what the events seemed to hold is told when another program changed the project
    // while they were read.
    CheckMappedFilesUnchanged();
    warnings.ReadBack([&err](const std::string_view piece) { err.write(piece.data(), static_cast<std::streamsize>(piece.size())); });
    // One recipe for both outputs: the head, then the spooled events in pieces, then the tail. It
    // takes whatever writer it is given.
    const auto produce = [&frame, &spool](const PieceWriter& write) {
        write(frame.head);
        spool.ReadBack(write);
        write(frame.tail);
    };
    if (toStandardOutput) {
        // A calendar made from a project that another program changed meanwhile is not printed.
        CheckMappedFilesUnchanged();
        produce([&out](const std::string_view piece) { out.write(piece.data(), static_cast<std::streamsize>(piece.size())); });
        // Flushed before the test, because a full disk or a closed pipe may show only when the
        // buffered text is really written.
        out.flush();
        if (!out)
            throw FileError("the standard output: cannot be written");
    } else {
        // No check of the mapped files is needed on this path: WriteFileAtomically makes it itself
        // just before the rename, and the old target stays if it fails.
        WriteFileAtomically(request.output, produce);
    }
    return writer.Written();
}

// Builds the help from RecordItems(), so a new setting appears without a change here.
std::string SettingNamesHelp()
{
    std::string text = "\nsettings (name, kind and range or form; below it the property sheet's control):\n";
    for (const RecordItem& setting : RecordItems()) {
        std::string kind;
        // There is no default case: a new ItemKind needs a line here, or its settings are listed
        // without a kind.
        switch (setting.kind) {
        case ItemKind::Integer: kind = "integer"; break;
        case ItemKind::Color: kind = "colour, #RRGGBB, #RGB, a CSS name or decimal 0x00BBGGRR"; break;
        case ItemKind::Text: kind = "text"; break;
        case ItemKind::TextList: kind = "text list, NAME[i]=TEXT"; break;
        case ItemKind::TextMap: kind = "text map, NAME[KEY]=VALUE"; break;
        }
        // An empty range means there is nothing to add; the pointer is read directly, so each item
        // needs at least an empty string.
        if (*setting.range)
            kind += std::string(", ") + setting.range;
        constexpr std::size_t kColumn = 24;
        std::string name = setting.name;
        // Pads to 24 columns but leaves at least two blanks: a name of 8 characters fills up to
        // 24, one of 23 becomes 25 and pushes its kind one column to the right.
        name.resize(std::max<std::size_t>(name.size() + 2, kColumn), ' ');
        text += "  " + name + kind + "\n";
        // Indented by 26, the two leading blanks plus the column, so that the control stands under
        // the kind.
        text += std::string(kColumn + 2, ' ') + setting.control + "\n";
    }
    text += "\nA number outside its range is refused; a border, radius or padding beyond the sheet's\n"
            "arrows, or a font size between the list's sizes, is taken with a warning, as the sheet\n"
            "keeps such a value from a project.\n";
    return text;
}
