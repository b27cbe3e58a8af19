#pragma once
// CLineCollector: cuts a text that arrives in pieces into the lines of a local CSV file. Every LF
// ends a line; a line loses every CR and the white space at both ends, and only the lines with
// something left are kept.

#include "platform/base/CStringArray.h"

#include <string>
#include <string_view>

class CLineCollector {
public:
    explicit CLineCollector(CStringArray& lines) : m_lines(lines) {}

    // The next piece of the text; its last line may go on in the next piece.
    void Take(std::u16string_view text);
    // The text has ended: what follows its last LF is a line as well.
    void Finish();

private:
    void appendLine(std::u16string_view raw);

    CStringArray& m_lines;
    std::u16string m_partial;  // the start of a line that an earlier piece ended in
};
