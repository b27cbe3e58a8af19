#pragma once
// The host's page around the objects' stylesheets, script blocks and containers: the document's
// language and title, one main landmark with a heading that holds the lists, the link to the
// calendar feed, the structured data of the events, and the frame's own print stylesheet.

#include <string>

struct PageFrameOptions {
    std::string title;      // the title and the heading, as text
    std::string lang = "en";  // a language tag
    std::string feed;       // the calendar file beside the page, empty for none
};

class CPageFrame {
public:
    explicit CPageFrame(PageFrameOptions options) : m_options(std::move(options)) {}

    // From the doctype to the frame's own stylesheet; the objects' styles and script blocks follow.
    std::string Head() const;
    // The structured data's script block closes the head; then the body, up to the lists.
    std::string BodyOpen(const std::string& structuredData) const;
    std::string BodyClose() const;

private:
    PageFrameOptions m_options;
};

// Text for an HTML element or a double-quoted attribute.
std::string EscapeHtmlText(const std::string& text);

// Whether text is a language tag of the form the lang attribute takes ("en", "de-CH",
// "zh-Hant-TW"): subtags of letters and digits joined by '-', the first of 2 to 8 letters.
bool IsLanguageTag(const std::string& text);
