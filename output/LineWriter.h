#pragma once
// LineWriter: builds generated page text line by line. A line is made of pieces (texts) that
// follow each other directly, and every line ends with CR LF.

#include "platform/base/CString.h"

#include <string_view>
#include <utility>

class LineWriter {
public:
    template <typename... Pieces>
    void line(const Pieces&... pieces)
    {
        (put(pieces), ...);
        m_text += u"\r\n";
    }

    // Appends text that already ends with its own line end.
    void append(const CString& text) { m_text += text; }
    // The text so far, for writers that produce a piece in place.
    CString& text() { return m_text; }

    CString take() { return std::move(m_text); }

private:
    void put(const CString& piece) { m_text += piece; }
    void put(const char16_t* piece) { m_text += piece; }
    void put(std::u16string_view piece) { m_text += piece; }

    CString m_text;
};
