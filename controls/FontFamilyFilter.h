#pragma once
// Which enumerated fonts the font family list offers: TrueType faces only, no symbol fonts and
// none of the vertical-writing variants whose names begin with '@'.

#include "platform/base/Types.h"
#include "platform/ui/Gdi.h"

bool IsListedFontFamily(const LOGFONTW& font, DWORD fontType);
