#pragma once
// The object's stylesheet: every rule scoped to the element "#$ID$", styling the rows that the
// client script builds and stacking their two columns below the breakpoint width.

#include "output/FontSizes.h"
#include "platform/base/CString.h"

class CBrindleExtension;

CString GenerateStylesheet(const CBrindleExtension& settings);

// The value of the font-family declaration: one family as one quoted CSS string; a text that holds
// commas as a font stack, each family quoted and escaped, generic families ("serif",
// "sans-serif", "monospace", "system-ui", ...) bare.
CString FontFamilyValue(const CString& family);
