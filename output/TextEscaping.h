#pragma once
// Escaping of setting and event values for the languages of the generated page. Each function
// keeps the value exactly as given once the target language has read its literal; it only makes
// sure that the value cannot end its literal (or the surrounding block) early.

#include "platform/base/CString.h"

#include <array>
#include <cstddef>
#include <string_view>

// Body of a single-quoted JavaScript string inside an HTML script block: backslash, both quotes,
// CR, LF, U+2028 and U+2029 become escapes, and every '<' becomes \x3C so that a value can neither
// close the script block ("</script") nor start a comment or a PHP tag in it. Every '$' becomes
// \x24, so the host's replacement of the element-id placeholder never reaches into a value.
CString EscapeJavaScriptString(const CString& value);
// The same, appended to out.
void AppendEscapedJavaScriptString(std::u16string_view value, CString& out);
// The characters that those two replace; a value without any of them stays as it is.
constexpr std::size_t kJavaScriptSpecialCount = 9;
extern const std::array<char16_t, kJavaScriptSpecialCount> kJavaScriptSpecials;

// Body of a single-quoted PHP string: backslash and apostrophe are escaped. After every '$' the
// literal is closed and a new one concatenated ("$'.'"), so the text never holds the host's
// element-id placeholder; a value with a '$' is therefore an expression, not a bare literal.
CString EscapePhpSingleQuoted(const CString& value);

// Body of a double-quoted PHP string: backslash, double quote and '$' are escaped, so PHP neither
// interpolates a variable nor reads an escape sequence out of the value.
CString EscapePhpDoubleQuoted(const CString& value);

// Body of a quoted CSS string (single or double quotes) in a style block: backslash and both
// quotes are escaped, line breaks become \A-style escapes (a raw one would end the string and drop
// the declaration), and '<' and '$' become \3C and \24, so a value can neither close the style
// block, open a PHP tag in a page served through PHP, nor hold the element-id placeholder.
CString EscapeCssString(const CString& value);

// A MySQL identifier for use between back-quotes: every back-quote is doubled.
CString EscapeMySqlIdentifier(const CString& name);
