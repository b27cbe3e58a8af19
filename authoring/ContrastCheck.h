#pragma once
// Colour contrast of the page's texts against WCAG 2.2 AA: 4.5:1 for text, 3:1 for large text
// (24px, or 18.66px bold).

#include "authoring/PageStyle.h"

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

// The contrast ratio of two colours (0x00BBGGRR), 1 to 21, unrounded.
double ContrastRatio(std::uint32_t first, std::uint32_t second);

// What the style's own colours give: the text on both row colours, the badge text on the
// default badge colour. One message a problem.
std::vector<std::string> StyleContrastProblems(const PageStyle& style);

// The badge text on an event's own colour, when the colour is one the badge takes and the
// contrast falls short; title names the event.
std::optional<std::string> BadgeContrastProblem(const PageStyle& style, const std::string& color,
                                                const std::string& title);
