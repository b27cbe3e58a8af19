#pragma once
// CUtf8Stream: page text converted to UTF-8 on its way out, handed on in pieces of about a
// megabyte, so that a page of hundreds of megabytes is never held whole a second time. The
// element id takes the place of every "$ID$", as the host replaces the placeholder.

#include <functional>
#include <string>
#include <string_view>

class CUtf8Stream {
public:
    using Sink = std::function<void(std::string_view piece)>;

    explicit CUtf8Stream(Sink sink);
    CUtf8Stream(const CUtf8Stream&) = delete;
    CUtf8Stream& operator=(const CUtf8Stream&) = delete;

    // Bytes that are UTF-8 already.
    void Append(std::string_view utf8);
    // UTF-16 text, a lone surrogate written as U+FFFD, with id in place of every "$ID$".
    void AppendWithElementId(std::u16string_view text, std::u16string_view id);
    // Hands on what is still held.
    void Flush();

private:
    void appendText(std::u16string_view text);

    Sink m_sink;
    std::string m_piece;
};

// The whole text in UTF-8 with id in place of every "$ID$", for the page's smaller texts.
std::string WithElementId(std::u16string_view text, std::u16string_view id);
