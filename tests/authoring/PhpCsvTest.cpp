// CSV rows as the online CSV loader's fgetcsv reads them.

#include "authoring/PhpCsv.h"

#include <gtest/gtest.h>

namespace {

using Fields = std::vector<std::string>;

TEST(PhpCsv, ReadsRowsAsFgetcsvDoes)
{
    // A doubled quote inside quotes gives one quote. A backslash keeps the next quote from closing
    // the field, yet stays in the value itself.
    const struct {
        const char* name;
        const char* text;
        std::vector<Fields> rows;
    } cases[] = {
        {"plain", "a;b;c\r\nd;e\n", {{"a", "b", "c"}, {"d", "e"}}},
        {"quoted separator", "\"a;b\";c\n", {{"a;b", "c"}}},
        {"doubled quote", "\"say \"\"hi\"\"\";x\n", {{"say \"hi\"", "x"}}},
        {"blanks before a quote are dropped", "  \"a\";  b\n", {{"a", "  b"}}},
        {"text after the closing quote stays", "\"a\"b;c\n", {{"ab", "c"}}},
        {"line break inside quotes", "\"two\nlines\";x\ny\n", {{"two\nlines", "x"}, {"y"}}},
        {"blank line is one empty field", "a\n\nb", {{"a"}, {""}, {"b"}}},
        {"empty last field", "a;\n", {{"a", ""}}},
        {"backslash escapes the quote", "\"a\\\"b\";c\n", {{"a\\\"b", "c"}}},
    };
    for (const auto& c : cases) {
        const std::vector<CsvRow> rows = ParsePhpCsv(c.text, ';');
        // The counts must match before the loop, which indexes the expected rows by the position
        // of the parsed ones.
        ASSERT_EQ(rows.size(), c.rows.size()) << c.name;
        for (std::size_t i = 0; i < rows.size(); ++i)
            EXPECT_EQ(rows[i].fields, c.rows[i]) << c.name << ", row " << i;
    }
}

TEST(PhpCsv, NumbersEachRowByTheLineItStartsOn)
{
    const std::vector<CsvRow> rows = ParsePhpCsv("a\n\"b\nc\"\n\nd\n", ';');
    ASSERT_EQ(rows.size(), 4u);
    EXPECT_EQ(rows[0].line, 1);
    EXPECT_EQ(rows[1].line, 2);
    EXPECT_EQ(rows[2].line, 4);
    EXPECT_TRUE(rows[2].blank);
    EXPECT_EQ(rows[3].line, 5);
}

}  // namespace
