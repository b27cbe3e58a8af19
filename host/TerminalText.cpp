/*
 * Makes control characters visible as escapes, in two forms. PrintableText is for reading only and
 * cannot be reversed, since it leaves backslashes as they are. QuotedValue and UnquotedValue are a
 * pair that gives back the same bytes, and NeedsQuoting tells when a value has to take that form.
 * Other UTF-8 bytes pass through unchanged.
 */
#include "host/TerminalText.h"

#include <cstdio>

namespace {

// Two digits each time, so ESC (27) becomes \x1B.
void appendHex(std::string& out, unsigned char c)
{
    char escape[8];
    std::snprintf(escape, sizeof escape, "\\x%02X", c);
    out += escape;
}

int hexDigit(char c)
{
    if (c >= '0' && c <= '9')
        return c - '0';
    if (c >= 'a' && c <= 'f')
        return c - 'a' + 10;
    if (c >= 'A' && c <= 'F')
        return c - 'A' + 10;
    return -1;
}

}  // namespace

// A C1 character takes two bytes but gives one escape: U+0085, stored as C2 85, is shown as \x85.
// The index skips the second byte, which would otherwise be copied raw.
std::string PrintableText(std::string_view text)
{
    std::string shown;
    shown.reserve(text.size());
    for (std::size_t i = 0; i < text.size(); ++i) {
        const auto c = static_cast<unsigned char>(text[i]);
        if (IsControlByte(c))
            appendHex(shown, c);
        else if (IsC1ControlAt(text, i))
            appendHex(shown, static_cast<unsigned char>(text[++i]));
        else
            shown += static_cast<char>(c);
    }
    return shown;
}

bool LooksQuoted(std::string_view value)
{
    return value.substr(0, 2) == "$'";
}

// A backslash or quote alone needs no quoting: a\b is printed as it stands, and UnquotedValue
// leaves it alone because it does not begin with $'.
bool NeedsQuoting(std::string_view value)
{
    if (LooksQuoted(value))
        return true;
    for (std::size_t i = 0; i < value.size(); ++i) {
        if (IsControlByte(static_cast<unsigned char>(value[i])) || IsC1ControlAt(value, i))
            return true;
    }
    return false;
}

std::string QuotedValue(std::string_view value)
{
    std::string out = "$'";
    for (std::size_t i = 0; i < value.size(); ++i) {
        const auto c = static_cast<unsigned char>(value[i]);
        switch (c) {
        case '\\': out += "\\\\"; break;
        case '\'': out += "\\'"; break;
        case '\n': out += "\\n"; break;
        case '\r': out += "\\r"; break;
        case '\t': out += "\\t"; break;
        default:
            if (IsControlByte(c)) {
                appendHex(out, c);
            } else if (IsC1ControlAt(value, i)) {
                // Both bytes are written, unlike in PrintableText, so that U+0085 as \xC2\x85 is
                // read back whole.
                appendHex(out, c);
                appendHex(out, static_cast<unsigned char>(value[++i]));
            } else {
                out += static_cast<char>(c);
            }
        }
    }
    return out + "'";
}

std::optional<std::string> UnquotedValue(std::string_view value)
{
    // The minimum of three keeps the quote in a bare $' from counting as both the opening and the
    // closing one.
    if (value.size() < 3 || value.substr(0, 2) != "$'" || value.back() != '\'')
        return std::nullopt;
    const std::string_view inner = value.substr(2, value.size() - 3);
    std::string out;
    for (std::size_t i = 0; i < inner.size(); ++i) {
        // A backslash at the very end has nothing to escape and is kept.
        if (inner[i] != '\\' || i + 1 == inner.size()) {
            out += inner[i];
            continue;
        }
        const char next = inner[++i];
        switch (next) {
        case '\\': out += '\\'; break;
        case '\'': out += '\''; break;
        case 'n': out += '\n'; break;
        case 'r': out += '\r'; break;
        case 't': out += '\t'; break;
        case 'x':
            // Exactly two digits are read, so \x012 is byte 1 followed by the character 2. With
            // fewer than two hex digits the backslash and the x are kept as text.
            if (i + 2 < inner.size() && hexDigit(inner[i + 1]) >= 0 && hexDigit(inner[i + 2]) >= 0) {
                out += static_cast<char>(hexDigit(inner[i + 1]) * 16 + hexDigit(inner[i + 2]));
                i += 2;
                break;
            }
            [[fallthrough]];
        default:
            // An escape that QuotedValue never writes stands for itself.
            out += '\\';
            out += next;
        }
    }
    return out;
}
