/*
 * Lists values with their expected escaped form for each target language: JavaScript, PHP in both
 * kinds of quotes, CSS and MySQL names. The functions return the inside of the literal, and the
 * surrounding quotes come from the caller. Besides keeping the literal closed where it should be,
 * the JavaScript, CSS and single-quoted PHP forms break up $ID$, and the first two also replace
 * '<'.
 */
#include "output/TextEscaping.h"

#include <gtest/gtest.h>

namespace {

struct EscapeCase {
    const char16_t* value;
    const char16_t* escaped;
};

TEST(EscapeJavaScriptString, KeepsValuesInsideTheLiteralAndTheScriptBlock)
{
    // \x3C and \x24 are read by JavaScript as '<' and '$', so the value is unchanged while the
    // page source shows no tag, comment or placeholder. U+2028 and U+2029 are line terminators in
    // JavaScript, and older engines end a string literal at them.
    const EscapeCase cases[] = {
        {u"Bob's party", u"Bob\\'s party"},
        {u"C:\\temp\\", u"C:\\\\temp\\\\"},
        {u"say \"hi\"", u"say \\\"hi\\\""},
        {u"a\r\nb", u"a\\r\\nb"},
        {u"a\u2028b\u2029c", u"a\\u2028b\\u2029c"},
        {u"</script><script>alert(1)</script>", u"\\x3C/script>\\x3Cscript>alert(1)\\x3C/script>"},
        {u"<!--", u"\\x3C!--"},
        {u"$ID$ `x` é 😀", u"\\x24ID\\x24 `x` é 😀"},  // the host never sees its placeholder
        {u"", u""},
    };
    for (const auto& c : cases)
        EXPECT_EQ(EscapeJavaScriptString(c.value), c.escaped) << CString(c.value).ToUtf8();
}

TEST(EscapePhpLiterals, EscapeOnlyWhatEndsTheLiteralOrIsInterpolated)
{
    const EscapeCase single[] = {
        {u"it's", u"it\\'s"},
        {u"a\\b", u"a\\\\b"},
        {u"end\\", u"end\\\\"},
        {u"\"q\" ?> `t`", u"\"q\" ?> `t`"},
        // After each '$' the literal is closed and continued, so the placeholder never shows.
        {u"$ID$", u"$'.'ID$'.'"},
        {u"a\\$b'", u"a\\\\$'.'b\\'"},
    };
    for (const auto& c : single)
        EXPECT_EQ(EscapePhpSingleQuoted(c.value), c.escaped) << CString(c.value).ToUtf8();

    // The third value holds a backslash and the letter n, not a line break; left single, PHP would
    // turn the pair into one. Single quotes mean nothing here and stay.
    const EscapeCase doubled[] = {
        {u"name = \"x\"", u"name = \\\"x\\\""},
        {u"$y {$z}", u"\\$y {\\$z}"},
        {u"a\\nb", u"a\\\\nb"},
        {u"it's", u"it's"},
    };
    for (const auto& c : doubled)
        EXPECT_EQ(EscapePhpDoubleQuoted(c.value), c.escaped) << CString(c.value).ToUtf8();
}

TEST(EscapeCssString, KeepsValuesInsideTheQuotedStringAndTheStyleBlock)
{
    // A CSS hex escape runs until a space, which belongs to the escape. Without it, the b after \A
    // would be read as one more digit. In "$ID$ 1" two spaces follow the second \24: the first
    // ends the escape, the second is the value's own.
    const EscapeCase cases[] = {
        {u"Arial", u"Arial"},
        {u"Times New Roman", u"Times New Roman"},
        {u"Bob's Font", u"Bob\\'s Font"},
        {u"say \"hi\" \\o/", u"say \\\"hi\\\" \\\\o/"},
        {u"A';}</style><script>alert(1)</script><style>",
         u"A\\';}\\3C /style>\\3C script>alert(1)\\3C /script>\\3C style>"},
        {u"<?php echo php_uname('n'); ?>", u"\\3C ?php echo php_uname(\\'n\\'); ?>"},
        {u"a\r\nb\fc", u"a\\D \\A b\\C c"},
        {u"$ID$ 1", u"\\24 ID\\24  1"},
        {u"", u""},
    };
    for (const auto& c : cases)
        EXPECT_EQ(EscapeCssString(c.value), c.escaped) << CString(c.value).ToUtf8();
}

TEST(EscapeMySqlIdentifier, DoublesBackQuotes)
{
    EXPECT_EQ(EscapeMySqlIdentifier(u"events"), u"events");
    // A doubled back quote is one literal back quote inside a quoted name, so the whole text stays
    // a single, odd table name.
    EXPECT_EQ(EscapeMySqlIdentifier(u"a`; DROP TABLE x; `"), u"a``; DROP TABLE x; ``");
}

}  // namespace
