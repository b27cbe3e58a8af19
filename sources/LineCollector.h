#pragma once
// CLineCollector: cuts a text that arrives in pieces into the lines of a local CSV file. Every LF
// ends a line; a line loses every CR and the white space at both ends, and only the lines with
// something left are handed on, each with its number in the file (the first line is 1).

#include <functional>
#include <string>
#include <string_view>

class CLineCollector {
public:
    // The line is valid only during the call.
    using LineSink = std::function<void(std::u16string_view line, int number)>;

    explicit CLineCollector(LineSink sink) : m_sink(std::move(sink)) {}

    // The next piece of the text; its last line may go on in the next piece.
    void Take(std::u16string_view text);
    // The text has ended: what follows its last LF is a line as well.
    void Finish();

private:
    void appendLine(std::u16string_view raw);

    LineSink m_sink;
    std::u16string m_partial;  // the start of a line that an earlier piece ended in
    std::u16string m_joined;   // a line whose inner CRs are gone
    int m_number = 1;          // of the line being cut
};
