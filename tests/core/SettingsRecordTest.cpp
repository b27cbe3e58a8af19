/*
 * Pins down the state of a new CBrindleExtension and the fixed answers of its methods and of the
 * module's exported functions. Construction leaves the same values that SetDefaults writes,
 * together with three sample events and one breakpoint pair. A second SetDefaults is not a full
 * reset: it overwrites some fields, appends the samples again and leaves other fields alone. The
 * remaining tests cover creating and deleting the object, copying texts into a caller's buffer,
 * and methods whose answer does not depend on the settings.
 */
#include "core/BrindleExtension.h"
#include "tests/support/CStringPrinter.h"

#include <gtest/gtest.h>

#include <vector>

namespace {

// Each sample is one text of eight fields separated by '|'. Empty fields keep their place: the
// third sample has a colour in the sixth field, where the first two have nothing. Adjacent
// literals join into one text, so the comma after each pair of lines is what separates the
// samples.
const char16_t* const kSamples[] = {
    u"FIRST EVENT|2023-02-01|12:30 PM|2023-02-28|2:00 PM|||Lorem ipsum dolsit amet, consectetur adipiscing "
    u"elit, sed do eiusmod tempor incididunt ut labore et dolore magna aliqua.",
    u"SECOND EVENT|2023-02-12|2:30 PM|2023-02-01|4:00 PM|||Lorem ipsum dolsit amet, consectetur adipiscing "
    u"elit, sed do eiusmod tempor incididunt ut labore et dolore magna aliqua.",
    u"THIRD EVENT|2023-02-27|2:30 PM|2023-02-01|4:00 PM|#FF0000||Lorem ipsum dolsit amet, consectetur "
    u"adipiscing elit, sed do eiusmod tempor incididunt ut labore et dolore magna aliqua.",
};

std::vector<std::pair<CString, CString>> pairsOf(const CMapStringToString& map)
{
    std::vector<std::pair<CString, CString>> pairs;
    CString key, value;
    // GetNextAssoc moves pos on and sets it to null after the last pair, which ends the loop. A
    // map promises no order, so callers should not rely on the order of the pairs.
    for (POSITION pos = map.GetStartPosition(); pos;) {
        map.GetNextAssoc(pos, key, value);
        pairs.emplace_back(key, value);
    }
    return pairs;
}

}  // namespace

TEST(SettingsRecord, NewObjectHoldsTheDefaults)
{
    const CBrindleExtension o;
    EXPECT_EQ(o.m_nID, 0);
    EXPECT_EQ(o.m_strFontFamily, u"Arial");
    EXPECT_EQ(o.m_nFontSize, 10);
    EXPECT_EQ(o.m_nTitleFontSize, 20);
    EXPECT_EQ(o.m_nMonthFontSize, 24);
    EXPECT_EQ(o.m_nBadgeFontSize, 40);
    EXPECT_EQ(o.m_strMonthNames, u"JAN,FEB,MAR,APR,MAY,JUN,JUL,AUG,SEP,OCT,NOV,DEC");
    EXPECT_EQ(o.m_nLeftBorderWidth, 4);
    EXPECT_EQ(o.m_crBorder, 0xEBEBEBu);
    EXPECT_EQ(o.m_nReserved, 0);
    EXPECT_EQ(o.m_nBorderWidth, 1);
    EXPECT_EQ(o.m_nBorderRadius, 0);
    EXPECT_EQ(o.m_nDataSource, kSourceNone);
    EXPECT_EQ(o.m_nDataSource, 5);
    EXPECT_TRUE(o.m_strFileName.IsEmpty());
    EXPECT_EQ(o.m_strSeparator, u";");
    for (const CString* text : {&o.m_strMySqlDatabase, &o.m_strMySqlPassword, &o.m_strMySqlServer,
                                &o.m_strMySqlTable, &o.m_strMySqlUsername, &o.m_strUrl, &o.m_strTable,
                                &o.m_strReserved, &o.m_strMySqlFilter})
        EXPECT_TRUE(text->IsEmpty()) << *text;
    EXPECT_EQ(o.m_nDisplayMode, 1);
    EXPECT_EQ(o.m_crBackground, 0xFFFFFFu);
    EXPECT_EQ(o.m_crStripedBackground, 0xEFEFEFu);
    EXPECT_EQ(o.m_crText, 0x000000u);
    EXPECT_EQ(o.m_crBadgeText, 0xFFFFFFu);
    // As a COLORREF, with red in the lowest byte, this is RGB(108, 117, 125), not the reverse.
    EXPECT_EQ(o.m_crBadgeBackground, 0x7D756Cu);
    EXPECT_EQ(o.m_nPaddingX, 10);
    EXPECT_EQ(o.m_nPaddingY, 10);
    EXPECT_EQ(o.m_nDateColumnWidth, 16);
    EXPECT_EQ(o.m_nBreakpoint, 768);
    EXPECT_TRUE(o.m_arrPublishFolders.IsEmpty());
    EXPECT_EQ(o.m_nCurrentBreakpoint, -1);
    EXPECT_TRUE(o.m_siteStructure.m_root.m_strTag.IsEmpty());
    EXPECT_TRUE(o.m_siteStructure.m_root.m_children.IsEmpty());
}

TEST(SettingsRecord, NewObjectHoldsTheThreeSamplesInOrder)
{
    const CBrindleExtension o;
    ASSERT_EQ(o.m_arrEvents.GetSize(), 3);
    for (int i = 0; i < 3; ++i)
        EXPECT_EQ(o.m_arrEvents[i], kSamples[i]) << i;
}

// The key is the current breakpoint as text, -1 in a new object, and the value is the font size,
// 10, also as text.
TEST(SettingsRecord, BreakpointMapHoldsExactlyMinusOneToTen)
{
    const CBrindleExtension o;
    EXPECT_EQ(o.m_mapBreakpointData.GetBlockSize(), 10);
    const auto pairs = pairsOf(o.m_mapBreakpointData);
    ASSERT_EQ(pairs.size(), 1u);
    EXPECT_EQ(pairs[0].first, u"-1");
    EXPECT_EQ(pairs[0].second, u"10");
}

TEST(SettingsRecord, JulyIsTheSeventhOfTwelveMonthLabels)
{
    const CBrindleExtension o;
    std::vector<CString> labels;
    int start = 0;
    // Tokenize sets start to -1 only on the call that finds no further label. The label is
    // therefore stored after the test of start: "DEC" is still kept, and the empty text returned
    // after it is not.
    for (CString label = o.m_strMonthNames.Tokenize(u",", start); start >= 0;
         label = o.m_strMonthNames.Tokenize(u",", start))
        labels.push_back(label);
    ASSERT_EQ(labels.size(), 12u);
    EXPECT_EQ(labels[6], u"JUL");
    EXPECT_EQ(labels[0], u"JAN");
    EXPECT_EQ(labels[11], u"DEC");
}

TEST(SettingsRecord, SecondSetDefaultsAppendsSamplesAndKeepsTheRest)
{
    CBrindleExtension o;
    o.m_strFileName = u"events.csv";
    o.m_strReserved = u"kept";
    o.m_strMySqlPassword = u"secret";
    o.m_arrPublishFolders.Add(u"jpg|images");
    // Set before SetDefaults runs, because the font size is filed under the breakpoint that is
    // current at that moment.
    o.m_nCurrentBreakpoint = 768;
    o.m_mapBreakpointData.SetAt(u"320", u"8");
    o.m_nFontSize = 14;
    o.m_nBorderWidth = 9;
    o.m_strFontFamily = u"Georgia";

    o.SetDefaults();

    // The event list is not cleared first, so the three samples from construction are followed by
    // three more: entry 4 equals sample 4 % 3 = 1.
    ASSERT_EQ(o.m_arrEvents.GetSize(), 6);
    for (int i = 0; i < 6; ++i)
        EXPECT_EQ(o.m_arrEvents[i], kSamples[i % 3]) << i;
    EXPECT_EQ(o.m_nFontSize, 10);
    EXPECT_EQ(o.m_nBorderWidth, 1);
    EXPECT_EQ(o.m_strFontFamily, u"Arial");
    // Untouched by the defaults.
    EXPECT_EQ(o.m_strFileName, u"events.csv");
    EXPECT_EQ(o.m_strReserved, u"kept");
    EXPECT_EQ(o.m_strMySqlPassword, u"secret");
    EXPECT_EQ(o.m_arrPublishFolders.GetSize(), 1);
    EXPECT_EQ(o.m_nCurrentBreakpoint, 768);
    // The font size is stored again under the current breakpoint; other pairs stay.
    CString value;
    ASSERT_TRUE(o.m_mapBreakpointData.Lookup(u"768", value));
    EXPECT_EQ(value, u"10");
    ASSERT_TRUE(o.m_mapBreakpointData.Lookup(u"320", value));
    EXPECT_EQ(value, u"8");
    ASSERT_TRUE(o.m_mapBreakpointData.Lookup(u"-1", value));
    EXPECT_EQ(value, u"10");
    // The keys are "-1" from construction, "320" from this test and "768" from the second
    // SetDefaults.
    EXPECT_EQ(o.m_mapBreakpointData.GetCount(), 3);
}

// An object made by CreateExtensionObject is given back through DeleteExtensionObject, so that the
// module which allocated it also frees it.
TEST(ModuleFunctions, CreateAndDeleteExtensionObject)
{
    CBrindleExtension* o = CreateExtensionObject();
    ASSERT_NE(o, nullptr);
    EXPECT_EQ(o->m_arrEvents.GetSize(), 3);
    DeleteExtensionObject(o);
    DeleteExtensionObject(nullptr);  // ignored
}

// The result is the smaller of the text length and the capacity, while at most capacity - 1
// characters are copied. "Docket" gives 6 with capacity 7, where it fits, and also 6 with capacity
// 6, where only "Docke" is stored. A result equal to the capacity therefore means that the text
// was cut.
TEST(ModuleFunctions, ToolbarTextAndDescriptionCopyAsLstrcpynDoes)
{
    struct Case {
        int (*fn)(LPWSTR, UINT);
        UINT capacity;
        const char16_t* expected;  // null: nothing written
        int result;
    };
    const Case cases[] = {
        {GetToolbarText, 100, u"Docket", 6},
        {GetToolbarText, 7, u"Docket", 6},
        {GetToolbarText, 6, u"Docke", 6},
        {GetToolbarText, 4, u"Doc", 4},
        {GetToolbarText, 1, u"", 1},
        {GetToolbarText, 0, nullptr, 0},
        {GetDescription, 100, u"Docket is a CSS only event viewer", 33},
        {GetDescription, 10, u"Docket is", 10},
        {GetDescription, 0, nullptr, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.capacity);
        // Larger than the biggest capacity and filled with a mark, so that a write past the end
        // shows.
        std::vector<char16_t> buffer(128, u'#');
        EXPECT_EQ(c.fn(buffer.data(), c.capacity), c.result);
        // With capacity 0 not even a terminating zero is written. The buffer then holds no end of
        // text, so it must not be read as a string below.
        if (!c.expected) {
            EXPECT_EQ(buffer[0], u'#');
            continue;
        }
        EXPECT_EQ(CString(buffer.data()), c.expected);
        // Nothing is written beyond the terminating zero.
        const std::size_t end = std::char_traits<char16_t>::length(c.expected);
        // For "Doc" the zero is at index 3, so index 4 must still hold the mark.
        EXPECT_EQ(buffer[end + 1], u'#');
    }
}

// The $ID$ mark is returned literally; GetHtml does not put the object's ID in its place. Neither
// the data source nor an empty event list changes the text.
TEST(Operations, GetHtmlIsTheContainerWhateverTheArgument)
{
    CBrindleExtension o;
    const CString expected(u"<div id=\"$ID$\">\r\n</div>\r\n");
    EXPECT_EQ(o.GetHtml(nullptr), expected);
    EXPECT_EQ(o.GetHtml(u"anything"), expected);
    o.m_nDataSource = kSourceCsvLocal;
    o.m_arrEvents.RemoveAll();
    EXPECT_EQ(o.GetHtml(u""), expected);
}

TEST(Operations, FixedAnswersAndSimpleSetters)
{
    CBrindleExtension o;
    EXPECT_EQ(o.GetVersion(), 10);
    EXPECT_EQ(o.CopyFiles(nullptr, nullptr), 1);
    EXPECT_EQ(o.UseDIV(), 1);
    EXPECT_EQ(o.IncludePngFix(), 0);
    EXPECT_EQ(o.GetURLCount(), 0);
    int width = 0, height = 0;
    o.GetMinimumSize(width, height);
    EXPECT_EQ(width, 100);
    EXPECT_EQ(height, 100);
    for (const CString& empty : {o.GetBkColor(), o.GetBeginOfBodyHTML(), o.GetEndOfBodyHTML(), o.GetURL(3),
                                 o.GetBkImage(), o.GetDocumentReadyScript(), o.GetTheme(),
                                 o.GetStartofPageHTML(), o.GetUniqueName()})
        EXPECT_TRUE(empty.IsEmpty()) << empty;

    // A negative left edge and a large bottom edge are stored unchanged: Move does not clamp or
    // normalise.
    RECT r{-5, 7, 300, 2000};
    o.Move(&r);
    EXPECT_EQ(o.m_rcPosition.left, -5);
    EXPECT_EQ(o.m_rcPosition.top, 7);
    EXPECT_EQ(o.m_rcPosition.right, 300);
    EXPECT_EQ(o.m_rcPosition.bottom, 2000);
    o.SetID(-42);
    EXPECT_EQ(o.m_nID, -42);
    o.m_nDisplayMode = 0;
    EXPECT_EQ(o.GetDisplayMode(), 0);
}
