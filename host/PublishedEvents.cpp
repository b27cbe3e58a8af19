#include "host/PublishedEvents.h"

#include "host/AuthoringCommands.h"
#include "host/HostError.h"
#include "host/SourceWarnings.h"

#include <algorithm>
#include <cstdio>
#include <ctime>
#include <fstream>
#include <unistd.h>

namespace fs = std::filesystem;

namespace {

// Reads the events of a local source as the page shows them, each handed on.
class ForwardingSink : public EventSink {
public:
    explicit ForwardingSink(std::function<void(const SourcedEvent&)> take) : m_take(std::move(take)) {}
    void Event(const SourcedEvent& event) override
    {
        // A JSON item that is no object shows as nothing; local sources have none.
        if (!event.notAnObject)
            m_take(event);
    }

private:
    std::function<void(const SourcedEvent&)> m_take;
};

std::unique_ptr<CTemporaryFile> makeTemporaryFile(std::ofstream& out)
{
    std::string name = (fs::temp_directory_path() / "brindle-upcoming-XXXXXX").string();
    const int fd = ::mkstemp(name.data());
    if (fd < 0)
        throw HostError("cannot make a temporary file for the upcoming events");
    ::close(fd);
    auto file = std::make_unique<CTemporaryFile>(name);
    out.open(name, std::ios::binary | std::ios::trunc);
    if (!out)
        throw HostError(name + ": cannot be written");
    return file;
}

// A separator that occurs in none of the values, so that the values come back as they were.
std::string unusedSeparator(const std::vector<EventValues>& events)
{
    // U+001F (the unit separator), else characters of the private use area.
    std::vector<std::string> candidates = {"\x1F"};
    for (char32_t c = 0xE000; c < 0xE010; ++c)
        candidates.push_back({static_cast<char>(0xEE), static_cast<char>(0x80 | ((c >> 6) & 0x3F)), static_cast<char>(0x80 | (c & 0x3F))});
    for (const std::string& candidate : candidates) {
        bool used = false;
        for (const EventValues& event : events) {
            for (const std::string& value : event)
                used = used || value.find(candidate) != std::string::npos;
        }
        if (!used)
            return candidate;
    }
    return {};
}

// The eight fields of an internal list's record as the page reads them: split at every '|',
// missing fields empty, further ones ignored.
EventValues listEventValues(const CString& event)
{
    EventValues values;
    const std::u16string_view text = event.view().substr(0, event.view().find(u'\0'));
    std::size_t start = 0;
    for (std::size_t i = 0; i < values.size() && start <= text.size(); ++i) {
        const std::size_t bar = std::min(text.find(u'|', start), text.size());
        values[i] = CString(text.substr(start, bar - start)).ToUtf8();
        start = bar + 1;
    }
    return values;
}

ItemValue textValue(const CString& text)
{
    ItemValue value;
    value.text = text;
    return value;
}

ItemValue listValue(std::vector<CString> list)
{
    ItemValue value;
    value.list = std::move(list);
    return value;
}

// The record with some of its items replaced.
std::vector<BYTE> withItems(std::span<const BYTE> bytes, const std::vector<std::pair<std::string, ItemValue>>& changes)
{
    ExtensionRecord record = ExtensionRecord::Decode(bytes, ExtensionRecord::Events::Decoded);
    const auto items = RecordItems();
    for (const auto& [name, value] : changes) {
        for (std::size_t i = 0; i < items.size(); ++i) {
            if (name == items[i].name)
                record.m_values[i] = value;
        }
    }
    return record.Encode();
}

}  // namespace

CTemporaryFile::~CTemporaryFile()
{
    std::error_code error;
    fs::remove(m_path, error);
}

bool EndedBefore(const EventValues& event, const CalendarDate& day)
{
    const std::optional<CalendarDate> start = ParsePageDate(event[1]);
    if (!start)
        return false;
    const std::optional<CalendarDate> end = ParsePageDate(event[3]);
    std::string last = FormatPageDate(*start);
    if (end && FormatPageDate(*end) > last)
        last = FormatPageDate(*end);
    return last < FormatPageDate(day);
}

CalendarDate Today()
{
    const std::time_t now = std::time(nullptr);
    std::tm local{};
    localtime_r(&now, &local);
    return {local.tm_year + 1900, local.tm_mon + 1, local.tm_mday};
}

PreparedEvents PrepareEvents(long objectId, std::span<const BYTE> bytes, const CProject& project, const std::string& projectPath,
                             const std::optional<CalendarDate>& upcomingFrom,
                             const std::function<void(const EventValues&)>& shown, std::vector<std::string>& warnings)
{
    PreparedEvents prepared;
    const int dataSource = ExtensionRecord::DataSourceOf(bytes);
    if (dataSource != kInternalList && dataSource != kLocalCsv && dataSource != kAccess) {
        if (upcomingFrom)
            warnings.push_back("object " + std::to_string(objectId) + ": its events are read on the web server (" +
                               DataSourceName(dataSource) + "), so --upcoming cannot leave out the past ones; "
                               "filter them at the source");
        return prepared;
    }

    if (dataSource == kInternalList) {
        const ExtensionRecord record = ExtensionRecord::Decode(bytes, ExtensionRecord::Events::LeftInPlace);
        std::vector<CString> kept;
        bool left = false;
        record.ForEachEvent([&](const CString& event) {
            const EventValues values = listEventValues(event);
            if (upcomingFrom && EndedBefore(values, *upcomingFrom)) {
                left = true;
                return;
            }
            shown(values);
            // The record keeps each event as the author wrote it.
            if (upcomingFrom)
                kept.push_back(event);
        });
        if (left)
            prepared.record = withItems(bytes, {{"m_arrEvents", listValue(std::move(kept))}});
        return prepared;
    }

    const ExtensionRecord record = ExtensionRecord::Decode(bytes, ExtensionRecord::Events::LeftInPlace);
    const SourceSettings settings = SourceSettingsOf(record, project, projectPath);
    // A file that cannot be read (a pipe, a folder, a missing file) is publishing's to report, and
    // is not opened here: nothing may hold publishing up.
    if (CheckLocalSource({objectId, dataSource, LocalFilePath(settings), settings.table}))
        return prepared;
    std::vector<EventValues> kept;
    bool left = false;
    ForwardingSink sink([&](const SourcedEvent& event) {
        if (upcomingFrom && EndedBefore(event.values, *upcomingFrom)) {
            left = true;
            return;
        }
        shown(event.values);
        if (upcomingFrom)
            kept.push_back(event.values);
    });
    SourceReading reading;
    // A database's driver and message boxes have their say when the object reads the table.
    CollectSourceMessages([&] { reading = StreamSourceEvents(settings, sink); });
    if (reading.error || !left)
        return prepared;

    // Values of a table may hold line breaks, which would end a line of the file; values of a CSV
    // file never hold its separator or a line break.
    const std::string separator = dataSource == kLocalCsv ? CsvSeparator(settings) : unusedSeparator(kept);
    bool lineBreak = separator.empty();
    for (const EventValues& event : kept) {
        for (const std::string& value : event)
            lineBreak = lineBreak || value.find_first_of("\r\n") != std::string::npos;
    }
    if (lineBreak) {
        warnings.push_back("object " + std::to_string(objectId) + ": a value of the table '" + settings.table +
                           "' holds a line break, so --upcoming cannot leave out its past events; all are published");
        return prepared;
    }
    std::ofstream out;
    prepared.file = makeTemporaryFile(out);
    // UTF-8 with its mark: the reader then takes every value as it was read.
    out << "\xEF\xBB\xBF";
    for (const EventValues& event : kept) {
        for (std::size_t i = 0; i < event.size(); ++i)
            out << (i == 0 ? "" : separator) << event[i];
        out << "\r\n";
    }
    out.close();
    if (!out)
        throw HostError(prepared.file->Path().string() + ": cannot be written");

    const CString file = CString::FromUtf8(prepared.file->Path().string());
    if (dataSource == kLocalCsv) {
        prepared.record = withItems(bytes, {{"m_strFileName", textValue(file)}});
        prepared.assetAfterwards = LocalFilePath(settings);
    } else {
        ItemValue csv;
        csv.number = kLocalCsv;
        prepared.record = withItems(bytes, {{"m_nDataSource", csv},
                                            {"m_strSeparator", textValue(CString::FromUtf8(separator))},
                                            {"m_strFileName", textValue(file)}});
        prepared.assetAfterwards = std::string();
    }
    return prepared;
}
