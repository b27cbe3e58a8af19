/*
 * Writes text as quoted JSON strings in one pass over its UTF-8 bytes. Both public functions share
 * that pass and differ only in whether '<', '>' and '&' are escaped.
 */
#include "host/JsonText.h"

#include "host/TerminalText.h"
#include "platform/base/CString.h"

#include <cstdio>

namespace {

void appendEscape(std::string& out, unsigned int unit)
{
    // An escape is six characters and a terminating null, which fits for units up to FFFF.
    char escape[8];
    std::snprintf(escape, sizeof escape, "\\u%04x", unit);
    out += escape;
}

void appendJson(std::string& out, std::string_view raw, bool forScriptBlock)
{
    const std::string text = CString::FromUtf8(std::string(raw)).ToUtf8();
    const auto at = [&](std::size_t i) { return static_cast<unsigned char>(text[i]); };
    out += '"';
    for (std::size_t i = 0; i < text.size(); ++i) {
        const unsigned char c = at(i);
        if (IsC1ControlAt(text, i)) {
            appendEscape(out, at(++i));
            continue;
        }
        // U+2028 and U+2029 are the bytes E2 80 A8 and E2 80 A9.
        if (c == 0xE2 && i + 2 < text.size() && at(i + 1) == 0x80 && (at(i + 2) == 0xA8 || at(i + 2) == 0xA9)) {
            appendEscape(out, at(i + 2) == 0xA8 ? 0x2028 : 0x2029);
            i += 2;
            continue;
        }
        switch (c) {
        case '"': out += "\\\""; break;
        case '\\': out += "\\\\"; break;
        case '\n': out += "\\n"; break;
        case '\r': out += "\\r"; break;
        case '\t': out += "\\t"; break;
        case '<':
        case '>':
        case '&':
            if (forScriptBlock)
                appendEscape(out, c);
            else
                out += static_cast<char>(c);
            break;
        default:
            if (IsControlByte(c))
                appendEscape(out, c);
            else
                out += static_cast<char>(c);
        }
    }
    out += '"';
}

}  // namespace

void AppendJsonString(std::string& out, std::string_view text)
{
    appendJson(out, text, false);
}

std::string JsonScriptString(std::string_view text)
{
    std::string out;
    appendJson(out, text, true);
    return out;
}
