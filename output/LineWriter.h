#pragma once
// LineWriter: builds generated page text line by line. A line is made of pieces that follow each
// other directly, and every line ends with CR LF.

#include "platform/base/CString.h"

#include <initializer_list>
#include <utility>

class LineWriter {
public:
    void line(std::initializer_list<CString> pieces)
    {
        for (const CString& piece : pieces)
            m_text += piece;
        m_text += u"\r\n";
    }
    void line(const char16_t* text)
    {
        m_text += text;
        m_text += u"\r\n";
    }
    void lines(std::initializer_list<const char16_t*> texts)
    {
        for (const char16_t* text : texts)
            line(text);
    }
    // Appends text that already ends with its own line end.
    void append(const CString& text) { m_text += text; }
    void reserve(int length) { m_text.Preallocate(length); }

    CString take() { return std::move(m_text); }

private:
    CString m_text;
};
