/*
 * Turns a point size into pixel text by a linear search of a constant table for the first row that
 * covers it.
 */
#include "output/FontSizes.h"

#include <array>

namespace {

struct FontSizeStep {
    // Inclusive upper bound; the row starts just above the previous row's bound.
    int upTo;
    // Points to a string literal, so callers may keep the result and must not free it.
    const char16_t* pixels;
};

// Point sizes to the pixel sizes that the designer shows; sizes beyond the table fall back to 12.
constexpr std::array<FontSizeStep, 35> kFontSizes = {{
    {6, u"8"},     {7, u"9.3"},   {8, u"11"},    {9, u"12"},    {10, u"13"},   {11, u"15"},
    {12, u"16"},   {13, u"17"},   {14, u"19"},   {15, u"20"},   {16, u"21"},   {18, u"24"},
    {20, u"27"},   {22, u"29"},   {24, u"32"},   {26, u"35"},   {28, u"37"},   {32, u"43"},
    {36, u"48"},   {40, u"53"},   {48, u"64"},   {56, u"75"},   {64, u"85"},   {72, u"96"},
    {80, u"107"},  {88, u"117"},  {96, u"128"},  {104, u"139"}, {112, u"149"}, {120, u"160"},
    {128, u"171"}, {136, u"181"}, {144, u"192"}, {152, u"203"}, {160, u"213"},
}};
constexpr const char16_t* kFontSizeBeyondTable = u"12";

}  // namespace

const char16_t* FontSizeToPixels(int points)
{
    // The first match wins, so rows must stay in ascending order: 17 passes 16 and takes the row
    // of 18, "24". Zero and negative sizes take the first row, "8".
    for (const FontSizeStep& step : kFontSizes) {
        if (points <= step.upTo)
            return step.pixels;
    }
    // Reached only above 160 points.
    return kFontSizeBeyondTable;
}
