/*
 * Turns the author's data source, whichever of six kinds it is, into events of eight text values
 * in one fixed order. StreamSourceEvents picks the reader by the source's number. The local CSV
 * file and the internal list hand the sink each record as it is read, in one reused event, while
 * the other sources are read whole and then replayed to it. ReadSourceEvents takes the same path
 * with a sink that keeps everything. A source that cannot be read is reported in the reading's
 * error text, which callers have to look at themselves.
 */
#include "authoring/EventSource.h"

#include "authoring/MySqlTable.h"
#include "authoring/OnlineFetch.h"
#include "authoring/PhpCsv.h"
#include "output/CharacterSearch.h"
#include "platform/base/CStringArray.h"
#include "platform/system/MessageBox.h"
#include "sources/AccessDatabase.h"
#include "sources/CsvFileReader.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QJsonValue>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif
#include <fcntl.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string_view>

namespace fs = std::filesystem;

namespace {

// The position in this list is the position in EventValues, and kMySqlColumns follows the same
// order. Index 3, the end date, gets special treatment in the MySQL and JSON readers, so
// reordering means changing those as well.
constexpr const char* kFieldNames[8] = {"title", "date", "starttime", "enddate", "endtime", "color", "url", "description"};

// The MySQL columns behind the page's keys, in record order; the end date has none.
constexpr const char* kMySqlColumns[8] = {"name", "startdate", "starttime", nullptr, "endtime", "color", "url", "description"};

// Counts over the whole record, also past the eighth field and past a NUL, where splitRecord
// stops. A record with nine separators therefore reports 10 fields though eight values are kept;
// an empty record reports 1.
int countFields(std::u16string_view record, char16_t separator)
{
    return 1 + static_cast<int>(std::count(record.begin(), record.end(), separator));
}

// value = text in UTF-8. Values are mostly ASCII, which is narrowed eight units a step into the
// storage the value already has.
void assignUtf8(std::string& value, std::u16string_view text)
{
    const std::size_t size = text.size();
    value.resize(size);
    char* out = value.data();
    std::size_t i = 0;
#if defined(__SSE2__)
    // A unit is ASCII when none of its bits under 0xFF80 is set. The compare mask is 0xFFFF only
    // if that holds for all eight units, and then packing them to bytes loses nothing. The bound i
    // + 8 <= size keeps both the 16-byte load and the 8-byte store inside their buffers.
    for (; i + 8 <= size; i += 8) {
        const __m128i chunk = _mm_loadu_si128(reinterpret_cast<const __m128i*>(text.data() + i));
        if (_mm_movemask_epi8(_mm_cmpeq_epi16(_mm_and_si128(chunk, _mm_set1_epi16(static_cast<short>(0xFF80))),
                                              _mm_setzero_si128())) != 0xFFFF)
            break;
        _mm_storel_epi64(reinterpret_cast<__m128i*>(out + i), _mm_packus_epi16(chunk, chunk));
    }
#endif
    // Takes the last units that fill no chunk, and also the ASCII units at the front of a chunk
    // the loop above refused.
    for (; i < size && text[i] < 0x80; ++i)
        out[i] = static_cast<char>(text[i]);
    if (i == size)
        return;
    // The size was set for one byte a unit, which no longer holds here. Cutting back to the bytes
    // written lets AppendUtf8 continue right after them: "Café" keeps "Caf" from the loops, then
    // gains the two bytes of "é".
    value.resize(i);
    AppendUtf8(value, text.substr(i));
}

// The eight fields of a record (which ends at its first NUL) in UTF-8, missing ones empty and later
// ones ignored, as the page splits it. The values keep their storage from one record to the next.
void splitRecord(std::u16string_view record, char16_t separator, EventValues& values)
{
    const CharacterScanner<2> ends({separator, u'\0'});
    std::size_t field = 0;
    std::size_t start = 0;
    bool cut = false;
    // Each hit closes the field that began at start, and the result says whether to go on. With
    // ';', "a;b" stores "a" here and leaves start at 2, so "b" is stored after the scan. The scan
    // ends at a NUL or once eight values are filled.
    ends.Scan(record, 0, [&](std::size_t at) {
        cut = record[at] == u'\0';
        assignUtf8(values[field++], record.substr(start, at - start));
        start = at + 1;
        return !cut && field < values.size();
    });
    // The last field has no separator behind it. After a NUL there is no last field: what follows
    // it is not part of the record.
    if (!cut && field < values.size())
        assignUtf8(values[field++], record.substr(start));
    // The caller reuses the values, so a short record would otherwise show the tail of the one
    // before it.
    for (; field < values.size(); ++field)
        values[field].clear();
}

// Why path is no file to read: missing, a folder, or a pipe, device or socket; none when it is a
// regular file (or a link to one).
std::optional<std::string> notARegularFile(const std::string& path)
{
    // The status call follows links and does not open the file. The error_code form reports a
    // failure without throwing, so a folder that may not be searched becomes a message like the
    // rest.
    std::error_code error;
    const fs::file_status status = fs::status(path, error);
    if (error || status.type() == fs::file_type::not_found)
        return path + ": " + (error && error != std::errc::no_such_file_or_directory ? error.message()
                                                                                   : std::string(std::strerror(ENOENT)));
    if (status.type() == fs::file_type::directory)
        return path + ": is a folder, not a file";
    if (status.type() != fs::file_type::regular)
        return path + ": is not a regular file";
    return std::nullopt;
}

// Gives the sink each raw line and then the event split from it. The returned reading carries just
// the separator and any error, not the lines or events.
SourceReading readLocalCsv(const std::string& path, const std::string& separator, EventSink& sink,
                           CsvFileSharing sharing = CsvFileSharing::Exclusive)
{
    SourceReading reading;
    // Filled in only so that CsvSeparator applies the local rule, under which an empty separator
    // means ','.
    SourceSettings local;
    local.dataSource = kLocalCsv;
    local.separator = separator;
    reading.separator = CsvSeparator(local);
    if (path.empty()) {
        reading.error = "no file name is set";
        return reading;
    }
    // Opening a pipe or a device would wait for a writer or read without end.
    if (const auto problem = notARegularFile(path)) {
        reading.error = *problem;
        return reading;
    }
    const char16_t sep = CString::FromUtf8(reading.separator).GetAt(0);
    // One event serves every line so that its strings keep their storage. The sink gets a
    // reference whose contents change with the next line, so it must copy what it wants to keep.
    SourcedEvent event{{PlaceKind::Line, 0}, {}, 8, {}, false};
    const int read = ReadCsvFileLines(
        CString::FromUtf8(path),
        [&](std::u16string_view line, int number) {
            sink.Line(line);
            event.place.number = number;
            splitRecord(line, sep, event.values);
            event.fieldCount = countFields(line, sep);
            sink.Event(event);
        },
        sharing);
    if (read)
        return reading;
    // The reader reports only that it failed, so the reason is looked for afterwards. The kind of
    // file is tested again before the probe opens it, because the path may have changed since the
    // first check. The last branch is reached when the probe can open the file although the reader
    // could not read it.
    std::error_code error;
    const fs::file_status status = fs::status(path, error);
    if (fs::is_directory(status))
        reading.error = path + ": is a folder, not a file";
    // Opening a named pipe to see why would wait for a writer.
    else if (fs::exists(status) && !fs::is_regular_file(status))
        reading.error = path + ": is not a regular file (a pipe or a device), so it is not read";
    else if (std::ifstream probe(path, std::ios::binary); !probe)
        reading.error = path + ": " + std::strerror(errno);
    else
        reading.error = path + ": the file cannot be read (another program may hold a lock on it)";
    return reading;
}

// Sends what is written to stderr to /dev/null while it lives.
class QuietStandardError {
public:
    // Flushing first sends text already buffered to the real stderr. The duplicate descriptor
    // remembers where that was. The change is to the descriptor itself, so it also catches output
    // written by libraries and by other threads.
    QuietStandardError()
    {
        std::fflush(stderr);
        m_saved = ::dup(STDERR_FILENO);
        if (const int null = ::open("/dev/null", O_WRONLY | O_CLOEXEC); null >= 0) {
            ::dup2(null, STDERR_FILENO);
            ::close(null);
        }
    }
    // A copy would restore and close the same saved descriptor a second time.
    QuietStandardError(const QuietStandardError&) = delete;
    QuietStandardError& operator=(const QuietStandardError&) = delete;
    ~QuietStandardError()
    {
        // Text buffered while quiet has to leave before the old target returns, or it would appear
        // there after all.
        std::fflush(stderr);
        if (m_saved >= 0) {
            ::dup2(m_saved, STDERR_FILENO);
            ::close(m_saved);
        }
    }

private:
    int m_saved = -1;
};

// Reads the whole table into rows and then turns them into events. A reading from here can hold an
// error and events together: rows that arrived are kept even when a message was shown.
SourceReading readAccess(const SourceSettings& settings)
{
    SourceReading reading;
    const std::string path = LocalFilePath(settings);
    if (path.empty()) {
        reading.error = "no database file is set";
        return reading;
    }
    if (const auto problem = notARegularFile(path)) {
        reading.error = *problem;
        return reading;
    }
    if (settings.table.empty()) {
        reading.error = "no table is set";
        return reading;
    }
    // The reader shows a database error to the author; here it becomes the reason. What the
    // driver writes straight to stderr besides says the same less clearly and is not shown.
    std::string shown;
    // Row by row as the page takes them: each value keeps its own field, up to its first NUL.
    std::vector<AccessRow> rows;
    int opened = 0;
    {
        // Lives only for this block, so stderr is back before anything else is done.
        const QuietStandardError quiet;
        // The handler writes to shown by reference, so the previous one must be put back before
        // this function returns. If several messages come, the last one stays.
        MessageBoxHandler previous = AfxSetMessageBoxHandler([&](LPCWSTR text, UINT type) {
            shown = CString(text).ToUtf8();
            return DefaultMessageBoxResult(type);
        });
        opened = ReadAccessRows(CString::FromUtf8(path), CString::FromUtf8(settings.table), rows);
        AfxSetMessageBoxHandler(std::move(previous));
    }
    // A finding is printed as one line, so line breaks inside the message become spaces, and those
    // left at the end are dropped.
    for (char& c : shown)
        c = c == '\r' || c == '\n' ? ' ' : c;
    while (!shown.empty() && shown.back() == ' ')
        shown.pop_back();
    // A shown message wins over the return value because it says more; the general text is for an
    // open that failed silently.
    if (!shown.empty())
        reading.error = shown;
    else if (!opened)
        reading.error = path + ": the database cannot be opened";
    for (std::size_t i = 0; i < rows.size(); ++i) {
        const AccessRow& row = rows[i];
        EventValues values;
        // Bounded by both sides: a narrow row leaves the remaining values empty and a wide one
        // loses its extra columns. The event's field count still records the row's real width.
        for (std::size_t k = 0; k < values.size() && k < row.size(); ++k) {
            const std::u16string_view value = row[k].view();
            values[k] = CString(value.substr(0, value.find(u'\0'))).ToUtf8();
        }
        // Rows are numbered from 1, unlike the list and JSON places.
        reading.events.push_back({{PlaceKind::Row, static_cast<int>(i) + 1}, values, static_cast<int>(row.size()), {}, false});
    }
    return reading;
}

// The separator is always '|', whatever the settings say. Without a list to walk there are no
// events, and that is no error.
void readInternalList(const SourceSettings& settings, EventSink& sink)
{
    if (!settings.events)
        return;
    // Numbering starts at firstEvent: with 5, the third record is reported as m_arrEvents[7].
    SourcedEvent event{{PlaceKind::ListIndex, settings.firstEvent}, {}, 8, {}, false};
    settings.events([&](std::u16string_view record) {
        splitRecord(record, u'|', event.values);
        event.fieldCount = countFields(record, u'|');
        sink.Event(event);
        ++event.place.number;
    });
}

SourceReading readOnlineCsv(const SourceSettings& settings)
{
    SourceReading reading;
    reading.separator = CsvSeparator(settings);
    FetchResult fetched = FetchUrl(settings.url);
    if (fetched.error) {
        // An empty address is left out, so the message does not begin with a bare colon.
        reading.error = settings.url.empty() ? *fetched.error : settings.url + ": " + *fetched.error;
        return reading;
    }
    // fgetcsv works on bytes: a separator outside ASCII never matches a single byte.
    const char sep = reading.separator.size() == 1 ? reading.separator[0] : '\0';
    for (const CsvRow& row : ParsePhpCsv(fetched.body, sep)) {
        SourcedEvent event;
        event.place = {PlaceKind::Line, row.line};
        event.fieldCount = static_cast<int>(row.fields.size());
        // PHP's json_encode writes bytes that are not UTF-8 as U+FFFD; so does Qt's decoder.
        for (std::size_t i = 0; i < event.values.size() && i < row.fields.size(); ++i)
            event.values[i] = QString::fromUtf8(row.fields[i].data(), static_cast<qsizetype>(row.fields[i].size())).toStdString();
        reading.events.push_back(std::move(event));
    }
    // The separator check looks at the raw lines: quoted separators count as well.
    std::istringstream in(fetched.body);
    // Splits at every '\n', even one inside quotes that does not end a CSV row, so lines and
    // events need not match in number. A '\r' before the break stays in the line. The trip through
    // QString replaces bytes that are not UTF-8, as was done for the values.
    for (std::string line; std::getline(in, line);)
        reading.lines.push_back(QString::fromStdString(line).toStdString());
    return reading;
}

// Gives any JSON value as text. Null falls to the default and becomes empty. Arrays and objects
// are written back as compact JSON.
std::string jsonText(const QJsonValue& value)
{
    switch (value.type()) {
    case QJsonValue::String: return value.toString().toStdString();
    // 17 significant digits tell every double apart, at the price of 0.1 reading
    // 0.10000000000000001; whole numbers such as 5 stay "5".
    case QJsonValue::Double: return QString::number(value.toDouble(), 'g', 17).toStdString();
    case QJsonValue::Bool: return value.toBool() ? "true" : "false";
    case QJsonValue::Array: return QJsonDocument(value.toArray()).toJson(QJsonDocument::Compact).toStdString();
    case QJsonValue::Object: return QJsonDocument(value.toObject()).toJson(QJsonDocument::Compact).toStdString();
    default: return {};
    }
}

SourceReading readOnlineJson(const SourceSettings& settings)
{
    FetchResult fetched = FetchUrl(settings.url);
    if (fetched.error) {
        SourceReading reading;
        reading.error = settings.url.empty() ? *fetched.error : settings.url + ": " + *fetched.error;
        return reading;
    }
    SourceReading reading = ReadJsonEvents(fetched.body);
    // ReadJsonEvents sees only the text, so the address is put in front of its errors here.
    if (reading.error)
        reading.error = settings.url.empty() ? *reading.error : settings.url + ": " + *reading.error;
    return reading;
}

// A missing column does not stop the reading: it is listed in missingColumns and its value stays
// empty in every event.
SourceReading readMySql(const SourceSettings& settings)
{
    SourceReading reading;
    MySqlRows table = ReadMySqlTable(settings);
    if (table.error) {
        reading.error = "MySQL table '" + settings.mySqlTable + "' on '" + settings.mySqlServer + "': " + *table.error;
        return reading;
    }
    for (const char* column : kMySqlColumns) {
        // The end date's entry is null; comparing a string with it or looking it up would be
        // undefined behaviour.
        if (!column)
            continue;
        bool found = false;
        // The comparison is exact, so a column called "Name" does not count as "name".
        for (const std::string& name : table.columns)
            found = found || name == column;
        if (!found)
            reading.missingColumns.emplace_back(column);
    }
    for (std::size_t i = 0; i < table.rows.size(); ++i) {
        SourcedEvent event;
        event.place = {PlaceKind::Row, static_cast<int>(i + 1)};
        for (std::size_t k = 0; k < event.values.size(); ++k) {
            if (!kMySqlColumns[k])
                continue;
            const auto value = table.rows[i].find(kMySqlColumns[k]);
            if (value != table.rows[i].end())
                event.values[k] = value->second;
        }
        reading.events.push_back(std::move(event));
    }
    return reading;
}

}  // namespace

const char* DataSourceName(int dataSource)
{
    static constexpr const char* kNames[] = {"CSV (local)", "CSV (online)", "MySQL (online)",
                                             "MS Access Database (local)", "JSON (online)", "(none)"};
    // The range check guards the array index and must grow with the list, here and in
    // DataSourceKind.
    return dataSource >= 0 && dataSource <= 5 ? kNames[dataSource] : "unknown source";
}

const char* DataSourceKind(int dataSource)
{
    static constexpr const char* kKinds[] = {"local CSV file", "online CSV file", "MySQL table",
                                             "Access database", "online JSON file", "internal list"};
    return dataSource >= 0 && dataSource <= 5 ? kKinds[dataSource] : "unknown source";
}

// The switch has no default, so a compiler can warn when a new kind is not handled. A Source place
// has no number to show.
std::string DescribePlace(const Place& place)
{
    switch (place.kind) {
    case PlaceKind::Line: return "line " + std::to_string(place.number);
    case PlaceKind::Row: return "row " + std::to_string(place.number);
    case PlaceKind::ListIndex: return "m_arrEvents[" + std::to_string(place.number) + "]";
    case PlaceKind::JsonIndex: return "index " + std::to_string(place.number);
    case PlaceKind::Source: break;
    }
    return "source";
}

const char* PlaceKindName(PlaceKind kind)
{
    switch (kind) {
    case PlaceKind::Line: return "line";
    case PlaceKind::Row: return "row";
    case PlaceKind::ListIndex: return "event";
    case PlaceKind::JsonIndex: return "index";
    case PlaceKind::Source: break;
    }
    return "source";
}

// A relative name is taken from the base folder: "events.csv" under "/site" gives
// "/site/events.csv". An empty name is returned empty rather than joined, since the readers take
// emptiness to mean that no file is set; joining would give them the folder.
std::string LocalFilePath(const SourceSettings& settings)
{
    if (settings.fileName.empty() || settings.baseFolder.empty() || fs::path(settings.fileName).is_absolute())
        return settings.fileName;
    return (fs::path(settings.baseFolder) / settings.fileName).string();
}

namespace {

// Keeps what a reading hands on, as the readings that are not streamed hold it.
class CollectingSink : public EventSink {
public:
    // Holds a reference, so the reading must outlive the sink.
    explicit CollectingSink(SourceReading& reading) : m_reading(reading) {}
    void Line(std::u16string_view line) override { m_reading.lines.push_back(CString(line).ToUtf8()); }
    void Event(const SourcedEvent& event) override { m_reading.events.push_back(event); }

private:
    SourceReading& m_reading;
};

// The sink fills one reading while read returns another. The result takes its lines and events
// from the first, and the error, separator and missing columns from the second.
SourceReading collected(const std::function<SourceReading(EventSink&)>& read)
{
    SourceReading kept;
    CollectingSink sink(kept);
    SourceReading reading = read(sink);
    reading.lines = std::move(kept.lines);
    reading.events = std::move(kept.events);
    return reading;
}

}  // namespace

// Only the two CSV sources have a separator; the others get an empty string. Of a longer setting
// just the first UTF-16 unit counts, so ";," means ';'.
std::string CsvSeparator(const SourceSettings& settings)
{
    if (settings.dataSource != kLocalCsv && settings.dataSource != kOnlineCsv)
        return {};
    const CString text = CString::FromUtf8(settings.separator);
    if (!text.IsEmpty())
        return CString(text.GetAt(0)).ToUtf8();
    // The server-side loader falls back to ';', unlike the local reader.
    return settings.dataSource == kLocalCsv ? "," : ";";
}

// The path is used as given, not joined to a base folder, and the file is read with exclusive
// sharing.
SourceReading ReadCsvFileEvents(const std::string& path, const std::string& separator)
{
    return collected([&](EventSink& sink) { return readLocalCsv(path, separator, sink); });
}

SourceReading ReadJsonEvents(const std::string& text)
{
    SourceReading reading;
    QJsonParseError error{};
    const QJsonDocument document = QJsonDocument::fromJson(QByteArray::fromStdString(text), &error);
    if (error.error != QJsonParseError::NoError) {
        reading.error = "the file is not valid JSON: " + error.errorString().toStdString() + " at byte " +
                        std::to_string(error.offset);
        return reading;
    }
    if (!document.isArray()) {
        reading.error = "the file holds no JSON array of events";
        return reading;
    }
    const QJsonArray items = document.array();
    for (qsizetype i = 0; i < items.size(); ++i) {
        SourcedEvent event;
        event.place = {PlaceKind::JsonIndex, static_cast<int>(i)};
        // An item that is no object still becomes an event, flagged and with empty values, so that
        // it can be reported at its index.
        if (!items[i].isObject()) {
            event.notAnObject = true;
            reading.events.push_back(std::move(event));
            continue;
        }
        const QJsonObject object = items[i].toObject();
        for (std::size_t k = 0; k < event.values.size(); ++k) {
            const QString key = QString::fromLatin1(kFieldNames[k]);
            // A key that is present but null counts as present and gives an empty value. Only an
            // absent key is listed as missing.
            if (object.contains(key))
                event.values[k] = jsonText(object.value(key));
            else if (k != 3)  // the page does not read the end date
                event.missingKeys.emplace_back(kFieldNames[k]);
        }
        reading.events.push_back(std::move(event));
    }
    return reading;
}

// For a local CSV file, each line reaches the sink just before its event. For the sources replayed
// below, all lines come first and then all events, so a sink must not rely on the two being
// paired.
SourceReading StreamSourceEvents(const SourceSettings& settings, EventSink& sink)
{
    SourceReading reading;
    switch (settings.dataSource) {
    case kLocalCsv:
        return readLocalCsv(LocalFilePath(settings), settings.separator, sink,
                            settings.besideThePage ? CsvFileSharing::Shared : CsvFileSharing::Exclusive);
    // Returns at once because its events have already gone to the sink.
    case kInternalList: readInternalList(settings, sink); return reading;
    case kOnlineCsv: reading = readOnlineCsv(settings); break;
    case kMySql: reading = readMySql(settings); break;
    case kAccess: reading = readAccess(settings); break;
    case kOnlineJson: reading = readOnlineJson(settings); break;
    default:
        reading.error = "m_nDataSource " + std::to_string(settings.dataSource) + " names no source (0 to 5)";
        return reading;
    }
    // The other sources are small and read whole.
    for (const std::string& line : reading.lines)
        sink.Line(CString::FromUtf8(line).view());
    for (const SourcedEvent& event : reading.events)
        sink.Event(event);
    // The sink has had them; cleared, the result looks like that of a streamed source.
    reading.lines.clear();
    reading.events.clear();
    return reading;
}

SourceReading ReadSourceEvents(const SourceSettings& settings)
{
    return collected([&](EventSink& sink) { return StreamSourceEvents(settings, sink); });
}

EventWalk WalkOfRecords(std::vector<std::string> records)
{
    // The closure owns the records, so it can outlive the caller's list and be walked more than
    // once. The text given to visit is valid only during that call.
    return [records = std::move(records)](const std::function<void(std::u16string_view)>& visit) {
        for (const std::string& record : records)
            visit(CString::FromUtf8(record).view());
    };
}
