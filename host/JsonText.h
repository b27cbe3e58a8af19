#pragma once
// JSON strings as brindle writes them, for check's findings and for the page's structured data:
// always valid UTF-8 (bytes that are not become U+FFFD, one a byte, as the framework's text makes
// them), with every control character escaped (C0, DEL and the C1 controls, which a terminal may
// act on) and U+2028 and U+2029 too, which end a line in a script.

#include <string>
#include <string_view>

// Appends text as a JSON string with its quotes.
void AppendJsonString(std::string& out, std::string_view text);

// The same, and safe inside an HTML script block: '<', '>' and '&' are written as \u003c, \u003e
// and \u0026, so no value can close the block or open a comment in it.
std::string JsonScriptString(std::string_view text);
