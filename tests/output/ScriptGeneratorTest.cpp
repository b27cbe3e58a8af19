/*
 * Compares the generated script with a golden file for the default object, and with text built in
 * the tests for single settings. The events declaration is checked alone first: its layout, its
 * escaping, and its equality with a slow version that takes and escapes one field at a time. The
 * whole script is then checked for its month names and for the place where the declaration or a
 * server loader is inserted. The helpers rebuild the exact CR LF layout, so a change of spacing in
 * the generator has to be made here too.
 */
#include "output/ScriptGenerator.h"

#include "GoldenFile.h"
#include "core/BrindleExtension.h"
#include "output/EventRecord.h"
#include "output/ServerLoaders.h"
#include "output/TextEscaping.h"

#include <gtest/gtest.h>

namespace {

bool contains(const CString& text, const char16_t* part)
{
    return text.Find(part) >= 0;
}

// The arguments follow the order of the written properties, not of the record: description is the
// second property but the last field of a record. The caller passes the closing brace as close,
// with a comma for an object that has another after it.
CString eventObject(const char16_t* title, const char16_t* description, const char16_t* date,
                    const char16_t* start, const char16_t* end, const char16_t* color, const char16_t* url,
                    const char16_t* close)
{
    CString text;
    text.Format(u"   {\r\n      title: '%s',\r\n      description: '%s',\r\n      date: '%s',\r\n"
                u"      starttime: '%s',\r\n      endtime: '%s',\r\n      color: '%s',\r\n      url: '%s'\r\n%s\r\n",
                title, description, date, start, end, color, url, close);
    return text;
}

CStringArray records(std::initializer_list<const char16_t*> items)
{
    CStringArray array;
    for (const char16_t* item : items)
        array.Add(item);
    return array;
}

TEST(GenerateHeaderHtml, WritesTheScriptOfTheDefaultObject)
{
    const CBrindleExtension object;
    EXPECT_TRUE(MatchesGoldenFile(GenerateHeaderHtml(object), "default-script.html"));
}

TEST(GenerateEventsDeclaration, WritesOneObjectPerRecordWithCommasBetween)
{
    // An empty list still declares the array, so the script that follows can use events.
    EXPECT_EQ(GenerateEventsDeclaration(CStringArray(), u'|'), u"   var events = [\r\n   ];\r\n");

    EXPECT_EQ(GenerateEventsDeclaration(records({u"A|2023-01-02|9:00|2023-01-03|10:00|#00FF00|http://x/|D"}), u'|'),
              CString(u"   var events = [\r\n") +
                  eventObject(u"A", u"D", u"2023-01-02", u"9:00", u"10:00", u"#00FF00", u"http://x/", u"   }") +
                  u"   ];\r\n");

    // Fields come from their positions, the end date (field 3) is not written, and the missing
    // fields of a short record are empty strings.
    EXPECT_EQ(GenerateEventsDeclaration(records({u"A;d1;s1;e1;t1", u"B"}), u';'),
              CString(u"   var events = [\r\n") + eventObject(u"A", u"", u"d1", u"s1", u"t1", u"", u"", u"   },") +
                  eventObject(u"B", u"", u"", u"", u"", u"", u"", u"   }") + u"   ];\r\n");
}

TEST(GenerateEventsDeclaration, WritesEveryValueAsALiteralThatHoldsItUnchanged)
{
    // The record has eight fields: the script tags are field 2 (start time), field 3 is empty, the
    // path is field 4 (end time), fields 5 and 6 are empty, and the text with the line breaks is
    // field 7.
    const CString declaration = GenerateEventsDeclaration(
        records({u"Bob's party|2023-02-01|</script><script>alert(1)</script>||C:\\new\\|||line 1\r\nline 2\u2028end"}),
        u'|');
    EXPECT_TRUE(contains(declaration, u"      title: 'Bob\\'s party',\r\n"));
    EXPECT_TRUE(contains(declaration, u"      starttime: '\\x3C/script>\\x3Cscript>alert(1)\\x3C/script>',\r\n"));
    // Without the doubling, the last backslash of the value would escape the closing quote and the
    // literal would run on.
    EXPECT_TRUE(contains(declaration, u"      endtime: 'C:\\\\new\\\\',\r\n"));
    EXPECT_TRUE(contains(declaration, u"      description: 'line 1\\r\\nline 2\\u2028end',\r\n"));
    // An HTML parser ends a script block at a closing script tag even inside a JavaScript string,
    // so the sequence must not appear in the declaration at all.
    EXPECT_FALSE(contains(declaration, u"</"));
}

// The declaration written the plain way: each field taken with ExtractField and escaped alone.
CString declarationFieldByField(const CStringArray& list, char16_t separator)
{
    CString text = u"   var events = [\r\n";
    for (int i = 0; i < list.GetSize(); ++i) {
        // Extracts first and escapes second. In the other order, a separator that is itself a
        // quote would get a backslash in front of it, which would then end up in the field before.
        const auto field = [&](int k) { return EscapeJavaScriptString(ExtractField(list[i], k, separator)); };
        text += eventObject(field(kFieldTitle), field(kFieldDescription), field(kFieldDate), field(kFieldStartTime),
                            field(kFieldEndTime), field(kFieldColor), field(kFieldUrl),
                            i == list.GetSize() - 1 ? u"   }" : u"   },");
    }
    return text + u"   ];\r\n";
}

TEST(GenerateEventsDeclaration, GivesWhatFieldByFieldExtractionAndEscapingGive)
{
    // Specials and separators on both sides of every eight-unit step, records that end at an
    // embedded NUL, more fields than eight, and separators that are themselves escaped.
    CString withNul(u"A|B|C");
    // Replaces the second separator, so the record ends after "B" and has two fields; the "C"
    // behind the NUL must not show.
    withNul.SetAt(3, u'\0');
    CString nulInFirstField(u"AB|C");
    // Here the NUL comes before the first separator, so the record is the single field "A".
    nulInFirstField.SetAt(1, u'\0');
    // With a quote as separator, "it's;here" splits into "it" and "s;here", and the semicolon is
    // plain text. The record with eleven fields must drop the last three, and the empty record
    // must give an object of empty strings.
    const struct {
        CStringArray list;
        char16_t separator;
    } cases[] = {
        {records({u"1234567|1234567'|12345678|<234567|12345678\\|\u2028|x\u2029y|z"}), u'|'},
        {records({u"title that is longer than sixteen units'|2024-01-01|9:00||10:00|#FF0000|http://x/|d\r\n"}), u'|'},
        {records({u"a|b|c|d|e|f|g|h|i|j|k", u"", u"|||||||", u"'\"<\\"}), u'|'},
        {records({withNul, nulInFirstField}), u'|'},
        {records({u"it's;here\";and<there"}), u'\''},
        {records({u"x\"y\"z<w"}), u'"'},
        {records({u"A;2024-05-01;;;;;;caf\u00e9 \u4e2d\u6587 <b>"}), u';'},
    };
    // A failing case is named by its first record, so a case needs at least one.
    for (const auto& c : cases)
        EXPECT_EQ(GenerateEventsDeclaration(c.list, c.separator), declarationFieldByField(c.list, c.separator))
            << c.list[0].ToUtf8();
}

TEST(GenerateHeaderHtml, WritesTheMonthNamesTrimmedAndEachAtItsPosition)
{
    // The position in the list is the month number that getMonth() returns, counted from 0: in
    // "JAN,,MAR" the name MAR has to stay at index 2. Empty names at the end hold no later name in
    // place and are dropped, so "JAN,," gives one entry. A name that is just white space counts as
    // empty after trimming.
    const struct {
        const char16_t* names;
        const char16_t* line;
    } cases[] = {
        {u"JAN, FEB ,MAR", u"   var monthNames = ['JAN','FEB','MAR'];\r\n"},
        // An empty name is a hole, so the later names keep their months.
        {u"JAN,,MAR", u"   var monthNames = ['JAN',,'MAR'];\r\n"},
        {u",, MAR", u"   var monthNames = [,,'MAR'];\r\n"},
        {u"JAN,,", u"   var monthNames = ['JAN'];\r\n"},
        {u",FEB", u"   var monthNames = [,'FEB'];\r\n"},
        {u",", u"   var monthNames = [];\r\n"},
        {u" ", u"   var monthNames = [];\r\n"},
        {u"\tJAN\r\n,\nFEB ", u"   var monthNames = ['JAN','FEB'];\r\n"},
        {u"J'AN,</FEB>,$ID$", u"   var monthNames = ['J\\'AN','\\x3C/FEB>','\\x24ID\\x24'];\r\n"},
    };
    CBrindleExtension object;
    for (const auto& c : cases) {
        object.m_strMonthNames = c.names;
        const CString script = GenerateHeaderHtml(object);
        EXPECT_TRUE(contains(script, c.line)) << CString(c.names).ToUtf8();
        // The lookup line is the same in all cases, even when the array comes out empty.
        EXPECT_TRUE(contains(script, u"      var month = dated ? monthNames[dateTime.getMonth()] : '';\r\n"));
    }
}

TEST(GenerateHeaderHtml, TakesTheMonthFromTheLocaleWithoutMonthNames)
{
    CBrindleExtension object;
    // A fully empty setting drops the array and its lookup, unlike " " or ",", which still write
    // an empty array.
    object.m_strMonthNames.Empty();
    const CString script = GenerateHeaderHtml(object);
    EXPECT_FALSE(contains(script, u"monthNames"));
    EXPECT_TRUE(contains(script, u"      var month = dated ? dateTime.toLocaleString('default', { month: 'short' })"
                                 u".toUpperCase() : '';\r\n      var day = "));
}

TEST(GenerateHeaderHtml, PlacesEachSourceBetweenTheSameOpeningAndRendering)
{
    CBrindleExtension object;
    // Without events the declaration is a fixed text, which can be found in the script and cut out
    // to give the parts before and after it.
    object.m_arrEvents.RemoveAll();
    const CString internal = GenerateHeaderHtml(object);
    const CString emptyList = u"   var events = [\r\n   ];\r\n";
    const int split = internal.Find(emptyList);
    // Find gives a negative position when the text is missing, and cutting there would make the
    // comparisons below meaningless, so the test stops here.
    ASSERT_GT(split, 0);
    const CString opening = internal.Left(split);
    const CString rest = internal.Mid(split + emptyList.GetLength());
    EXPECT_EQ(opening, u"<SCRIPT type=\"text/javascript\">\r\ndocument.addEventListener('DOMContentLoaded', "
                       u"function(event)\r\n{\r\n");
    EXPECT_TRUE(rest.Left(20) == u"   var monthNames = ");

    // The loaders are generated from this object while the table is built, so the address has to
    // be set before it.
    object.m_strUrl = u"http://127.0.0.1/events";
    const struct {
        int source;
        CString declaration;
    } cases[] = {
        {kSourceCsvLocal, emptyList},
        {kSourceAccessLocal, emptyList},
        {kSourceCsvOnline, GenerateCsvLoader(object)},
        {kSourceMySqlOnline, GenerateMySqlLoader(object)},
        {kSourceJsonOnline, GenerateJsonLoader(object)},
        {7, emptyList},   // only a damaged project holds another value
        {-1, emptyList},
    };
    // The other settings stay as they are, so the script may differ only in the declaration. The
    // local sources and the unknown values 7 and -1 take the event list, which is empty here.
    for (const auto& c : cases) {
        object.m_nDataSource = c.source;
        EXPECT_EQ(GenerateHeaderHtml(object), opening + c.declaration + rest) << c.source;
    }
}

}  // namespace
