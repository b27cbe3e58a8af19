/*
 * Turns a value with inline markup into the plain text a reader sees. MarkupAsText walks the value
 * once from left to right: at a '<' it asks readTag for a whole tag, at a '&' it asks
 * readReference for a character, and where either declines it copies a single byte and goes on. A
 * stack of open tag names decides whether a closing tag is dropped or shown. The helpers keep no
 * state and report positions in the same text, so the caller alone moves the reading position.
 */
#include "authoring/InlineMarkup.h"

#include <algorithm>
#include <array>
#include <cstdint>
#include <optional>
#include <vector>

namespace {

// The tags the page rebuilds; every other tag is shown as typed.
constexpr std::array<std::string_view, 9> kFormatNames = {"b", "strong", "i", "em", "u", "small", "br", "span", "a"};

// Names are compared exactly, case included, so "amp" and "AMP" need an entry each and "dagger"
// and "Dagger" can differ.
struct NamedReference {
    std::string_view name;
    char32_t code;
};

// The references an author writes in practice: the markup characters, the typographic ones and
// the accented letters. A name the browser knows but this table does not stays as typed.
constexpr NamedReference kNamed[] = {
    {"amp", U'&'},       {"AMP", U'&'},       {"lt", U'<'},        {"LT", U'<'},        {"gt", U'>'},
    {"GT", U'>'},        {"quot", U'"'},      {"QUOT", U'"'},      {"apos", U'\''},     {"ndash", 0x2013},
    {"mdash", 0x2014},   {"lsquo", 0x2018},   {"rsquo", 0x2019},   {"sbquo", 0x201A},   {"ldquo", 0x201C},
    {"rdquo", 0x201D},   {"bdquo", 0x201E},   {"dagger", 0x2020},  {"Dagger", 0x2021},  {"bull", 0x2022},
    {"hellip", 0x2026},  {"permil", 0x2030},  {"lsaquo", 0x2039},  {"rsaquo", 0x203A},  {"euro", 0x20AC},
    {"trade", 0x2122},   {"larr", 0x2190},    {"rarr", 0x2192},    {"ensp", 0x2002},    {"emsp", 0x2003},
    {"thinsp", 0x2009},  {"OElig", 0x152},    {"oelig", 0x153},    {"Scaron", 0x160},   {"scaron", 0x161},
    {"Yuml", 0x178},
};

// The names of U+00A0 to U+00FF, in order.
constexpr std::array<std::string_view, 96> kLatin1Names = {
    "nbsp",   "iexcl",  "cent",   "pound",  "curren", "yen",    "brvbar", "sect",   "uml",    "copy",   "ordf",
    "laquo",  "not",    "shy",    "reg",    "macr",   "deg",    "plusmn", "sup2",   "sup3",   "acute",  "micro",
    "para",   "middot", "cedil",  "sup1",   "ordm",   "raquo",  "frac14", "frac12", "frac34", "iquest", "Agrave",
    "Aacute", "Acirc",  "Atilde", "Auml",   "Aring",  "AElig",  "Ccedil", "Egrave", "Eacute", "Ecirc",  "Euml",
    "Igrave", "Iacute", "Icirc",  "Iuml",   "ETH",    "Ntilde", "Ograve", "Oacute", "Ocirc",  "Otilde", "Ouml",
    "times",  "Oslash", "Ugrave", "Uacute", "Ucirc",  "Uuml",   "Yacute", "THORN",  "szlig",  "agrave", "aacute",
    "acirc",  "atilde", "auml",   "aring",  "aelig",  "ccedil", "egrave", "eacute", "ecirc",  "euml",   "igrave",
    "iacute", "icirc",  "iuml",   "eth",    "ntilde", "ograve", "oacute", "ocirc",  "otilde", "ouml",   "divide",
    "oslash", "ugrave", "uacute", "ucirc",  "uuml",   "yacute", "thorn",  "yuml",
};

// What a browser makes of &#128; to &#159;: the characters of Windows-1252 at those places.
constexpr std::array<char32_t, 32> kC1References = {
    0x20AC, 0x81,   0x201A, 0x192,  0x201E, 0x2026, 0x2020, 0x2021, 0x2C6,  0x2030, 0x160,
    0x2039, 0x152,  0x8D,   0x17D,  0x8F,   0x90,   0x2018, 0x2019, 0x201C, 0x201D, 0x2022,
    0x2013, 0x2014, 0x2DC,  0x2122, 0x161,  0x203A, 0x153,  0x9D,   0x17E,  0x178,
};

// Compares with ASCII characters only and ignores the locale, so no byte of a multi-byte UTF-8
// character counts as a space, a letter or a digit here or in the tests below.
bool isSpace(char c)
{
    return c == ' ' || c == '\t' || c == '\n' || c == '\r' || c == '\f' || c == '\v';
}

bool isLetter(char c)
{
    return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z');
}

bool isDigit(char c)
{
    return c >= '0' && c <= '9';
}

bool isHexDigit(char c)
{
    return isDigit(c) || (c >= 'a' && c <= 'f') || (c >= 'A' && c <= 'F');
}

// Leaves out '/' and '=' so that a name stops before the closing slash or its value. Digits and
// the bytes of non-ASCII characters are allowed, even in first place.
bool isAttributeNameChar(char c)
{
    return !isSpace(c) && c != '"' && c != '\'' && c != '<' && c != '>' && c != '/' && c != '=';
}

// Expects a code point up to 0x10FFFF that is no surrogate; readReference replaces others with
// 0xFFFD before they get here. U+00E9 takes the second branch: 0xC0 | 3 and 0x80 | 0x29 give the
// bytes C3 A9.
void appendUtf8(std::string& out, char32_t code)
{
    if (code < 0x80) {
        out += static_cast<char>(code);
    } else if (code < 0x800) {
        out += static_cast<char>(0xC0 | (code >> 6));
        out += static_cast<char>(0x80 | (code & 0x3F));
    } else if (code < 0x10000) {
        out += static_cast<char>(0xE0 | (code >> 12));
        out += static_cast<char>(0x80 | ((code >> 6) & 0x3F));
        out += static_cast<char>(0x80 | (code & 0x3F));
    } else {
        out += static_cast<char>(0xF0 | (code >> 18));
        out += static_cast<char>(0x80 | ((code >> 12) & 0x3F));
        out += static_cast<char>(0x80 | ((code >> 6) & 0x3F));
        out += static_cast<char>(0x80 | (code & 0x3F));
    }
}

struct Tag {
    std::size_t end = 0;  // just past the '>'
    bool closing = false;
    // Matters for closing tags only: MarkupAsText shows "</b x>" as typed and lets it close
    // nothing.
    bool hasAttributes = false;
    std::string name;  // lower case
};

// The tag at text[at] == '<', read by the page's own rule: a name, attributes with or without a
// quoted or bare value, an optional '/', then '>'.
std::optional<Tag> readTag(std::string_view text, std::size_t at)
{
    Tag tag;
    std::size_t p = at + 1;
    if (p < text.size() && text[p] == '/') {
        tag.closing = true;
        ++p;
    }
    // A letter must follow at once, so "< b>" and "a <3" are no tags and their '<' stays in the
    // text.
    if (p >= text.size() || !isLetter(text[p]))
        return std::nullopt;
    const std::size_t nameStart = p;
    while (p < text.size() && (isLetter(text[p]) || isDigit(text[p])))
        ++p;
    tag.name = text.substr(nameStart, p - nameStart);
    std::transform(tag.name.begin(), tag.name.end(), tag.name.begin(), [](unsigned char c) { return std::tolower(c); });

    const auto skipSpaces = [&text](std::size_t from) {
        while (from < text.size() && isSpace(text[from]))
            ++from;
        return from;
    };
    for (;;) {
        const std::size_t name = skipSpaces(p);
        // name == p means that no space came before, which ends the attributes: <a
        // href="x"title="y"> is refused because title touches the closing quote.
        if (name == p || name >= text.size() || !isAttributeNameChar(text[name]))
            break;
        std::size_t afterName = name;
        while (afterName < text.size() && isAttributeNameChar(text[afterName]))
            ++afterName;
        tag.hasAttributes = true;
        // The name alone is a complete attribute, so p moves past it first and past a value only
        // once that value is accepted. With <b x=> p stays before the '=', the loop ends there and
        // the tag is refused below.
        p = afterName;
        const std::size_t equals = skipSpaces(afterName);
        if (equals >= text.size() || text[equals] != '=')
            continue;
        const std::size_t value = skipSpaces(equals + 1);
        if (value >= text.size())
            continue;
        if (text[value] == '"' || text[value] == '\'') {
            // The search also stops at '<' and '>', so a quoted value holding either is not
            // accepted, and an unclosed quote cannot swallow the text up to some later quote.
            const std::size_t close = text.find_first_of(text[value] == '"' ? "\"<>" : "'<>", value + 1);
            if (close != std::string_view::npos && text[close] == text[value])
                p = close + 1;
            continue;
        }
        // A bare value may contain '/', so in <a href=x/> the slash belongs to the value and not
        // to the end of the tag.
        std::size_t bare = value;
        while (bare < text.size() && !isSpace(text[bare]) && std::string_view("\"'=<>`").find(text[bare]) == std::string_view::npos)
            ++bare;
        if (bare > value)
            p = bare;
    }
    p = skipSpaces(p);
    if (p < text.size() && text[p] == '/')
        ++p;
    // Whatever the loop could not read is still at p, so this one test refuses every malformed or
    // unfinished tag.
    if (p >= text.size() || text[p] != '>')
        return std::nullopt;
    tag.end = p + 1;
    return tag;
}

// The character reference at text[at] == '&': its end and the character, or nullopt when the
// text there is no reference the page decodes.
std::optional<std::pair<std::size_t, char32_t>> readReference(std::string_view text, std::size_t at)
{
    std::size_t p = at + 1;
    if (p < text.size() && text[p] == '#') {
        ++p;
        const bool hex = p < text.size() && (text[p] == 'x' || text[p] == 'X');
        if (hex)
            ++p;
        const std::size_t first = p;
        std::uint64_t value = 0;
        while (p < text.size() && (hex ? isHexDigit(text[p]) : isDigit(text[p]))) {
            const char c = text[p];
            // Setting bit 0x20 makes a letter lower case: 'F' becomes 'f', and 'f' - 'a' + 10 is
            // 15.
            const int digit = isDigit(c) ? c - '0' : (c | 0x20) - 'a' + 10;
            // Held at 0x110000, one past the last code point, so a long run of digits cannot
            // overflow. Once there the value stays there, and it ends as 0xFFFD below.
            value = std::min<std::uint64_t>(value * (hex ? 16 : 10) + digit, 0x110000);
            ++p;
        }
        // At least one digit and the semicolon are required: "&#;" and "&#65" stay as typed.
        if (p == first || p >= text.size() || text[p] != ';')
            return std::nullopt;
        char32_t code = static_cast<char32_t>(value);
        if (code == 0 || code > 0x10FFFF || (code >= 0xD800 && code <= 0xDFFF))
            code = 0xFFFD;
        else if (code >= 0x80 && code <= 0x9F)
            code = kC1References[code - 0x80];
        return std::pair{p + 1, code};
    }
    if (p >= text.size() || !isLetter(text[p]))
        return std::nullopt;
    const std::size_t first = p;
    while (p < text.size() && (isLetter(text[p]) || isDigit(text[p])))
        ++p;
    // The semicolon is required for names too, so "&copy=1" in an address is left alone.
    if (p >= text.size() || text[p] != ';')
        return std::nullopt;
    const std::string_view name = text.substr(first, p - first);
    for (const NamedReference& named : kNamed) {
        if (named.name == name)
            return std::pair{p + 1, named.code};
    }
    // The position in the table is the code: "copy" is at index 9, which gives 0xA9. An entry
    // added, removed or moved would shift the characters of those after it.
    for (std::size_t i = 0; i < kLatin1Names.size(); ++i) {
        if (kLatin1Names[i] == name)
            return std::pair{p + 1, static_cast<char32_t>(0xA0 + i)};
    }
    return std::nullopt;
}

}  // namespace

// Unclosed tags are simply dropped. A closing tag is dropped only if its name is still open;
// otherwise it is shown. "<b><i>x</b>y</i>" gives "xy</i>", because </b> closes the inner <i> as
// well and nothing is left for </i> to close.
std::string MarkupAsText(std::string_view value, bool linked)
{
    if (value.find_first_of("<&") == std::string_view::npos)
        return std::string(value);
    std::string text;
    text.reserve(value.size());
    // Names of the kept tags still open, innermost last. br is never put here, so "</br>" finds no
    // partner and is shown as typed.
    std::vector<std::string> open;
    for (std::size_t at = 0; at < value.size();) {
        if (value[at] == '&') {
            if (const auto reference = readReference(value, at)) {
                // The decoded character goes straight to the output and is not read again:
                // "&lt;b&gt;" becomes the text "<b>", not a tag, and "&amp;lt;" becomes "&lt;".
                appendUtf8(text, reference->second);
                at = reference->first;
                continue;
            }
        } else if (value[at] == '<') {
            if (const auto tag = readTag(value, at)) {
                const bool kept = std::find(kFormatNames.begin(), kFormatNames.end(), tag->name) != kFormatNames.end() &&
                                  !(linked && tag->name == "a");
                // Searched from the innermost tag outwards, so that with nested tags of one name
                // the nearest is closed.
                const auto opened = std::find(open.rbegin(), open.rend(), tag->name);
                // The tag is copied whole, with its original case and spacing, and references
                // inside it are not decoded.
                if (!kept || (tag->closing && (opened == open.rend() || tag->hasAttributes))) {
                    // The page shows this tag as the text it is.
                    text.append(value.substr(at, tag->end - at));
                } else if (tag->closing) {
                    // base() of a reverse iterator points one past its element, so std::prev
                    // returns to the matched tag. It is erased together with everything opened
                    // after it.
                    open.erase(std::prev(opened.base()), open.end());
                } else if (tag->name == "br") {
                    text += '\n';
                } else {
                    open.push_back(tag->name);
                }
                at = tag->end;
                continue;
            }
        }
        // Also reached when readTag or readReference declined: only the '<' or '&' itself is
        // copied, and what follows is examined afresh, so in "<<b>" the second '<' still starts a
        // tag.
        text += value[at++];
    }
    return text;
}
