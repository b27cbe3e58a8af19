#pragma once
// The colour words of CSS: the named colours with their values, and whether a text is a colour
// that a browser accepts as a background colour.

#include <optional>
#include <string>
#include <string_view>

// "#RRGGBB" (upper case, red first) for a CSS colour name, compared without regard to case.
std::optional<std::string> CssNamedColorHex(std::string_view name);

// The CSS name of an "#RRGGBB" colour, when one names exactly that colour.
std::optional<std::string> CssColorName(std::string_view hex);

// True for what a browser takes as a colour in "background-color:": a hexadecimal colour of
// 3, 4, 6 or 8 digits, a named colour, "transparent", "currentcolor", or an rgb()/rgba()/hsl()/
// hsla() function of numbers.
bool IsCssColor(std::string_view text);
