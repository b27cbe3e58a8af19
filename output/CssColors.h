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

// True for a colour that the page puts on the badge: "#rgb" or "#rrggbb" in hexadecimal digits,
// a CSS colour name, "transparent" or "currentcolor". Other CSS forms (rgb(), four or eight hex
// digits) are not let into the page's style attribute.
bool IsCssColor(std::string_view text);
