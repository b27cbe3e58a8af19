/*
 * Checks ExtractField on small hand-written records, then uses it as the yardstick for
 * SplitEventRecord. The first tests fix the rules: split at the separator, trim nothing, know no
 * quotes, end at the first NUL, and return an empty text for a missing field, with the flag
 * telling it from a field that is present but empty. The last test then asks SplitEventRecord for
 * the same fields, so a change to one function has to be matched in the other.
 */
#include "output/EventRecord.h"

#include <gtest/gtest.h>

namespace {

TEST(ExtractField, SplitsAtTheSeparatorAndReportsPresence)
{
    const struct {
        const char16_t* text;
        int index;
        const char16_t* field;
        bool present;
    } cases[] = {
        {u"A|B", 1, u"B", true},
        {u"A|B", 2, u"", false},
        {u"A||C", 1, u"", true},
        {u"A||C", 2, u"C", true},
        {u"", 0, u"", true},
        {u"", 1, u"", false},
        {u" A |B", 0, u" A ", true},
        {u"A|B|", 2, u"", true},
        {u"X|Y|12:00", 1, u"Y", true},  // a separator typed into a value shifts the later fields
        {u"\"a\"|b", 0, u"\"a\"", true},  // no quoting rules
    };
    for (const auto& c : cases) {
        // Starts as the opposite of the expected value, so a call that never sets the flag fails.
        bool present = !c.present;
        EXPECT_EQ(ExtractField(c.text, c.index, u'|', present), c.field) << CString(c.text).ToUtf8() << " " << c.index;
        EXPECT_EQ(present, c.present) << CString(c.text).ToUtf8() << " " << c.index;
    }
}

TEST(ExtractField, StopsAtTheFirstNul)
{
    // The array goes on after the NUL, so reading past it would find "C" as field 2.
    const char16_t text[] = u"A|B\0|C";
    EXPECT_EQ(ExtractField(text, 1, u'|'), u"B");
    bool present = true;
    EXPECT_EQ(ExtractField(text, 2, u'|', present), u"");
    EXPECT_FALSE(present);
}

TEST(ExtractField, ReadsMissingFieldsOfAShortRecordAsEmpty)
{
    const CString record = u"T|2023-01-01|10:00||11:00";
    EXPECT_EQ(ExtractField(record, kFieldEndTime, u'|'), u"11:00");
    // The record holds fields 0 to 4, so these three lie past its end.
    for (const EventField field : {kFieldColor, kFieldUrl, kFieldDescription})
        EXPECT_EQ(ExtractField(record, field, u'|'), u"");
    EXPECT_EQ(ExtractField(u"a;b", 1, u';'), u"b");
}

}  // namespace

namespace {

TEST(SplitEventRecord, GivesTheFieldsThatExtractFieldGives)
{
    const char16_t withNul[] = u"A|B\0|C";
    for (const char16_t* text : {u"", u"A", u"A|B", u"A||C", u" A |B", u"1|2|3|4|5|6|7|8|9|10", u"|||||||", u"x|", withNul}) {
        const EventFields fields = SplitEventRecord(text, u'|');
        // The ten-field text must give "8" for k = 7, not "8|9|10".
        for (int k = 0; k < 8; ++k)
            EXPECT_EQ(CString(fields[k]), ExtractField(text, k, u'|')) << CString(text).ToUtf8() << " " << k;
    }
}

}  // namespace
