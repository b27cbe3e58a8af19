#pragma once
// Text that brindle writes to a terminal. Values come from files and servers that the author does
// not control; a control character among them (ESC, BEL, ...) would reach the terminal as a
// command of its own, so every one is written as an escape.

#include <optional>
#include <string>
#include <string_view>

// Whether the character is a control character: C0, DEL or C1 (U+0080 to U+009F).
constexpr bool IsControlCharacter(char32_t c)
{
    return c < 0x20 || (c >= 0x7F && c <= 0x9F);
}

// Whether byte c is a C0 control character or DEL.
inline bool IsControlByte(unsigned char c)
{
    return c < 0x20 || c == 0x7F;
}

// Whether text[i] begins a C1 control character in UTF-8 (U+0080 to U+009F: 0xC2 and a byte of
// 0x80 to 0x9F).
inline bool IsC1ControlAt(std::string_view text, std::size_t i)
{
    return static_cast<unsigned char>(text[i]) == 0xC2 && i + 1 < text.size() &&
           static_cast<unsigned char>(text[i + 1]) >= 0x80 && static_cast<unsigned char>(text[i + 1]) <= 0x9F;
}

// The text with each C0 control character, DEL and C1 control character as \xHH (a C1 one as
// its UTF-8 bytes' value after the lead byte), for messages.
std::string PrintableText(std::string_view text);

// Whether value needs QuotedValue to be shown on a line of its own and be taken back the same:
// it holds a control character, or it begins as a quoted value does.
bool NeedsQuoting(std::string_view value);
// Whether a value without control characters still needs quoting: it begins as a quoted value
// does, and would be taken back as one.
bool LooksQuoted(std::string_view value);
// value as a shell's ANSI-C quote, $'...': a control character as \n, \r, \t or \xHH (the bytes
// of a C1 one each), and '\' and the quote itself escaped. What show prints for such a value.
std::string QuotedValue(std::string_view value);
// The text of a value that QuotedValue wrote (starting with $' and ending with '), or nothing
// for a value of any other form, which is taken as it stands.
std::optional<std::string> UnquotedValue(std::string_view value);
