#pragma once
// The object's stylesheet: every rule scoped to the element "#$ID$".

#include "platform/base/CString.h"

class CBrindleExtension;

CString GenerateStylesheet(const CBrindleExtension& settings);
