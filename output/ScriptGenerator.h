#pragma once
// The script block for the page head: the events declaration (inline, or loaded by PHP on the
// server for the online sources) and the rendering loop.

#include "platform/base/CString.h"

class CBrindleExtension;

CString GenerateHeaderHtml(const CBrindleExtension& settings);
