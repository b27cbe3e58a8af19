/*
 * Tests how CBrindleExtension keeps one font size per breakpoint in a string map.
 * LoadBreakpointData makes a breakpoint current and takes over its stored size if there is one;
 * StoreBreakpointData then writes the present size under the current breakpoint. Loading therefore
 * decides which key the next store changes.
 */
#include "core/BrindleExtension.h"
#include "tests/support/CStringPrinter.h"

#include <gtest/gtest.h>

#include <climits>

TEST(BreakpointData, MinusOneOnANewObjectRestoresTen)
{
    CBrindleExtension o;
    o.m_nFontSize = 33;
    o.LoadBreakpointData(-1, 0);
    EXPECT_EQ(o.m_nFontSize, 10);
    EXPECT_EQ(o.m_nCurrentBreakpoint, -1);
}

TEST(BreakpointData, StoredValuesAreReadAsWtoiReadsThem)
{
    struct Case {
        const char16_t* stored;
        int fontSize;
    };
    // Text without a leading number gives 0 instead of keeping the old size, a space after the
    // sign ends the number, and values out of range stop at the limits of int.
    const Case cases[] = {
        {u"12", 12},
        {u"12|x", 12},         // only field 0 counts
        {u" 14", 14},          // leading white space skipped
        {u"\t\r\n 15", 15},
        {u"abc", 0},
        {u"", 0},
        {u"|12", 0},
        {u"-3", -3},
        {u"+7", 7},
        {u"9pt", 9},
        {u"- 4", 0},
        {u"99999999999", INT_MAX},
        {u"-99999999999", INT_MIN},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(CString(c.stored).ToUtf8());
        CBrindleExtension o;
        o.m_mapBreakpointData.SetAt(u"768", c.stored);
        // No case expects 55, so a size left untouched would be noticed.
        o.m_nFontSize = 55;
        o.LoadBreakpointData(768, 0);
        EXPECT_EQ(o.m_nFontSize, c.fontSize);
    }
}

TEST(BreakpointData, MissingKeyKeepsTheSizeAndMakesTheBreakpointCurrent)
{
    CBrindleExtension o;
    // Both keys would read as the number 768, but neither is the text that the breakpoint forms.
    o.m_mapBreakpointData.SetAt(u"0768", u"20");   // keys compare exactly
    o.m_mapBreakpointData.SetAt(u"768 ", u"21");
    o.m_nFontSize = 12;
    o.LoadBreakpointData(768, 320);
    EXPECT_EQ(o.m_nFontSize, 12);
    EXPECT_EQ(o.m_nCurrentBreakpoint, 768);

    o.StoreBreakpointData();
    CString value;
    ASSERT_TRUE(o.m_mapBreakpointData.Lookup(u"768", value));
    EXPECT_EQ(value, u"12");
    // The pair under -1, the two near misses and the new exact key.
    EXPECT_EQ(o.m_mapBreakpointData.GetCount(), 4);
}

TEST(BreakpointData, StoringTwiceKeepsOnePairWithTheLaterValue)
{
    CBrindleExtension o;
    o.LoadBreakpointData(480, 0);
    o.m_nFontSize = 11;
    o.StoreBreakpointData();
    o.m_nFontSize = 16;
    o.StoreBreakpointData();
    // The pair under -1 from the new object, and a single one for 480.
    EXPECT_EQ(o.m_mapBreakpointData.GetCount(), 2);
    CString value;
    ASSERT_TRUE(o.m_mapBreakpointData.Lookup(u"480", value));
    EXPECT_EQ(value, u"16");

    // Switching breakpoints shows each one's own size.
    o.LoadBreakpointData(-1, 0);
    EXPECT_EQ(o.m_nFontSize, 10);
    o.LoadBreakpointData(480, 0);
    EXPECT_EQ(o.m_nFontSize, 16);
}

TEST(BreakpointData, NegativeAndLargeBreakpointsFormTheirDecimalKeys)
{
    CBrindleExtension o;
    for (const int breakpoint : {INT_MIN, -768, 0, INT_MAX}) {
        o.LoadBreakpointData(breakpoint, 0);
        // Zero gets a size of its own, so the last check shows that its pair was not mixed up with
        // another.
        o.m_nFontSize = breakpoint == 0 ? 1 : 2;
        o.StoreBreakpointData();
    }
    CString value;
    EXPECT_TRUE(o.m_mapBreakpointData.Lookup(u"-2147483648", value));
    EXPECT_TRUE(o.m_mapBreakpointData.Lookup(u"-768", value));
    EXPECT_TRUE(o.m_mapBreakpointData.Lookup(u"2147483647", value));
    ASSERT_TRUE(o.m_mapBreakpointData.Lookup(u"0", value));
    EXPECT_EQ(value, u"1");
}

TEST(BreakpointData, BreakpointCssIsAlwaysEmpty)
{
    CBrindleExtension o;
    o.m_mapBreakpointData.SetAt(u"768", u"12");
    EXPECT_TRUE(o.GetBreakPointCSS(768, 768, 768, 768).IsEmpty());
    EXPECT_TRUE(o.GetBreakPointCSS(-1, 0, 1, 2).IsEmpty());
    // The call also leaves the map and the current breakpoint as they were.
    EXPECT_EQ(o.m_mapBreakpointData.GetCount(), 2);
    EXPECT_EQ(o.m_nCurrentBreakpoint, -1);
}
