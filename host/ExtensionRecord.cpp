/*
 * Turns the bytes of one extension object into named settings and back, and lets text lines show
 * and change them. The kItems table drives this: Decode and encodeItems walk it in order to read
 * or write the values, showLines prints them by it, and Assign looks a name up in it before
 * checking and storing a value. The event list can stay as a view of the caller's bytes, with
 * marks for splitting it into runs; reading, showing and encoding work from that view, while an
 * edit of one event first decodes the list. Those bytes must therefore outlive a record that still
 * holds the view.
 */
#include "host/ExtensionRecord.h"

#include "output/CssColors.h"
#include "host/BufferFile.h"
#include "host/HostError.h"
#include "host/MemoryView.h"
#include "host/TerminalText.h"
#include "platform/archive/CArchive.h"
#include "platform/archive/CFile.h"
#include "platform/base/Exceptions.h"

#include <algorithm>
#include <array>
#include <cctype>
#include <charconv>
#include <cstdio>
#include <limits>
#include <optional>
#include <ostream>

namespace {

// The order here is the order of the values in the encoded record, and the kind decides how each
// is read and written. Moving, inserting or removing a row, or changing its kind, makes existing
// records decode wrongly. The position in this table is also the index into m_values.
constexpr std::array<RecordItem, 36> kItems = {{
    {"m_nID", ItemKind::Integer, "", "no control: the object's number, which the host gives it"},
    {"m_nDataSource", ItemKind::Integer,
     "0 CSV (local), 1 CSV (online), 2 MySQL (online), 3 MS Access Database (local), 4 JSON (online), 5 (none)",
     "General page, \"Data source:\""},
    {"m_strFileName", ItemKind::Text, "", "General page, \"Filename:\" (sources 0 and 3)"},
    {"m_strSeparator", ItemKind::Text, "its first character counts", "General page, \"Separator:\" (sources 0 and 1)"},
    {"m_strMySqlDatabase", ItemKind::Text, "", "General page, \"MySQL database:\""},
    {"m_strMySqlPassword", ItemKind::Text, "", "General page, \"MySQL password:\""},
    {"m_strMySqlServer", ItemKind::Text, "", "General page, \"MySQL server:\""},
    {"m_strMySqlTable", ItemKind::Text, "", "General page, \"MySQL table:\""},
    {"m_strMySqlUsername", ItemKind::Text, "", "General page, \"MySQL username:\""},
    {"m_strUrl", ItemKind::Text, "", "General page, \"URL:\" (sources 1 and 4)"},
    {"m_nFontSize", ItemKind::Integer, "6 to 160 points", "Style page, \"Font size:\" (General); kept per breakpoint"},
    {"m_strFontFamily", ItemKind::Text, "", "Style page, \"Font family:\""},
    {"m_strMonthNames", ItemKind::Text, "twelve labels joined by ','", "General page, \"Month names:\""},
    {"m_crBorder", ItemKind::Color, "", "Style page, \"Border color:\""},
    {"m_nTitleFontSize", ItemKind::Integer, "6 to 160 points", "Style page, \"Font size - Title:\""},
    {"m_nMonthFontSize", ItemKind::Integer, "6 to 160 points", "Style page, \"Font size - Month:\""},
    {"m_nBadgeFontSize", ItemKind::Integer, "6 to 160 points", "Style page, \"Font size:\" (Day badge)"},
    {"m_nReserved", ItemKind::Integer, "", "no control: kept in the record as it is; nothing reads it"},
    {"m_nBorderWidth", ItemKind::Integer, "0 to 99 pixels", "Style page, \"Border width:\" (the outer border)"},
    {"m_nBorderRadius", ItemKind::Integer, "0 to 99 pixels", "Style page, \"Radius:\" (the outer border's corners)"},
    {"m_nLeftBorderWidth", ItemKind::Integer, "0 to 100 pixels", "Style page, \"Left border width:\" (each row)"},
    {"m_strTable", ItemKind::Text, "", "General page, \"Table:\" (source 3)"},
    {"m_strReserved", ItemKind::Text, "", "no control: kept in the record as it is; nothing reads it"},
    {"m_strMySqlFilter", ItemKind::Text, "the condition after WHERE", "General page, \"MySQL filter:\""},
    {"m_nDisplayMode", ItemKind::Integer, "0 false, 1 true", "General page, \"Full width:\""},
    {"m_nBreakpoint", ItemKind::Integer, "pixels, any integer",
     "Style page, \"Breakpoint:\" (the screen width below which a row's columns stack)"},
    {"m_crBackground", ItemKind::Color, "", "Style page, \"Background:\" (General)"},
    {"m_crStripedBackground", ItemKind::Color, "", "Style page, \"Background - striped:\""},
    {"m_crBadgeText", ItemKind::Color, "", "Style page, \"Text:\" (Day badge)"},
    {"m_crBadgeBackground", ItemKind::Color, "", "Style page, \"Background:\" (Day badge)"},
    {"m_crText", ItemKind::Color, "", "Style page, \"Text:\" (General)"},
    {"m_nPaddingX", ItemKind::Integer, "0 to 100 pixels", "Style page, \"Padding X:\""},
    {"m_nPaddingY", ItemKind::Integer, "0 to 100 pixels", "Style page, \"Padding Y:\""},
    {"m_nDateColumnWidth", ItemKind::Integer, "0 to 100 percent of the row", "Style page, \"Date column width:\""},
    {"m_arrEvents", ItemKind::TextList, "title|date|starttime|enddate|endtime|color|url|description",
     "General page, the event list with \"Add...\" and \"Edit...\" (source 5)"},
    {"m_mapBreakpointData", ItemKind::TextMap, "breakpoint to font size",
     "no control: OK in the sheet stores m_nFontSize under the breakpoint edited"},
}};

// Position of m_nDataSource in kItems. DataSourceOf relies on it standing directly after the one
// integer before it.
constexpr std::size_t kDataSourceItem = 1;

// A linear search by exact, case-sensitive name; the index found serves for both kItems and
// m_values.
std::optional<std::size_t> findItem(std::string_view name)
{
    for (std::size_t i = 0; i < kItems.size(); ++i) {
        if (name == kItems[i].name)
            return i;
    }
    return std::nullopt;
}

// Position of m_arrEvents in kItems. EncodeInRuns cuts the record at this index, and the methods
// that read events take the decoded list from it.
constexpr std::size_t kEventItem = 34;
// An event is eight fields joined by '|'; the page reads no more.
constexpr std::size_t kEventFields = 8;
constexpr LONG kLastDataSource = 5;
// Stops the build when a change to the table moves the event list away from the index above.
static_assert(std::string_view(kItems[kEventItem].name) == "m_arrEvents");

// Throws in every case, so callers may use the optional they have just tested without another
// branch.
[[noreturn]] void wrongForm(std::string_view name, std::string_view value, std::string_view expected)
{
    throw UsageError(std::string(name) + ": '" + std::string(value) + "' is not " + std::string(expected));
}

// A decimal number of type T, or nothing; a number written right but beyond T is an error that
// says so, naming the setting.
template <typename T>
std::optional<T> parseDecimal(std::string_view text, std::string_view name = {})
{
    T value{};
    // An empty text and a leading '+' are no numbers here; a leading '-' is left to from_chars,
    // which takes it for signed types only.
    if (text.empty() || text.front() == '+')
        return std::nullopt;
    const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
    // The whole text must be digits: "12px" stops at 'p' and is refused. from_chars moves past all
    // the digits even when the number is too large, so an overflowing number gets beyond this test
    // and reaches the range message below.
    if (end != text.data() + text.size())
        return std::nullopt;
    if (error == std::errc::result_out_of_range && !name.empty())
        throw UsageError(std::string(name) + ": '" + std::string(text) + "' is out of range (" +
                         std::to_string(std::numeric_limits<T>::min()) + " to " +
                         std::to_string(std::numeric_limits<T>::max()) + ")");
    // Reached with an error when the number is out of range but the caller gave no name, as for an
    // event index; the caller then words the message itself.
    if (error != std::errc())
        return std::nullopt;
    return value;
}

// Takes hexadecimal digits alone, without '#' or "0x", and refuses an empty text or one with
// anything left over.
std::optional<unsigned> parseHex(std::string_view digits)
{
    unsigned value = 0;
    const auto [end, error] = std::from_chars(digits.data(), digits.data() + digits.size(), value, 16);
    if (error != std::errc() || end != digits.data() + digits.size())
        return std::nullopt;
    return value;
}

// The forms the page shows a colour in: #RRGGBB, #RGB (each digit doubled, as CSS reads it), a CSS
// colour name and the decimal 0x00BBGGRR value.
std::optional<DWORD> parseColor(std::string_view text, std::string_view name)
{
    // Holds "#RRGGBB" once one of the textual forms has matched. For "#F80" it becomes "#FF8800".
    std::optional<std::string> hex;
    if (text.size() == 7 && text[0] == '#')
        hex = std::string(text);
    else if (text.size() == 4 && text[0] == '#')
        hex = std::string{'#', text[1], text[1], text[2], text[2], text[3], text[3]};
    else if (!text.empty() && std::isalpha(static_cast<unsigned char>(text[0])))
        hex = CssNamedColorHex(text);
    // Text beginning with '#' but of another length, such as "#12345", is no colour. Other text is
    // tried as a decimal number, which may use all of a DWORD, so values above 0xFFFFFF that
    // FormatColorValue prints in decimal can be read back.
    if (!hex)
        return text.empty() || text[0] == '#' ? std::nullopt : parseDecimal<DWORD>(text, name);
    // Swaps red and blue after parsing: "#FF8800" reads as 0xFF8800 and is returned as 0x0088FF,
    // which is 35071 in decimal.
    const auto rgb = parseHex(std::string_view(*hex).substr(1));
    if (!rgb)
        return std::nullopt;
    // The text is red first; the value holds red in its lowest byte.
    return ((*rgb >> 16) & 0xFF) | (*rgb & 0xFF00) | ((*rgb & 0xFF) << 16);
}

// What the property sheet offers for an integer setting. A value outside low to high is refused,
// since the page cannot use it; one above `arrows` but within high is taken with a warning: the
// Style page's edits keep a number typed beyond their spin arrows, so a project saved by the page
// designer may hold one, and the page uses it as written.
struct IntegerRule {
    std::string_view name;
    LONG low;
    LONG high;
    // At most `high`. A value from arrows + 1 up to high is stored and brings a warning.
    LONG arrows;
    const char* why;  // why the page cannot use a value outside low to high
    bool fontSize = false;  // chosen from the size lists, which skip some sizes
};

// Marks a rule without a real upper bound: no LONG exceeds it, so only the warning above `arrows`
// remains. checkInteger then prints `arrows` as the end of the range instead of this number.
constexpr LONG kNoLimit = std::numeric_limits<LONG>::max();

// A setting without a row here takes any LONG, as m_nBreakpoint does; the bounds of m_nDataSource
// are tested in Assign. A new row needs the exact name from kItems, since a name that matches
// nothing is simply not applied.
constexpr IntegerRule kIntegerRules[] = {
    {"m_nFontSize", 6, 160, 160, "the sheet's size lists offer sizes in points from 6 to 160", true},
    {"m_nTitleFontSize", 6, 160, 160, "the sheet's size lists offer sizes in points from 6 to 160", true},
    {"m_nMonthFontSize", 6, 160, 160, "the sheet's size lists offer sizes in points from 6 to 160", true},
    {"m_nBadgeFontSize", 6, 160, 160, "the sheet's size lists offer sizes in points from 6 to 160", true},
    {"m_nDisplayMode", 0, 1, 1, "\"Full width:\" is 0 for false or 1 for true"},
    {"m_nBorderWidth", 0, kNoLimit, 99, "a browser drops a negative width"},
    {"m_nBorderRadius", 0, kNoLimit, 99, "a browser drops a negative radius"},
    {"m_nLeftBorderWidth", 0, kNoLimit, 100, "a browser drops a negative width"},
    {"m_nPaddingX", 0, kNoLimit, 100, "a browser drops a negative padding"},
    {"m_nPaddingY", 0, kNoLimit, 100, "a browser drops a negative padding"},
    {"m_nDateColumnWidth", 0, 100, 100,
     "the date column takes that percentage of the row and the text column the rest"},
};

// Null means that the setting has no rule, which checkInteger treats as nothing to refuse or warn
// about.
const IntegerRule* integerRule(std::string_view name)
{
    for (const IntegerRule& rule : kIntegerRules) {
        if (rule.name == name)
            return &rule;
    }
    return nullptr;
}

// The sizes of the Style page's font size lists: 6 to 16, 18 to 28 by two, 32, 36, 40 to 160 by
// eight.
bool isListedFontSize(LONG size)
{
    // Each test settles its own band, and sizes in the gaps fall through to the last line and fail
    // there: 17 and 30 are below 40, and 44 is not a multiple of eight, while 48 is listed.
    if (size >= 6 && size <= 16)
        return true;
    if (size >= 18 && size <= 28)
        return size % 2 == 0;
    if (size == 32 || size == 36)
        return true;
    return size >= 40 && size <= 160 && size % 8 == 0;
}

// Refuses a number outside what the sheet offers, or returns the warning for one it takes.
std::string checkInteger(const std::string& name, const std::string& text, LONG value)
{
    // Three outcomes follow. With the rule for m_nPaddingX (0, no limit, arrows 100), -1 throws,
    // 150 returns a warning and 100 returns an empty string. m_nTitleFontSize=17 lies within 6 to
    // 160 but is not in the list, so it returns the other warning.
    const IntegerRule* rule = integerRule(name);
    if (!rule)
        return {};
    const std::string range = std::to_string(rule->low) + " to " +
                              std::to_string(rule->high == kNoLimit ? rule->arrows : rule->high);
    // Must come before the warnings, so that a value the page cannot use never gets through with a
    // mere remark.
    if (value < rule->low || value > rule->high)
        throw UsageError(name + ": '" + text + "' is out of range (" + range + "): " + rule->why);
    if (value > rule->arrows)
        return name + "=" + text + ": beyond the sheet's arrows (" + range +
               "); the sheet keeps a number typed there, and the page uses it as written";
    if (rule->fontSize && !isListedFontSize(value))
        return name + "=" + text + ": the sheet's size list has no " + text +
               ", so it shows no size selected and keeps " + text + " until another is chosen";
    return {};
}

// Refuses an event that the page would cut: with more than eight fields, the description holds a
// '|' and everything after it is lost.
void checkEvent(const std::string& name, const CString& event)
{
    // Starts at one because n separators part n + 1 fields: seven '|' make eight fields and pass,
    // an eighth makes nine and is refused. Empty fields count too, and an event with fewer fields
    // is accepted.
    std::size_t fields = 1;
    for (int i = 0; i < event.GetLength(); ++i)
        fields += event[i] == u'|' ? 1 : 0;
    if (fields > kEventFields)
        throw UsageError(name + ": the event has " + std::to_string(fields) +
                         " fields; an event holds at most eight, joined by '|' "
                         "(title|date|starttime|enddate|endtime|color|url|description), so no field may hold '|'");
}

// The text in UTF-8 appended to out, as CString::ToUtf8 writes it (a lone surrogate as U+FFFD);
// whether it holds a control character.
bool appendUtf8(std::string& out, const CString& text)
{
    const char16_t* units = text.GetString();
    const std::size_t length = static_cast<std::size_t>(text.GetLength());
    // Most values are ASCII alone: that is told, and they are copied, by loops the compiler makes
    // wide, at several characters a cycle, where show spends most of its time. For ASCII, the top
    // bit of unit - 0x20 is set below 0x20 and that of (unit ^ 0x7F) - 1 for DEL alone: the
    // control characters that IsControlCharacter names among them.
    char16_t all = 0;
    // Collects the control-character marks of all units, so the loop needs no branch; only its top
    // bit is read, after the loop.
    char16_t marks = 0;
    for (std::size_t i = 0; i < length; ++i) {
        all |= units[i];
        marks |= static_cast<char16_t>(units[i] - 0x20) | static_cast<char16_t>((units[i] ^ 0x7F) - 1);
    }
    // The OR of all units is below 0x80 only if each unit is. The marks mean something only under
    // this test, because a unit such as 0x9000 sets the top bit as well. An empty text also takes
    // this path, appends nothing and returns false.
    if (all < 0x80) {
        const std::size_t at = out.size();
        // Sized once up front, so that the loop below stores by index without a capacity check for
        // each character.
        out.resize(at + length);
        char* target = out.data() + at;
        for (std::size_t i = 0; i < length; ++i)
            target[i] = static_cast<char>(units[i]);
        return (marks & 0x8000) != 0;
    }
    bool control = false;
    for (std::size_t i = 0; i < length; ++i) {
        const char16_t unit = units[i];
        control |= IsControlCharacter(unit);
        if (unit < 0x80) {
            out += static_cast<char>(unit);
            continue;
        }
        char32_t codePoint = unit;
        // A high surrogate followed by a low one makes one code point: D83D DE00 gives 0x10000 +
        // (0x3D << 10) + 0x200 = 0x1F600. The extra ++i skips the low half, which would otherwise
        // be written again as U+FFFD. The bound on i + 1 covers a text that ends in a high
        // surrogate.
        if (unit >= 0xD800 && unit < 0xDC00 && i + 1 < length && units[i + 1] >= 0xDC00 && units[i + 1] <= 0xDFFF) {
            codePoint = 0x10000 + ((codePoint - 0xD800) << 10) + (units[i + 1] - 0xDC00);
            ++i;
        } else if (unit >= 0xD800 && unit <= 0xDFFF) {
            codePoint = 0xFFFD;
        }
        AppendUtf8(out, codePoint);
    }
    return control;
}

// A value on a line of show's: as it is, or quoted when it holds a control character, so that
// none reaches the terminal and set takes the line back unchanged.
void appendValue(std::string& out, const CString& text)
{
    // The value goes straight into out and is taken off again only if it needs quotes, so the
    // usual value costs no temporary string.
    const std::size_t start = out.size();
    const bool control = appendUtf8(out, text);
    const std::string_view appended = std::string_view(out).substr(start);
    // A value that already looks quoted is quoted once more even without control characters;
    // otherwise valueOf would strip its own quotes when the line is read back.
    if (!control && !LooksQuoted(appended))
        return;
    // Built as a separate string before out is cut back, because `appended` points into out and is
    // no longer valid after the resize.
    const std::string quoted = QuotedValue(appended);
    out.resize(start);
    out += quoted;
}

// A value that set is given: show's quoted form is taken back, any other as it stands.
CString valueOf(const std::string& text)
{
    // The inverse of appendValue. Text that is not in the quoted form gives no result here and is
    // used literally.
    const std::optional<std::string> unquoted = UnquotedValue(text);
    return CString::FromUtf8(unquoted ? *unquoted : text);
}

}  // namespace

// A view of the static table, valid for the life of the program.
std::span<const RecordItem> RecordItems()
{
    return kItems;
}

std::string FormatColorValue(DWORD color)
{
    // Six hex digits have no room for the top byte, so a value that uses it is printed in decimal
    // and nothing is lost. Otherwise the lowest byte, red, comes first: 0x0088FF prints as
    // #FF8800.
    if (color > 0xFFFFFF)
        return std::to_string(color);
    // Exactly '#', six digits and the terminating null.
    char text[8];
    std::snprintf(text, sizeof text, "#%02X%02X%02X", color & 0xFF, (color >> 8) & 0xFF, (color >> 16) & 0xFF);
    return text;
}

namespace {

// Events between two marks on the way through a list left in place.
constexpr std::size_t kRunMark = 1 << 14;

// Reads count encoded events, handing each to visit; throws CArchiveException for a damaged one.
// What Show writes at a time.
constexpr std::size_t kShowPiece = std::size_t{1} << 20;

// The archive must stand at the first event, behind the count. One CString is reused for all
// events, so a visitor that wants to keep an event has to copy it.
void readEvents(CArchive& ar, std::uint64_t count, const std::function<void(const CString&)>& visit)
{
    CString event;
    for (; count > 0; --count) {
        ar >> event;
        visit(event);
    }
}

}  // namespace

// Reads the version and then one value for each row of kItems. With Events::LeftInPlace the record
// keeps a view into `bytes` instead of decoded events, so the caller must keep that memory alive
// and unchanged; the other values are stored in the record itself.
ExtensionRecord ExtensionRecord::Decode(std::span<const BYTE> bytes, Events events)
{
    CMemoryView file(bytes.data(), bytes.size());
    CArchive ar(&file, CArchive::load);
    ExtensionRecord record;
    ar >> record.m_version;
    // One slot for each row, whether or not it is filled below; the accessors index m_values by
    // table position.
    record.m_values.resize(kItems.size());
    for (std::size_t i = 0; i < kItems.size(); ++i) {
        ItemValue& value = record.m_values[i];
        switch (kItems[i].kind) {
        case ItemKind::Integer:
        case ItemKind::Color: ar >> value.number; break;
        case ItemKind::Text: ar >> value.text; break;
        case ItemKind::TextList: {
            if (events == Events::LeftInPlace) {
                // Taken before the count is read, so the view includes the count. encodeItems can
                // then copy it whole, and ForEachEvent can read the count back from it.
                const std::uint64_t start = ar.LoadPosition();
                const std::uint64_t count = ar.ReadCount();
                for (std::uint64_t n = 0; n < count; ++n) {
                    // Notes the offset of every 16384th event, counted from the start of the view.
                    // The first mark lies just behind the count, and an empty list has no marks.
                    if (n % kRunMark == 0)
                        record.m_runMarks.push_back(static_cast<std::size_t>(ar.LoadPosition() - start));
                    // Strings differ in length, so the end of the list can only be found by
                    // stepping over each event.
                    ar.SkipString();
                }
                record.m_eventCount = static_cast<std::size_t>(count);
                record.m_eventsInPlace = bytes.subspan(start, ar.LoadPosition() - start);
                record.m_eventsLeftInPlace = true;
                break;
            }
            const std::uint64_t count = ar.ReadCount();
            // Every string takes at least one byte, so a damaged count reserves no more than the record.
            value.list.reserve(static_cast<std::size_t>(std::min<std::uint64_t>(count, bytes.size())));
            for (std::uint64_t n = 0; n < count; ++n) {
                CString item;
                ar >> item;
                value.list.push_back(std::move(item));
            }
            break;
        }
        case ItemKind::TextMap: {
            // Pairs keep their stored order, and a repeated key stays as a second entry.
            const std::uint64_t count = ar.ReadCount();
            for (std::uint64_t n = 0; n < count; ++n) {
                CString key;
                CString text;
                ar >> key >> text;
                value.map.emplace_back(std::move(key), std::move(text));
            }
            break;
        }
        }
    }
    // The record has to end exactly here. One more readable byte means that the data does not fit
    // this layout, and it is refused rather than dropped without notice at the next encoding.
    BYTE extra = 0;
    if (ar.Read(&extra, 1) != 0)
        throw CArchiveException(CArchiveException::badSchema);
    return record;
}

std::vector<BYTE> ExtensionRecord::Encode() const
{
    // An estimate for the buffer: two bytes a character and eight more for each text, with the
    // numbers and the map covered by the fixed 4096. A list left in place counts with its exact
    // size, as it is copied whole.
    std::size_t size = 4096 + m_eventsInPlace.size();
    for (const ItemValue& value : m_values) {
        size += 8 + static_cast<std::size_t>(value.text.GetLength()) * 2;
        for (const CString& item : value.list)
            size += 8 + static_cast<std::size_t>(item.GetLength()) * 2;
    }
    return encodeItems(0, kItems.size(), size);
}

// The three pieces, written one after another, are the same bytes as Encode returns. The middle
// one is not copied: it points into the bytes given to Decode and must be used while they exist.
// If the events are decoded, everything is in the first piece and the others are empty.
ExtensionRecord::Encoded ExtensionRecord::EncodeInRuns() const
{
    if (!m_eventsLeftInPlace)
        return {Encode(), {}, {}};
    // What lies around the list is a few kilobytes: only the list is long.
    return {encodeItems(0, kEventItem, 4096), m_eventsInPlace, encodeItems(kEventItem + 1, kItems.size(), 4096)};
}

// Writes the rows from first up to but not including end, in the format Decode reads. The archive
// lives in an inner block so that it is closed and destroyed before the buffer is detached from
// the file beneath it.
std::vector<BYTE> ExtensionRecord::encodeItems(std::size_t first, std::size_t end, std::size_t reserve) const
{
    CBufferFile file(reserve);
    {
        CArchive ar(&file, CArchive::store);
        // The version stands in front of the first row, so only the piece that starts at row 0
        // carries it; the tail piece of EncodeInRuns must not repeat it.
        if (first == 0)
            ar << m_version;
        for (std::size_t i = first; i < end; ++i) {
            const ItemValue& value = m_values.at(i);
            switch (kItems[i].kind) {
            case ItemKind::Integer:
            case ItemKind::Color: ar << value.number; break;
            case ItemKind::Text: ar << value.text; break;
            case ItemKind::TextList:
                if (m_eventsLeftInPlace) {
                    // The list goes on as it was read; its bytes are already what storing it writes.
                    ar.Write(m_eventsInPlace.data(), static_cast<UINT>(m_eventsInPlace.size()));
                    break;
                }
                // The count goes first, as Decode needs it to know where the list ends.
                ar.WriteCount(value.list.size());
                for (const CString& item : value.list)
                    ar << item;
                break;
            case ItemKind::TextMap:
                ar.WriteCount(value.map.size());
                for (const auto& [key, text] : value.map)
                    ar << key << text;
                break;
            }
        }
        // Flushes what the archive still buffers into the file; Detach below would otherwise miss
        // it.
        ar.Close();
    }
    return file.Detach();
}

// Reads just the first three numbers, so it is cheap for a record with a long event list, and it
// does not check the rest of the record.
int ExtensionRecord::DataSourceOf(std::span<const BYTE> bytes)
{
    static_assert(kDataSourceItem == 1 && kItems[0].kind == ItemKind::Integer, "the data source follows the id");
    CMemoryView file(bytes.data(), bytes.size());
    CArchive ar(&file, CArchive::load);
    LONG version = 0;
    DWORD id = 0;
    DWORD dataSource = 0;
    ar >> version >> id >> dataSource;
    return static_cast<LONG>(dataSource);
}

// Visits the events in order from whichever form holds them. The visitor must not change this
// record, since the loop runs over its list or its view.
void ExtensionRecord::ForEachEvent(const std::function<void(const CString& event)>& visit) const
{
    if (!m_eventsLeftInPlace) {
        for (const CString& event : m_values.at(kEventItem).list)
            visit(event);
        return;
    }
    CMemoryView file(m_eventsInPlace.data(), m_eventsInPlace.size());
    CArchive ar(&file, CArchive::load);
    // The view begins with the count, so it is read first and leaves the archive at the first
    // event.
    readEvents(ar, ar.ReadCount(), visit);
}

// Splits the list into consecutive runs that can each be read alone. `first` is the index of a
// run's first event. A decoded list comes back as a single run without bytes, and an empty one
// left in place as a run of zero events.
std::vector<ExtensionRecord::EventRun> ExtensionRecord::EventRuns(std::size_t parts) const
{
    if (!m_eventsLeftInPlace)
        return {{0, m_values.at(kEventItem).list.size(), {}}};
    if (m_runMarks.empty())
        return {{0, 0, {}}};
    const std::size_t marks = m_runMarks.size();
    // Marks for each run, rounded up, with zero parts taken as one. For 70000 events there are 5
    // marks; two parts give (5 + 1) / 2 = 3 marks a run, so the runs hold events 0 to 49151 and
    // 49152 to 69999. Rounding up can give fewer runs than asked: four parts take 2 marks each and
    // make three runs.
    const std::size_t perRun = (marks + std::max<std::size_t>(parts, 1) - 1) / std::max<std::size_t>(parts, 1);
    std::vector<EventRun> runs;
    for (std::size_t mark = 0; mark < marks; mark += perRun) {
        const std::size_t next = std::min(mark + perRun, marks);
        const std::size_t begin = m_runMarks[mark];
        // A run ends where the next one's first mark stands; the last run has no such mark and
        // ends with the view, and its count comes from m_eventCount.
        const std::size_t end = next < marks ? m_runMarks[next] : m_eventsInPlace.size();
        const std::size_t first = mark * kRunMark;
        const std::size_t last = next < marks ? next * kRunMark : m_eventCount;
        runs.push_back({first, last - first, m_eventsInPlace.subspan(begin, end - begin)});
    }
    return runs;
}

void ExtensionRecord::ForEachEvent(const EventRun& run, const std::function<void(const CString& event)>& visit) const
{
    // Runs of a decoded list carry no bytes and are read by index; the second bound covers a list
    // that has become shorter since the run was made.
    if (!m_eventsLeftInPlace) {
        const std::vector<CString>& list = m_values.at(kEventItem).list;
        for (std::size_t i = run.first; i < run.first + run.count && i < list.size(); ++i)
            visit(list[i]);
        return;
    }
    // Unlike the whole view, a run's bytes start directly at an event with no count before them,
    // so the number comes from run.count.
    CMemoryView file(run.bytes.data(), run.bytes.size());
    CArchive ar(&file, CArchive::load);
    readEvents(ar, run.count, visit);
}

// Turns the view into an ordinary list so that single events can be changed. It does nothing when
// the events are already decoded. Runs made earlier from the view still refer to the old events.
void ExtensionRecord::decodeEventsInPlace()
{
    if (!m_eventsLeftInPlace)
        return;
    std::vector<CString>& list = m_values.at(kEventItem).list;
    ForEachEvent([&list](const CString& event) { list.push_back(event); });
    // Cleared only after the copy: ForEachEvent uses this flag to choose its source, and with it
    // cleared earlier it would walk the still empty list and the events would be lost.
    m_eventsLeftInPlace = false;
    m_eventsInPlace = {};
    m_runMarks.clear();
}

std::string ExtensionRecord::Show() const
{
    // Adds up a rough length so that a long list does not make the string grow again and again;
    // the result does not depend on it.
    std::size_t expected = 0;
    for (const ItemValue& value : m_values) {
        expected += 64 + static_cast<std::size_t>(value.text.GetLength());
        for (const CString& item : value.list)
            expected += 32 + static_cast<std::size_t>(item.GetLength());
    }
    // A list left in place holds two bytes a character and a few more an event.
    expected += m_eventsInPlace.size() / 2;
    std::string text;
    text.reserve(expected);
    showLines(text, nullptr);
    return text;
}

// Gives the same text as the other Show but holds only about a megabyte of it at a time, plus the
// line that crossed that mark.
void ExtensionRecord::Show(std::ostream& out) const
{
    std::string piece;
    // The extra quarter leaves room for the line that passes the limit, since a piece is handed
    // over only after a complete line.
    piece.reserve(kShowPiece + kShowPiece / 4);
    showLines(piece, [&out](std::string& full) { out.write(full.data(), static_cast<std::streamsize>(full.size())); });
    // The last lines usually stay below the limit, so showLines leaves them in the piece and they
    // are written here.
    out.write(piece.data(), static_cast<std::streamsize>(piece.size()));
}

void ExtensionRecord::showLines(std::string& out, const std::function<void(std::string&)>& full) const
{
    // The list may hold a million events: each line is appended in place, never built apart.
    const auto lineDone = [&] {
        // Without a callback the text simply collects in out. With one, out is passed on and
        // emptied, which keeps its memory for the next lines in common library implementations.
        if (!full || out.size() < kShowPiece)
            return;
        full(out);
        out.clear();
    };
    for (std::size_t i = 0; i < kItems.size(); ++i) {
        // The printed lines have the form that Assign takes: name=value, or name[index]=value for
        // entries of the list and the map. An empty list or map prints no line.
        const std::string_view name = kItems[i].name;
        const ItemValue& value = m_values.at(i);
        switch (kItems[i].kind) {
        case ItemKind::Integer:
            out.append(name).append("=").append(std::to_string(static_cast<LONG>(value.number))).append("\n");
            break;
        case ItemKind::Color: out.append(name).append("=").append(FormatColorValue(value.number)).append("\n"); break;
        case ItemKind::Text:
            out.append(name).append("=");
            // A password is never shown; whether one is set is.
            if (name == "m_strMySqlPassword" && !value.text.IsEmpty())
                out.append("********");
            else
                appendValue(out, value.text);
            out.append("\n");
            break;
        case ItemKind::TextList: {
            // Large enough for the 20 digits of a 64-bit index, so the error from to_chars needs
            // no test.
            char index[24];
            std::size_t n = 0;
            ForEachEvent([&](const CString& event) {
                const auto [end, error] = std::to_chars(index, index + sizeof index, n++);
                out.append(name).append("[").append(index, end).append("]=");
                appendValue(out, event);
                out.append("\n");
                lineDone();
            });
            break;
        }
        case ItemKind::TextMap:
            for (const auto& [key, text] : value.map) {
                out.append(name).append("[");
                appendValue(out, key);
                out.append("]=");
                appendValue(out, text);
                out.append("\n");
                lineDone();
            }
            break;
        }
        lineDone();
    }
}

// Applies one name=value line. It throws UsageError for a line it refuses, and otherwise returns a
// warning to display or an empty string. The checks come before the store, so a refused line
// leaves the settings with the values they had.
std::string ExtensionRecord::Assign(const std::string& assignment)
{
    const std::size_t bracket = assignment.find('[');
    const std::size_t equals = assignment.find('=');
    if (equals == std::string::npos)
        throw UsageError("'" + assignment + "' is not of the form name=value");

    // name[index]=value for the list and the map; the key of a map may hold '=' but not "]=".
    if (bracket != std::string::npos && bracket < equals) {
        const std::string name = assignment.substr(0, bracket);
        // Searches for the two characters together, so in "m_mapBreakpointData[a=b]=12" the key is
        // "a=b" and the value "12", although the first '=' lies inside the brackets.
        const std::size_t close = assignment.find("]=", bracket);
        const auto item = findItem(name);
        if (close == std::string::npos || !item)
            throw UsageError("'" + assignment.substr(0, equals) + "' is not a setting");
        const std::string index = assignment.substr(bracket + 1, close - bracket - 1);
        const CString value = valueOf(assignment.substr(close + 2));
        // Must precede the use of target.list, which is empty while the events are in place: every
        // index above 0 would be refused, and index 0 would add to a list that encodeItems ignores
        // in favour of the view.
        if (*item == kEventItem)
            decodeEventsInPlace();
        ItemValue& target = m_values.at(*item);
        if (kItems[*item].kind == ItemKind::TextList) {
            const auto position = parseDecimal<std::size_t>(index);
            if (!position)
                wrongForm(name + "[]", index, "an event index");
            if (*position > target.list.size())
                throw UsageError(name + "[" + index + "]: the list has " + std::to_string(target.list.size()) +
                                 " events; an index may be at most that count");
            if (*item == kEventItem)
                checkEvent(name + "[" + index + "]", value);
            // An index equal to the size appends, so with three events [3] adds a fourth and [4]
            // is refused. Lines printed by Show can thus be applied in order to an emptied list.
            if (*position == target.list.size())
                target.list.push_back(value);
            else
                target.list[*position] = value;
            return {};
        }
        if (kItems[*item].kind == ItemKind::TextMap) {
            const CString key = valueOf(index);
            // Replaces the first entry with the same key and keeps its place; a new key goes to
            // the end.
            const auto found = std::find_if(target.map.begin(), target.map.end(),
                                            [&](const auto& pair) { return pair.first == key; });
            if (found != target.map.end())
                found->second = value;
            else
                target.map.emplace_back(key, value);
            return {};
        }
        // The name exists, but it is a number, colour or text, which takes no index.
        throw UsageError("'" + assignment.substr(0, equals) + "' is not a setting");
    }

    const std::string name = assignment.substr(0, equals);
    const std::string value = assignment.substr(equals + 1);
    const auto item = findItem(name);
    if (!item)
        throw UsageError("'" + name + "' is not a setting");
    ItemValue& target = m_values.at(*item);
    switch (kItems[*item].kind) {
    case ItemKind::Integer: {
        const auto number = parseDecimal<LONG>(value, name);
        if (!number)
            wrongForm(name, value, "a decimal integer");
        if (*item == kDataSourceItem && (*number < 0 || *number > kLastDataSource))
            wrongForm(name, value,
                      "a data source (0 CSV (local), 1 CSV (online), 2 MySQL (online), "
                      "3 MS Access Database (local), 4 JSON (online), 5 (none))");
        // Runs before the store because it may throw; the warning for an accepted value is handed
        // back to the caller.
        std::string warning = checkInteger(name, value, *number);
        // Keeps the bits of a negative number: m_nBreakpoint=-1 is stored as an unsigned value,
        // and showLines casts it back to LONG and prints -1.
        target.number = static_cast<DWORD>(*number);
        return warning;
    }
    case ItemKind::Color: {
        const auto color = parseColor(value, name);
        if (!color)
            wrongForm(name, value, "a colour (#RRGGBB, #RGB, a CSS colour name or the decimal 0x00BBGGRR value)");
        target.number = *color;
        return {};
    }
    case ItemKind::Text: target.text = valueOf(value); return {};
    case ItemKind::TextList:
    case ItemKind::TextMap:
        // Only the empty value applies to the whole container: it empties it.
        if (!value.empty())
            wrongForm(name, value, "empty (use " + name + "[index]=value for one entry)");
        target.list.clear();
        target.map.clear();
        // Emptying needs no decoding first, but the view has to go with the flag: while the flag
        // is set, encodeItems writes the old bytes and ForEachEvent reads them, whatever the list
        // holds.
        if (*item == kEventItem) {
            m_eventsLeftInPlace = false;
            m_eventsInPlace = {};
            m_runMarks.clear();
        }
        return {};
    }
    return {};
}

// An unknown name is treated as a mistake in the calling code, hence out_of_range and not
// UsageError. While the events are left in place, the value for m_arrEvents has an empty list;
// ForEachEvent is the way to read them.
const ItemValue& ExtensionRecord::Value(std::string_view name) const
{
    const auto item = findItem(name);
    if (!item)
        throw std::out_of_range(std::string(name) + " is not an item of the record");
    return m_values.at(*item);
}

// The same number that DataSourceOf reads from the bytes, but from the decoded record, so it
// includes changes made by Assign.
int ExtensionRecord::DataSource() const
{
    return static_cast<LONG>(m_values.at(kDataSourceItem).number);
}
