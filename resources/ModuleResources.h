#pragma once
// The module's resources (toolbar bitmap, dialog templates, icons), registered under the module's
// handle at start-up.

#include "platform/system/Resources.h"

#include <span>

// The toolbar bitmap's resource id: a 16 × 16 BMP with 24 bits per pixel.
inline constexpr UINT IDB_TOOLBAR = 32728;
// The page chooser's icons (RT_GROUP_ICON, each with 16, 24 and 32 pixel images).
inline constexpr UINT IDI_SITE_ROOT = 31155;
inline constexpr UINT IDI_PAGE = 31154;
inline constexpr UINT IDI_FOLDER = 131;

std::span<const ResourceEntry> DocketResources();
