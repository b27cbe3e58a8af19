/*
 * Splits CSV text into rows of fields in one forward pass. A single position, at, moves through
 * the text while line counts the newlines passed, including those inside enclosures, so each row
 * knows the line it started on. Each turn of the outer loop yields one row, blank or with at least
 * one field.
 */
#include "authoring/PhpCsv.h"

namespace {

constexpr char kEnclosure = '"';
constexpr char kEscape = '\\';

bool isSpace(char c)
{
    return c == ' ' || c == '\t' || c == '\r' || c == '\v' || c == '\f';
}

}  // namespace

std::vector<CsvRow> ParsePhpCsv(std::string_view text, char separator)
{
    std::vector<CsvRow> rows;
    std::size_t at = 0;
    int line = 1;
    while (at < text.size()) {
        CsvRow row;
        row.line = line;
        // One physical line, or more while an enclosure is open.
        const std::size_t lineEnd = text.find('\n', at);
        const std::string_view first = text.substr(at, lineEnd == std::string_view::npos ? lineEnd : lineEnd - at);
        // A line holding nothing, or only a CR, becomes a blank row with one empty field and skips
        // the field loop.
        if (first.empty() || first == "\r") {
            row.blank = true;
            row.fields.emplace_back();
            rows.push_back(std::move(row));
            at = lineEnd == std::string_view::npos ? text.size() : lineEnd + 1;
            ++line;
            continue;
        }

        std::string field;
        bool rowDone = false;
        while (!rowDone) {
            // Blanks before an enclosure are passed over; elsewhere they belong to the field.
            std::size_t probe = at;
            // The separator is tested first because it may itself be a blank, such as a tab, and
            // must then end the field.
            while (probe < text.size() && text[probe] != separator && isSpace(text[probe]))
                ++probe;
            if (probe < text.size() && text[probe] == kEnclosure) {
                at = probe + 1;
                for (;;) {
                    // An enclosure that is never closed takes in the rest of the text.
                    if (at >= text.size())
                        break;
                    const char c = text[at];
                    // The backslash stays in the field together with the character after it, so \"
                    // does not close the enclosure.
                    if (c == kEscape && at + 1 < text.size()) {
                        field += c;
                        field += text[at + 1];
                        if (text[at + 1] == '\n')
                            ++line;
                        at += 2;
                    } else if (c == kEnclosure) {
                        // A doubled quote stands for one: "a""b"c gives a"bc, the c being added by
                        // the loop after the enclosure.
                        if (at + 1 < text.size() && text[at + 1] == kEnclosure) {
                            field += kEnclosure;
                            at += 2;
                        } else {
                            ++at;
                            break;
                        }
                    } else {
                        if (c == '\n')
                            ++line;
                        field += c;
                        ++at;
                    }
                }
            }
            // The rest up to the separator or the line end joins the field as it stands.
            while (at < text.size() && text[at] != separator && text[at] != '\n')
                field += text[at++];
            if (at >= text.size() || text[at] == '\n') {
                // Drops the CR of a CR LF ending, which the copying loop took as part of the last
                // field.
                if (!field.empty() && field.back() == '\r')
                    field.pop_back();
                rowDone = true;
                if (at < text.size()) {
                    ++at;
                    ++line;
                }
            } else {
                // Even when the text ends here another field follows, so a; gives two fields, the
                // second empty.
                ++at;  // the separator
            }
            row.fields.push_back(std::move(field));
            field.clear();
        }
        rows.push_back(std::move(row));
    }
    return rows;
}
