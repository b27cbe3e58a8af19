#pragma once
// The module's resources (toolbar bitmap, dialog templates, icons), registered under the module's
// handle at start-up.

#include "platform/system/Resources.h"

#include <span>

// The toolbar bitmap's resource id: a 16 × 16 BMP with 24 bits per pixel.
inline constexpr UINT IDB_TOOLBAR = 32728;

std::span<const ResourceEntry> DocketResources();
