/*
 * Builds the page around the lists as three pieces to be joined in order. Head leaves the head
 * element open so that styles and scripts can follow it, BodyOpen closes it and opens the main
 * element, and BodyClose ends what is still open. Title, language and feed are escaped where they
 * are inserted.
 */
#include "host/PageFrame.h"

#include <algorithm>
#include <cctype>

namespace {

// The heading and the feed's link in the visitor's own interface font; each list sets its own.
// On paper the badges keep their colours and the icons (background images, which browsers leave
// out when printing) show; a row is never cut by a page break. The link to the feed means nothing
// on paper.
constexpr const char* kFrameStyle =
    "<style>\r\n"
    "body\r\n"
    "{\r\n"
    "   font-family: system-ui, sans-serif;\r\n"
    "}\r\n"
    ".brindle-feed\r\n"
    "{\r\n"
    "   margin: 0 0 1rem;\r\n"
    "}\r\n"
    "@media print\r\n"
    "{\r\n"
    "main *\r\n"
    "{\r\n"
    "   -webkit-print-color-adjust: exact;\r\n"
    "   print-color-adjust: exact;\r\n"
    "}\r\n"
    "main .row\r\n"
    "{\r\n"
    "   break-inside: avoid;\r\n"
    "   page-break-inside: avoid;\r\n"
    "}\r\n"
    ".brindle-feed\r\n"
    "{\r\n"
    "   display: none;\r\n"
    "}\r\n"
    "}\r\n"
    "</style>\r\n";

}  // namespace

// Takes plain text, not markup: an "&amp;" already in it comes out as "&amp;amp;". Bytes of
// multi-byte UTF-8 characters match no case and pass through unchanged.
std::string EscapeHtmlText(const std::string& text)
{
    std::string out;
    out.reserve(text.size());
    for (const char c : text) {
        switch (c) {
        case '&': out += "&amp;"; break;
        case '<': out += "&lt;"; break;
        case '>': out += "&gt;"; break;
        case '"': out += "&quot;"; break;
        default: out += c;
        }
    }
    return out;
}

bool IsLanguageTag(const std::string& text)
{
    std::size_t start = 0;
    bool first = true;
    while (true) {
        // Without a further '-', find returns npos and min turns it into the end of the text.
        // Empty text and a trailing '-', as in "de-", therefore give a subtag of length 0 and are
        // refused.
        const std::size_t end = std::min(text.find('-', start), text.size());
        const std::size_t length = end - start;
        if (length == 0 || length > 8 || (first && length < 2))
            return false;
        for (std::size_t i = start; i < end; ++i) {
            const unsigned char c = static_cast<unsigned char>(text[i]);
            // Digits are allowed after the first subtag only, so "es-419" passes and "419" does
            // not. The cast above is needed because these functions are undefined for negative
            // char values.
            if (first ? !std::isalpha(c) : !std::isalnum(c))
                return false;
        }
        if (end == text.size())
            return true;
        start = end + 1;
        first = false;
    }
}

std::string CPageFrame::Head() const
{
    const std::string title = EscapeHtmlText(m_options.title);
    std::string head = "<!DOCTYPE html>\r\n<html lang=\"" + EscapeHtmlText(m_options.lang) +
                       "\">\r\n<head>\r\n<meta charset=\"utf-8\">\r\n"
                       "<meta name=\"viewport\" content=\"width=device-width, initial-scale=1\">\r\n"
                       "<title>" + title + "</title>\r\n";
    if (!m_options.feed.empty())
        head += "<link rel=\"alternate\" type=\"text/calendar\" title=\"" + title + "\" href=\"" +
                EscapeHtmlText(m_options.feed) + "\">\r\n";
    head += kFrameStyle;
    return head;
}

std::string CPageFrame::BodyOpen(const std::string& structuredData) const
{
    // The structured data goes in unescaped, so it must be finished head markup or empty.
    std::string body = structuredData + "</head>\r\n<body>\r\n<main>\r\n<h1>" + EscapeHtmlText(m_options.title) +
                       "</h1>\r\n";
    if (!m_options.feed.empty())
        body += "<p class=\"brindle-feed\"><a href=\"" + EscapeHtmlText(m_options.feed) +
                "\" type=\"text/calendar\">Subscribe</a></p>\r\n";
    return body;
}

std::string CPageFrame::BodyClose() const
{
    return "</main>\r\n</body>\r\n</html>\r\n";
}
