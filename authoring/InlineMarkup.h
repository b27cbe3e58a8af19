#pragma once
// The author's inline formatting in titles and descriptions as the text a reader sees on the page:
// the tags the page keeps (b, strong, i, em, u, small, br, span, a) are taken out, character
// references become their characters, and everything the page shows as typed (other tags, a lone
// '<' or '&', a reference it does not know) stays as typed.

#include <string>
#include <string_view>

// A <br> becomes a line break. linked: the value is a linked title, where the page shows an <a>
// tag as text.
std::string MarkupAsText(std::string_view value, bool linked);
