#pragma once
// The object's property sheet: the General and Style pages over the host's window. The pages
// edit copies of the settings; only OK copies them back.

#include "platform/system/WinDef.h"

class CBrindleExtension;

// Runs the sheet modally over parent. On OK the edited settings replace the object's and the
// font size is recorded for the current breakpoint; on any other result nothing changes.
void RunPropertySheet(CBrindleExtension& settings, HWND parent);
