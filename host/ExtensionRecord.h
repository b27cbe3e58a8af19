#pragma once
// ExtensionRecord: the event-list object's record in a project, decoded item by item. The record
// layout is the module's published archive format; the host reads and writes it to show and
// change settings without going through the property sheet.

#include "platform/base/CString.h"
#include "platform/base/Types.h"

#include <functional>
#include <iosfwd>
#include <span>
#include <string>
#include <utility>
#include <vector>

enum class ItemKind { Integer, Color, Text, TextList, TextMap };

struct RecordItem {
    const char* name;
    ItemKind kind;
    const char* range = "";    // the values set takes, where the kind alone does not say
    const char* control = "";  // the property sheet's control that edits it, or what it is for
};

// Items 2 to 37 of the record, in record order (item 1 is the version).
std::span<const RecordItem> RecordItems();

struct ItemValue {
    DWORD number = 0;  // Integer (as its 32 bits) and Color
    CString text;
    std::vector<CString> list;
    std::vector<std::pair<CString, CString>> map;  // in archive order
};

class ExtensionRecord {
public:
    // Whether Decode keeps the event list decoded, or checks it and leaves it where it lies.
    enum class Events { Decoded, LeftInPlace };

    // Throws CArchiveException for a short or damaged record, or one with bytes left over. With
    // the events left in place the list item stays empty; the list is still read through, so a
    // damaged one throws all the same, and ForEachEvent, Show and Encode take it from bytes, which
    // must then outlive the record. A command that changes other settings needs no copy of a
    // long list that way.
    static ExtensionRecord Decode(std::span<const BYTE> bytes, Events events = Events::Decoded);
    std::vector<BYTE> Encode() const;

    // The encoded record in runs to be read one after another: a list left in place stays where
    // it lies, between the items encoded before and after it, so that a reader of the record
    // (CJoinedView) takes it from there instead of from a copy. Valid as long as the bytes the
    // record was decoded from.
    struct Encoded {
        std::vector<BYTE> before;  // the whole record when no list is left in place
        std::span<const BYTE> inPlace;
        std::vector<BYTE> after;

        std::vector<std::span<const BYTE>> Runs() const { return {before, inPlace, after}; }
        std::size_t Size() const { return before.size() + inPlace.size() + after.size(); }
    };
    Encoded EncodeInRuns() const;

    // The data source of a record, read from its first items alone; throws CArchiveException for a
    // record too short to hold them.
    static int DataSourceOf(std::span<const BYTE> bytes);

    // Each event of the list in order; the text is valid only during the call.
    void ForEachEvent(const std::function<void(const CString& event)>& visit) const;

    // A run of consecutive events of the list: count of them from index first on.
    struct EventRun {
        std::size_t first = 0;
        std::size_t count = 0;
        std::span<const BYTE> bytes;  // where they lie, for a list left in place
    };
    // The list cut into at most `parts` runs of about the same length, so that they can be read
    // side by side; a list left in place is cut where its reading marked the way.
    std::vector<EventRun> EventRuns(std::size_t parts) const;
    void ForEachEvent(const EventRun& run, const std::function<void(const CString& event)>& visit) const;

    // Every item as name=value lines, in record order (UTF-8, LF line ends).
    std::string Show() const;
    // The same lines written to out as they are made, a piece of about a megabyte at a time, so a
    // list of a million events is never held as text.
    void Show(std::ostream& out) const;
    // Applies one "name=value" assignment as Show prints it; throws UsageError for an unknown
    // name, a value of the wrong form, a number outside what the property sheet offers for it, an
    // event index beyond the end of the list or an event of more than eight fields. Returns a
    // warning for a value that the record takes but the sheet does not offer, else an empty text.
    std::string Assign(const std::string& assignment);

    int DataSource() const;
    // The value of the item of that name; throws std::out_of_range for a name that is no item.
    const ItemValue& Value(std::string_view name) const;

    LONG m_version = 100;
    std::vector<ItemValue> m_values;  // parallel to RecordItems()

private:
    // Show's lines appended to text; whenever it holds a piece, full(text) is called and text
    // emptied (with no full, the whole text is kept).
    void showLines(std::string& text, const std::function<void(std::string&)>& full) const;
    void decodeEventsInPlace();
    // The bytes that storing items [first, end) writes, with the version first when first is 0;
    // reserve is the room expected. A list left in place is written from its bytes.
    std::vector<BYTE> encodeItems(std::size_t first, std::size_t end, std::size_t reserve) const;

    // The encoded list (its count and its strings) in the bytes the record was decoded from, while
    // it is left there.
    std::span<const BYTE> m_eventsInPlace;
    bool m_eventsLeftInPlace = false;
    std::size_t m_eventCount = 0;
    // Of a list left in place, the offset in m_eventsInPlace of every kRunMark-th event.
    std::vector<std::size_t> m_runMarks;
};

// Colour text: '#' and six upper-case hexadecimal digits, red first; values with a high byte are
// shown in decimal so that nothing is lost.
std::string FormatColorValue(DWORD color);
