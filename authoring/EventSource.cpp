#include "authoring/EventSource.h"

#include "authoring/MySqlTable.h"
#include "authoring/OnlineFetch.h"
#include "authoring/PhpCsv.h"
#include "output/EventRecord.h"
#include "platform/base/CStringArray.h"
#include "platform/system/MessageBox.h"
#include "sources/AccessDatabase.h"
#include "sources/CsvFileReader.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QJsonValue>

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

constexpr const char* kFieldNames[8] = {"title", "date", "starttime", "enddate", "endtime", "color", "url", "description"};

// The MySQL columns behind the page's keys, in record order; the end date has none.
constexpr const char* kMySqlColumns[8] = {"name", "startdate", "starttime", nullptr, "endtime", "color", "url", "description"};

int countFields(std::u16string_view record, char16_t separator)
{
    int count = 1;
    for (const char16_t c : record) {
        if (c == separator)
            ++count;
    }
    return count;
}

EventValues splitRecord(const CString& record, char16_t separator)
{
    const EventFields fields = SplitEventRecord(record, separator);
    EventValues values;
    for (std::size_t i = 0; i < values.size(); ++i)
        values[i] = CString(fields[i]).ToUtf8();
    return values;
}

// The file lines that the CSV reader keeps: the number of each line with something on it once
// its CRs and surrounding white space are gone. The reader works on decoded text; this counts
// the same line ends in the bytes, which is the same for the single-byte code page and UTF-16.
std::vector<int> keptLineNumbers(const std::string& path)
{
    std::ifstream in(path, std::ios::binary);
    std::ostringstream whole;
    whole << in.rdbuf();
    const std::string bytes = std::move(whole).str();
    const bool utf16 = bytes.size() >= 2 && static_cast<unsigned char>(bytes[0]) == 0xFF &&
                       static_cast<unsigned char>(bytes[1]) == 0xFE;
    std::vector<int> numbers;
    int line = 1;
    bool content = false;
    const auto blank = [](unsigned c) { return c == ' ' || c == '\t' || c == '\r' || c == '\v' || c == '\f'; };
    const std::size_t step = utf16 ? 2 : 1;
    // The reader keeps the byte-order mark as the first line's first character, so it counts.
    for (std::size_t i = 0; i + step <= bytes.size(); i += step) {
        const unsigned c = utf16 ? static_cast<unsigned char>(bytes[i]) | (static_cast<unsigned char>(bytes[i + 1]) << 8)
                                 : static_cast<unsigned char>(bytes[i]);
        if (c == 0)
            break;
        if (c == '\n') {
            if (content)
                numbers.push_back(line);
            content = false;
            ++line;
        } else if (!blank(c)) {
            content = true;
        }
    }
    if (content)
        numbers.push_back(line);
    return numbers;
}

// Why path is no file to read: missing, a folder, or a pipe, device or socket; none when it is a
// regular file (or a link to one).
std::optional<std::string> notARegularFile(const std::string& path)
{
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

std::string localCsvSeparator(const std::string& separator)
{
    const CString text = CString::FromUtf8(separator);
    return text.IsEmpty() ? std::string(",") : CString(text.GetAt(0)).ToUtf8();
}

SourceReading readLocalCsv(const std::string& path, const std::string& separator)
{
    SourceReading reading;
    reading.separator = localCsvSeparator(separator);
    if (path.empty()) {
        reading.error = "no file name is set";
        return reading;
    }
    // Opening a pipe or a device would wait for a writer or read without end.
    if (const auto problem = notARegularFile(path)) {
        reading.error = *problem;
        return reading;
    }
    CStringArray lines;
    if (!ReadCsvFile(CString::FromUtf8(path), lines)) {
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
    const char16_t sep = CString::FromUtf8(reading.separator).GetAt(0);
    std::vector<int> numbers = keptLineNumbers(path);
    if (static_cast<int>(numbers.size()) != lines.GetSize()) {
        numbers.clear();
        for (int i = 0; i < lines.GetSize(); ++i)
            numbers.push_back(i + 1);
    }
    for (int i = 0; i < lines.GetSize(); ++i) {
        const CString& line = lines.GetAt(i);
        reading.lines.push_back(line.ToUtf8());
        SourcedEvent event{{PlaceKind::Line, numbers[i]}, splitRecord(line, sep), countFields(line.view(), sep), {}, false};
        reading.events.push_back(std::move(event));
    }
    return reading;
}

// Sends what is written to stderr to /dev/null while it lives.
class QuietStandardError {
public:
    QuietStandardError()
    {
        std::fflush(stderr);
        m_saved = ::dup(STDERR_FILENO);
        if (const int null = ::open("/dev/null", O_WRONLY | O_CLOEXEC); null >= 0) {
            ::dup2(null, STDERR_FILENO);
            ::close(null);
        }
    }
    QuietStandardError(const QuietStandardError&) = delete;
    QuietStandardError& operator=(const QuietStandardError&) = delete;
    ~QuietStandardError()
    {
        std::fflush(stderr);
        if (m_saved >= 0) {
            ::dup2(m_saved, STDERR_FILENO);
            ::close(m_saved);
        }
    }

private:
    int m_saved = -1;
};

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
        const QuietStandardError quiet;
        MessageBoxHandler previous = AfxSetMessageBoxHandler([&](LPCWSTR text, UINT type) {
            shown = CString(text).ToUtf8();
            return DefaultMessageBoxResult(type);
        });
        opened = ReadAccessRows(CString::FromUtf8(path), CString::FromUtf8(settings.table), rows);
        AfxSetMessageBoxHandler(std::move(previous));
    }
    for (char& c : shown)
        c = c == '\r' || c == '\n' ? ' ' : c;
    while (!shown.empty() && shown.back() == ' ')
        shown.pop_back();
    if (!shown.empty())
        reading.error = shown;
    else if (!opened)
        reading.error = path + ": the database cannot be opened";
    for (std::size_t i = 0; i < rows.size(); ++i) {
        const AccessRow& row = rows[i];
        EventValues values;
        for (std::size_t k = 0; k < values.size() && k < row.size(); ++k) {
            const std::u16string_view value = row[k].view();
            values[k] = CString(value.substr(0, value.find(u'\0'))).ToUtf8();
        }
        reading.events.push_back({{PlaceKind::Row, static_cast<int>(i) + 1}, values, static_cast<int>(row.size()), {}, false});
    }
    return reading;
}

// The fields of an internal record held in UTF-8: '|' and NUL are single bytes there, so they
// split the text where they split its UTF-16 form, and the list needs no conversion back.
EventValues splitUtf8Record(std::string_view record)
{
    record = record.substr(0, record.find('\0'));
    EventValues values;
    std::size_t start = 0;
    for (std::string& value : values) {
        const std::size_t end = record.find('|', start);
        value.assign(record.substr(start, end == std::string_view::npos ? std::string_view::npos : end - start));
        if (end == std::string_view::npos)
            break;
        start = end + 1;
    }
    return values;
}

SourceReading readInternalList(const SourceSettings& settings)
{
    SourceReading reading;
    reading.events.reserve(settings.events.size());
    for (std::size_t i = 0; i < settings.events.size(); ++i) {
        const std::string& record = settings.events[i];
        const int fields = 1 + static_cast<int>(std::count(record.begin(), record.end(), '|'));
        reading.events.push_back({{PlaceKind::ListIndex, static_cast<int>(i)}, splitUtf8Record(record), fields, {}, false});
    }
    return reading;
}

SourceReading readOnlineCsv(const SourceSettings& settings)
{
    SourceReading reading;
    // The server-side loader falls back to ';', unlike the local reader.
    const CString separator = CString::FromUtf8(settings.separator);
    reading.separator = separator.IsEmpty() ? std::string(";") : CString(separator.GetAt(0)).ToUtf8();
    FetchResult fetched = FetchUrl(settings.url);
    if (fetched.error) {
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
    for (std::string line; std::getline(in, line);)
        reading.lines.push_back(QString::fromStdString(line).toStdString());
    return reading;
}

std::string jsonText(const QJsonValue& value)
{
    switch (value.type()) {
    case QJsonValue::String: return value.toString().toStdString();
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
    if (reading.error)
        reading.error = settings.url.empty() ? *reading.error : settings.url + ": " + *reading.error;
    return reading;
}

SourceReading readMySql(const SourceSettings& settings)
{
    SourceReading reading;
    MySqlRows table = ReadMySqlTable(settings);
    if (table.error) {
        reading.error = "MySQL table '" + settings.mySqlTable + "' on '" + settings.mySqlServer + "': " + *table.error;
        return reading;
    }
    for (const char* column : kMySqlColumns) {
        if (!column)
            continue;
        bool found = false;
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
    return dataSource >= 0 && dataSource <= 5 ? kNames[dataSource] : "unknown source";
}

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

std::string LocalFilePath(const SourceSettings& settings)
{
    if (settings.fileName.empty() || settings.baseFolder.empty() || fs::path(settings.fileName).is_absolute())
        return settings.fileName;
    return (fs::path(settings.baseFolder) / settings.fileName).string();
}

SourceReading ReadCsvFileEvents(const std::string& path, const std::string& separator)
{
    return readLocalCsv(path, separator);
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
        if (!items[i].isObject()) {
            event.notAnObject = true;
            reading.events.push_back(std::move(event));
            continue;
        }
        const QJsonObject object = items[i].toObject();
        for (std::size_t k = 0; k < event.values.size(); ++k) {
            const QString key = QString::fromLatin1(kFieldNames[k]);
            if (object.contains(key))
                event.values[k] = jsonText(object.value(key));
            else if (k != 3)  // the page does not read the end date
                event.missingKeys.emplace_back(kFieldNames[k]);
        }
        reading.events.push_back(std::move(event));
    }
    return reading;
}

SourceReading ReadSourceEvents(const SourceSettings& settings)
{
    switch (settings.dataSource) {
    case kLocalCsv: return readLocalCsv(LocalFilePath(settings), settings.separator);
    case kOnlineCsv: return readOnlineCsv(settings);
    case kMySql: return readMySql(settings);
    case kAccess: return readAccess(settings);
    case kOnlineJson: return readOnlineJson(settings);
    case kInternalList: return readInternalList(settings);
    default: break;
    }
    SourceReading reading;
    reading.error = "m_nDataSource " + std::to_string(settings.dataSource) + " names no source (0 to 5)";
    return reading;
}
