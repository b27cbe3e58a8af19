#pragma once
// The object's stylesheet: every rule scoped to the element "#$ID$", styling the rows that the
// client script builds and stacking their two columns below the breakpoint width.

#include "platform/base/CString.h"

class CBrindleExtension;

CString GenerateStylesheet(const CBrindleExtension& settings);

// The pixel size ("13", "9.3", ...) written for a font size in points.
const char16_t* FontSizeToPixels(int points);
