/*
 * Tests the byte layout of the record that CBrindleExtension::Serialize writes, and what loading
 * does with whole, altered and cut records. RecordBuilder produces the expected bytes without the
 * archive class, so a mistake shared by storing and loading still shows up. The helpers save and
 * load run Serialize over a memory file, setDistinct fills an object with recognisable values, and
 * fullRecord builds the matching record with the end offset of each of its 37 items. The tests on
 * cut records use those offsets, or a shorter hand-built record, to tell which members must have
 * changed and which must not.
 */
#include "core/BrindleExtension.h"
#include "platform/archive/CArchive.h"
#include "platform/archive/CFile.h"
#include "platform/base/Exceptions.h"
#include "tests/support/CStringPrinter.h"

#include <gtest/gtest.h>

#include <map>
#include <vector>

namespace {

using Bytes = std::vector<BYTE>;

// Writes the record's encodings by hand, independently of the archive class.
class RecordBuilder {
public:
    // Appends four bytes, lowest first: 100 becomes 64 00 00 00. Signed members arrive converted
    // modulo 2^32, so -77 is written as B3 FF FF FF.
    RecordBuilder& integer(std::uint32_t v)
    {
        for (int shift = 0; shift < 32; shift += 8)
            m_bytes.push_back(static_cast<BYTE>(v >> shift));
        return endOfItem();
    }
    RecordBuilder& text(const CString& s)
    {
        // A string starts with this three-byte marker, followed by its length and its UTF-16
        // units, without a terminator.
        m_bytes.insert(m_bytes.end(), {0xFF, 0xFE, 0xFF});
        const auto n = static_cast<std::uint32_t>(s.GetLength());
        // Lengths up to 254 take one byte. From 255 on, the byte FF announces a 16-bit length, low
        // byte first: 300 is written as FF 2C 01. Longer forms are not built here, so expected
        // records need strings whose length fits in 16 bits.
        if (n < 0xFF) {
            m_bytes.push_back(static_cast<BYTE>(n));
        } else {
            m_bytes.insert(m_bytes.end(), {0xFF, static_cast<BYTE>(n), static_cast<BYTE>(n >> 8)});
        }
        // Units are written, not characters: the pair D834 DD1E becomes 34 D8 1E DD and counts as
        // two in the length.
        for (const char16_t u : s.str()) {
            m_bytes.push_back(static_cast<BYTE>(u));
            m_bytes.push_back(static_cast<BYTE>(u >> 8));
        }
        return endOfItem();
    }
    // Appends a 16-bit element count, low byte first. It marks no item end, because a count is
    // only the beginning of a list or map item.
    RecordBuilder& count(std::uint16_t n)
    {
        m_bytes.push_back(static_cast<BYTE>(n));
        m_bytes.push_back(static_cast<BYTE>(n >> 8));
        return *this;
    }
    const Bytes& bytes() const { return m_bytes; }
    // Where each item written so far ends: integer and text are one item each.
    const std::vector<std::size_t>& itemEnds() const { return m_itemEnds; }
    // Marks the current end as the end of an item made of several values (the list, the map).
    RecordBuilder& endOfItem()
    {
        m_itemEnds.push_back(m_bytes.size());
        return *this;
    }
    // Replaces the recorded ends, which lets fullRecord drop the ones that text() added for single
    // events, keys and values.
    void setItemEnds(std::vector<std::size_t> ends) { m_itemEnds = std::move(ends); }

private:
    Bytes m_bytes;
    // Ascending offsets into m_bytes, each just past its item, so entry k-1 is also the byte
    // length of the first k items.
    std::vector<std::size_t> m_itemEnds;
};

// Returns the record the object writes. The archive is closed and gone before Detach takes the
// bytes, so the file is complete by then.
Bytes save(CBrindleExtension& o)
{
    CMemFile file;
    {
        CArchive ar(&file, CArchive::store);
        o.Serialize(ar);
        ar.Close();
    }
    return file.Detach();
}

// Reads the bytes into the object. Exceptions from Serialize pass through to the caller, and the
// object then stays as far changed as the reading got, which the tests on cut records examine.
void load(CBrindleExtension& o, Bytes bytes)
{
    CMemFile file(std::move(bytes));
    CArchive ar(&file, CArchive::load);
    o.Serialize(ar);
}

// Copies the map into a sorted one, so that two maps with the same pairs compare equal whatever
// order they are walked in. GetNextAssoc moves pos forward, and the loop ends when it becomes
// null.
std::map<CString, CString> pairsOf(const CMapStringToString& map)
{
    std::map<CString, CString> pairs;
    CString key, value;
    for (POSITION pos = map.GetStartPosition(); pos;) {
        map.GetNextAssoc(pos, key, value);
        pairs[key] = value;
    }
    return pairs;
}

// Every stored member set to a value of its own, none of them a default.
void setDistinct(CBrindleExtension& o)
{
    o.m_nID = 7;
    o.m_nDataSource = kSourceMySqlOnline;
    o.m_strFileName = u"C:\\data\\events.csv";
    o.m_strSeparator = u",";
    o.m_strMySqlDatabase = u"db";
    o.m_strMySqlPassword = u"p\u00E4ss";
    o.m_strMySqlServer = u"127.0.0.1";
    o.m_strMySqlTable = u"events";
    o.m_strMySqlUsername = u"user";
    o.m_strUrl = u"https://example.invalid/events.json";
    o.m_nFontSize = 13;
    o.m_strFontFamily = u"Georgia";
    o.m_strMonthNames = u"Jan,Feb,M\u00E4r,Apr,Mai,Jun,Jul,Aug,Sep,Okt,Nov,Dez";
    o.m_crBorder = 0x010203;
    o.m_nTitleFontSize = 21;
    o.m_nMonthFontSize = 25;
    o.m_nBadgeFontSize = 41;
    // A negative value shows that the sign survives the trip through an unsigned 32-bit item.
    o.m_nReserved = -77;
    o.m_nBorderWidth = 2;
    o.m_nBorderRadius = 3;
    o.m_nLeftBorderWidth = 5;
    o.m_strTable = u"Table1";
    o.m_strReserved = CString(u'R', 300);  // long enough for the 16-bit length form
    o.m_strMySqlFilter = u"year = 2024";
    o.m_nDisplayMode = 0;
    o.m_nBreakpoint = 600;
    o.m_crBackground = 0x040506;
    o.m_crStripedBackground = 0x070809;
    o.m_crBadgeText = 0x0A0B0C;
    o.m_crBadgeBackground = 0x0D0E0F;
    o.m_crText = 0x101112;
    o.m_nPaddingX = 11;
    o.m_nPaddingY = 12;
    o.m_nDateColumnWidth = 17;
    // A new object already holds three sample events, and Add would append to them.
    o.m_arrEvents.RemoveAll();
    // The last field is a surrogate pair, and the next event is empty: two cases the string
    // encoding must keep.
    o.m_arrEvents.Add(u"A|2024-01-01|9:00|||#00FF00|https://x.invalid|\xD834\xDD1E");
    o.m_arrEvents.Add(u"");
    // SetAt adds to the pair a new object holds under -1, so the map ends up with three pairs.
    o.m_mapBreakpointData.SetAt(u"768", u"14");
    o.m_mapBreakpointData.SetAt(u"320", u"12|x");
}

// Items 1 to 35 of the record, in their stored order.
RecordBuilder scalarItems(const CBrindleExtension& o, std::uint32_t version = 100)
{
    // The order of these calls is the expected file format, so it must change only together with
    // Serialize. The version is a parameter because no member holds it, and tests need records
    // with other numbers.
    RecordBuilder r;
    r.integer(version).integer(o.m_nID).integer(o.m_nDataSource);
    r.text(o.m_strFileName).text(o.m_strSeparator).text(o.m_strMySqlDatabase).text(o.m_strMySqlPassword);
    r.text(o.m_strMySqlServer).text(o.m_strMySqlTable).text(o.m_strMySqlUsername).text(o.m_strUrl);
    r.integer(o.m_nFontSize).text(o.m_strFontFamily).text(o.m_strMonthNames).integer(o.m_crBorder);
    r.integer(o.m_nTitleFontSize).integer(o.m_nMonthFontSize).integer(o.m_nBadgeFontSize);
    r.integer(o.m_nReserved).integer(o.m_nBorderWidth).integer(o.m_nBorderRadius).integer(o.m_nLeftBorderWidth);
    r.text(o.m_strTable).text(o.m_strReserved).text(o.m_strMySqlFilter);
    r.integer(o.m_nDisplayMode).integer(o.m_nBreakpoint).integer(o.m_crBackground);
    r.integer(o.m_crStripedBackground).integer(o.m_crBadgeText).integer(o.m_crBadgeBackground);
    r.integer(o.m_crText).integer(o.m_nPaddingX).integer(o.m_nPaddingY).integer(o.m_nDateColumnWidth);
    return r;
}

// Builds the whole record: the 35 scalar items, then the event list as item 36 and the breakpoint
// map as item 37.
RecordBuilder fullRecord(const CBrindleExtension& o, std::uint32_t version = 100)
{
    RecordBuilder r = scalarItems(o, version);
    // The list and the map are one item each; only their ends count as item ends.
    std::vector<std::size_t> ends = r.itemEnds();
    r.count(static_cast<std::uint16_t>(o.m_arrEvents.GetSize()));
    for (const CString& e : o.m_arrEvents)
        r.text(e);
    ends.push_back(r.bytes().size());
    r.count(static_cast<std::uint16_t>(o.m_mapBreakpointData.GetCount()));
    CString key, value;
    // Pairs are written in the map's own walking order. The byte comparisons with save() therefore
    // rely on Serialize walking the same map in that order.
    for (POSITION pos = o.m_mapBreakpointData.GetStartPosition(); pos;) {
        o.m_mapBreakpointData.GetNextAssoc(pos, key, value);
        r.text(key).text(value);
    }
    ends.push_back(r.bytes().size());
    r.setItemEnds(std::move(ends));
    return r;
}

// Compares the members that the record holds, and no others. The size check is an ASSERT because
// the loop indexes both lists; when it fails, it leaves only this helper, and the calling test
// goes on.
void expectSameStoredMembers(const CBrindleExtension& a, const CBrindleExtension& b)
{
    EXPECT_EQ(a.m_nID, b.m_nID);
    EXPECT_EQ(a.m_nDataSource, b.m_nDataSource);
    EXPECT_EQ(a.m_strFileName, b.m_strFileName);
    EXPECT_EQ(a.m_strSeparator, b.m_strSeparator);
    EXPECT_EQ(a.m_strMySqlDatabase, b.m_strMySqlDatabase);
    EXPECT_EQ(a.m_strMySqlPassword, b.m_strMySqlPassword);
    EXPECT_EQ(a.m_strMySqlServer, b.m_strMySqlServer);
    EXPECT_EQ(a.m_strMySqlTable, b.m_strMySqlTable);
    EXPECT_EQ(a.m_strMySqlUsername, b.m_strMySqlUsername);
    EXPECT_EQ(a.m_strUrl, b.m_strUrl);
    EXPECT_EQ(a.m_nFontSize, b.m_nFontSize);
    EXPECT_EQ(a.m_strFontFamily, b.m_strFontFamily);
    EXPECT_EQ(a.m_strMonthNames, b.m_strMonthNames);
    EXPECT_EQ(a.m_crBorder, b.m_crBorder);
    EXPECT_EQ(a.m_nTitleFontSize, b.m_nTitleFontSize);
    EXPECT_EQ(a.m_nMonthFontSize, b.m_nMonthFontSize);
    EXPECT_EQ(a.m_nBadgeFontSize, b.m_nBadgeFontSize);
    EXPECT_EQ(a.m_nReserved, b.m_nReserved);
    EXPECT_EQ(a.m_nBorderWidth, b.m_nBorderWidth);
    EXPECT_EQ(a.m_nBorderRadius, b.m_nBorderRadius);
    EXPECT_EQ(a.m_nLeftBorderWidth, b.m_nLeftBorderWidth);
    EXPECT_EQ(a.m_strTable, b.m_strTable);
    EXPECT_EQ(a.m_strReserved, b.m_strReserved);
    EXPECT_EQ(a.m_strMySqlFilter, b.m_strMySqlFilter);
    EXPECT_EQ(a.m_nDisplayMode, b.m_nDisplayMode);
    EXPECT_EQ(a.m_nBreakpoint, b.m_nBreakpoint);
    EXPECT_EQ(a.m_crBackground, b.m_crBackground);
    EXPECT_EQ(a.m_crStripedBackground, b.m_crStripedBackground);
    EXPECT_EQ(a.m_crBadgeText, b.m_crBadgeText);
    EXPECT_EQ(a.m_crBadgeBackground, b.m_crBadgeBackground);
    EXPECT_EQ(a.m_crText, b.m_crText);
    EXPECT_EQ(a.m_nPaddingX, b.m_nPaddingX);
    EXPECT_EQ(a.m_nPaddingY, b.m_nPaddingY);
    EXPECT_EQ(a.m_nDateColumnWidth, b.m_nDateColumnWidth);
    ASSERT_EQ(a.m_arrEvents.GetSize(), b.m_arrEvents.GetSize());
    for (int i = 0; i < a.m_arrEvents.GetSize(); ++i)
        EXPECT_EQ(a.m_arrEvents[i], b.m_arrEvents[i]) << i;
    EXPECT_EQ(pairsOf(a.m_mapBreakpointData), pairsOf(b.m_mapBreakpointData));
}

}  // namespace

TEST(ArchiveRecord, DefaultRecordStartsWithVersionIdAndSource)
{
    CBrindleExtension o;
    const Bytes bytes = save(o);
    ASSERT_GE(bytes.size(), 12u);
    // Three integers, low byte first: version 100 (0x64), ID 0 and data source 5.
    EXPECT_EQ(Bytes(bytes.begin(), bytes.begin() + 12),
              (Bytes{0x64, 0, 0, 0, 0, 0, 0, 0, 0x05, 0, 0, 0}));
    EXPECT_EQ(bytes, fullRecord(o).bytes());

    // The tail is the list of three samples and the single pair -1 -> 10.
    RecordBuilder tail;
    // These 18 bytes are the count (2) and two strings of 8 each: marker 3, length 1, two units 4.
    // Comparing from the end of the record needs no offset for the map.
    tail.count(1).text(u"-1").text(u"10");
    ASSERT_GE(bytes.size(), tail.bytes().size());
    EXPECT_EQ(Bytes(bytes.end() - static_cast<std::ptrdiff_t>(tail.bytes().size()), bytes.end()), tail.bytes());
}

TEST(ArchiveRecord, ItemsAreStoredInRecordOrder)
{
    CBrindleExtension o;
    setDistinct(o);
    // Since the values are distinct, two members stored in swapped order would change the bytes,
    // which a round trip alone would not reveal.
    EXPECT_EQ(save(o), fullRecord(o).bytes());
}

// Records what the archive announces and writes.
class WatchedFile : public CMemFile {
public:
    void ReserveForWrite(std::uint64_t bytes) override
    {
        // The length is taken before the base class acts on the call, so it tells how much had
        // been written when the announcement came.
        reservations.push_back({GetLength(), bytes});
        CMemFile::ReserveForWrite(bytes);
    }
    struct Reservation {
        std::uint64_t writtenBefore;
        std::uint64_t bytes;
    };
    std::vector<Reservation> reservations;
};

TEST(ArchiveRecord, TheWholeRecordIsAnnouncedBeforeItsFirstByte)
{
    // A memory file takes the room for the record at once: announced once, before anything is
    // written, and exactly as large as the record, so that room already there is never outgrown.
    CBrindleExtension plain;
    CBrindleExtension distinct;
    setDistinct(distinct);
    distinct.m_strUrl = CString(u'u', 300);  // the longer length form
    CBrindleExtension many;
    // 65535 elements do not fit the plain 16-bit count, and the string of 65536 units below does
    // not fit the 16-bit length. The announced size has to include the extra bytes of both forms.
    many.m_arrEvents.SetSize(0xFFFF);  // the longer count form
    many.m_arrEvents.SetAt(7, CString(u'e', 0x10000));
    for (CBrindleExtension* o : {&plain, &distinct, &many}) {
        WatchedFile file;
        {
            CArchive ar(&file, CArchive::store);
            o->Serialize(ar);
            ar.Close();
        }
        // Fatal on failure, because the next lines read the first element.
        ASSERT_EQ(file.reservations.size(), 1u);
        EXPECT_EQ(file.reservations[0].writtenBefore, 0u);
        EXPECT_EQ(file.reservations[0].bytes, file.GetLength());
        // Compared with a plain save rather than fullRecord, since RecordBuilder does not produce
        // the longer forms used by the third object.
        EXPECT_EQ(file.Data(), save(*o));
    }
}

TEST(ArchiveRecord, EveryStoredMemberRoundTrips)
{
    CBrindleExtension source;
    setDistinct(source);
    CBrindleExtension target;
    // Members outside the record keep what the target held.
    target.m_rcPosition = RECT{1, 2, 3, 4};
    target.m_arrPublishFolders.Add(u"jpg|images");
    target.m_nCurrentBreakpoint = 480;
    target.SetSiteStructure(u"<site><page name=\"a\"/></site>");

    load(target, save(source));
    // Only stored members are compared here; the checks that follow cover the members set on the
    // target alone.
    expectSameStoredMembers(source, target);
    EXPECT_EQ(target.m_rcPosition.right, 3);
    ASSERT_EQ(target.m_arrPublishFolders.GetSize(), 1);
    EXPECT_EQ(target.m_nCurrentBreakpoint, 480);
    EXPECT_EQ(target.m_siteStructure.m_root.m_children.GetCount(), 1);
    // Saved again, the loaded object writes the same record.
    EXPECT_EQ(save(target), save(source));
}

TEST(ArchiveRecord, LoadingKeepsTheLoadedFontSize)
{
    CBrindleExtension source;
    source.m_nFontSize = 18;  // differs from the map's value under -1
    CBrindleExtension target;
    load(target, save(source));
    // The size comes from its own item in the record. Loading must not apply the map's 10 under -1
    // to the member, although that pair is loaded as well.
    EXPECT_EQ(target.m_nFontSize, 18);
    CString value;
    ASSERT_TRUE(target.m_mapBreakpointData.Lookup(u"-1", value));
    EXPECT_EQ(value, u"10");
}

TEST(ArchiveRecord, OtherVersionNumbersReadAlike)
{
    CBrindleExtension source;
    setDistinct(source);
    // Numbers just below and above 100, and both ends of the unsigned range: none may be refused
    // or change how the remaining items are read.
    for (const std::uint32_t version : {99u, 101u, 0u, 0xFFFFFFFFu}) {
        SCOPED_TRACE(version);
        CBrindleExtension target;
        load(target, fullRecord(source, version).bytes());
        expectSameStoredMembers(source, target);
    }
}

TEST(ArchiveRecord, EmptyEventListLoadsAsNoEvents)
{
    CBrindleExtension source;
    source.m_arrEvents.RemoveAll();
    CBrindleExtension target;
    // Makes sure there is something to lose: without events in the target, an empty list
    // afterwards would prove nothing.
    ASSERT_EQ(target.m_arrEvents.GetSize(), 3);
    load(target, save(source));
    EXPECT_TRUE(target.m_arrEvents.IsEmpty());
}

TEST(ArchiveRecord, RecordCutShortAfterItem13KeepsWhatWasRead)
{
    CBrindleExtension source;
    setDistinct(source);
    // Items 1 to 13: the version and everything up to the font family.
    RecordBuilder cut;
    // The record ends cleanly between two items, so the failure comes from item 14 finding no
    // bytes at all, not from a half-read value.
    cut.integer(100).integer(source.m_nID).integer(source.m_nDataSource);
    cut.text(source.m_strFileName).text(source.m_strSeparator).text(source.m_strMySqlDatabase);
    cut.text(source.m_strMySqlPassword).text(source.m_strMySqlServer).text(source.m_strMySqlTable);
    cut.text(source.m_strMySqlUsername).text(source.m_strUrl).integer(source.m_nFontSize);
    cut.text(source.m_strFontFamily);

    CBrindleExtension target;
    try {
        load(target, cut.bytes());
        // Reached only if load returns normally. It ends the test, so the checks below run only
        // after the expected exception.
        FAIL() << "no exception";
    } catch (const CArchiveException& e) {
        EXPECT_EQ(e.m_cause, CArchiveException::endOfFile);
    }
    EXPECT_EQ(target.m_nID, 7);
    EXPECT_EQ(target.m_nDataSource, kSourceMySqlOnline);
    EXPECT_EQ(target.m_strFileName, source.m_strFileName);
    EXPECT_EQ(target.m_strSeparator, u",");
    EXPECT_EQ(target.m_strMySqlPassword, source.m_strMySqlPassword);
    EXPECT_EQ(target.m_strUrl, source.m_strUrl);
    EXPECT_EQ(target.m_nFontSize, 13);
    EXPECT_EQ(target.m_strFontFamily, u"Georgia");
    // From item 14 on, the values from before the call.
    const CBrindleExtension fresh;
    // The target was a new object, so its untouched members must equal those of another new one;
    // the source holds different values for them.
    EXPECT_EQ(target.m_strMonthNames, fresh.m_strMonthNames);
    EXPECT_EQ(target.m_crBorder, fresh.m_crBorder);
    EXPECT_EQ(target.m_nReserved, 0);
    EXPECT_TRUE(target.m_strReserved.IsEmpty());
    EXPECT_EQ(target.m_nDateColumnWidth, 16);
    EXPECT_EQ(target.m_arrEvents.GetSize(), 3);
    EXPECT_EQ(pairsOf(target.m_mapBreakpointData), pairsOf(fresh.m_mapBreakpointData));
}

TEST(ArchiveRecord, RecordCutInsideTheEventListKeepsThePreviousEvents)
{
    CBrindleExtension source;
    setDistinct(source);
    Bytes bytes = fullRecord(source).bytes();
    // The first 35 items have the same bytes in both builders, so their size is the offset where
    // the list begins.
    const std::size_t listStart = scalarItems(source).bytes().size();
    // Two bytes of count and the three-byte string marker remain, so reading stops at the first
    // event's length.
    bytes.resize(listStart + 5);  // the count and part of the first event

    CBrindleExtension target;
    EXPECT_THROW(load(target, bytes), CArchiveException);
    EXPECT_EQ(target.m_nDateColumnWidth, 17);  // item 35 was read
    // The count of 2 could be read, yet the three old events remain: a list that fails part way
    // must not replace or empty the previous one.
    ASSERT_EQ(target.m_arrEvents.GetSize(), 3);
    EXPECT_EQ(target.m_arrEvents[0].Left(11), u"FIRST EVENT");
}

TEST(ArchiveRecord, RecordCutAtAnyByteKeepsTheItemsReadBeforeTheCut)
{
    // The default record cut at every byte, loaded over an object whose every member differs:
    // each complete item replaces its member, the item cut and all later ones keep the old value.
    // Saving the object then shows each member as a stretch of its item's bytes.
    const CBrindleExtension fresh;
    const RecordBuilder defaults = fullRecord(fresh);
    CBrindleExtension other;
    setDistinct(other);
    const RecordBuilder distinct = fullRecord(other);
    const Bytes& record = defaults.bytes();
    // 35 scalar items plus the list and the map. Both records need the same number, because the
    // ends are paired by index below.
    ASSERT_EQ(defaults.itemEnds().size(), 37u);
    ASSERT_EQ(distinct.itemEnds().size(), 37u);

    // The full length is left out, since an uncut record loads without an exception.
    for (std::size_t cut = 0; cut < record.size(); ++cut) {
        SCOPED_TRACE(cut);
        CBrindleExtension target;
        setDistinct(target);
        try {
            load(target, Bytes(record.begin(), record.begin() + static_cast<std::ptrdiff_t>(cut)));
            FAIL() << "no exception";
        } catch (const CArchiveException& e) {
            EXPECT_EQ(e.m_cause, CArchiveException::endOfFile);
        }
        std::size_t complete = 0;
        // Counts the items that end at or before the cut. With cut 11 the ends 4 and 8 qualify but
        // 12 does not, so version and ID are complete and the data source keeps its old value. The
        // last end equals the record size, so the count never gets past 36 here.
        while (complete < 37 && defaults.itemEnds()[complete] <= cut)
            ++complete;
        // The map's stored pair (-1 to 10) is one the object already holds, so a cut inside the
        // map leaves it as it was; so does a cut before it.
        Bytes expected;
        // With no complete item there is no preceding end to look up, and index complete - 1 would
        // wrap around.
        if (complete == 0) {
            expected = distinct.bytes();
        } else {
            // The same item ends at different offsets in the two records, because their strings
            // differ in length. Each record is therefore split at its own boundary: default bytes
            // up to it, distinct bytes after it.
            const auto defaultEnd = static_cast<std::ptrdiff_t>(defaults.itemEnds()[complete - 1]);
            const auto distinctEnd = static_cast<std::ptrdiff_t>(distinct.itemEnds()[complete - 1]);
            expected.assign(record.begin(), record.begin() + defaultEnd);
            expected.insert(expected.end(), distinct.bytes().begin() + distinctEnd, distinct.bytes().end());
        }
        ASSERT_EQ(save(target), expected) << complete << " complete items";
    }
}

TEST(ArchiveRecord, LoadingAddsTheStoredPairsToThoseTheMapHolds)
{
    CBrindleExtension source;
    source.m_mapBreakpointData.SetAt(u"-1", u"11");
    source.m_mapBreakpointData.SetAt(u"320", u"8");
    CBrindleExtension target;
    target.m_mapBreakpointData.SetAt(u"768", u"14");
    target.m_mapBreakpointData.SetAt(u"320", u"9");
    load(target, save(source));
    // The stored value wins where both have the key: 11 replaces 10 under -1, and 8 replaces 9
    // under 320. The pair under 768 is not in the record and stays.
    const std::map<CString, CString> expected = {{u"-1", u"11"}, {u"320", u"8"}, {u"768", u"14"}};
    EXPECT_EQ(pairsOf(target.m_mapBreakpointData), expected);
}
