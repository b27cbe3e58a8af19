#pragma once
// The colour value that stands for "no colour of its own": only a picker's default box produces it.

#include "platform/system/WinDef.h"

inline constexpr COLORREF kDefaultColorMarker = 0xFF000000;
