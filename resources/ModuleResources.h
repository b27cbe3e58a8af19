#pragma once
// The module's resources (toolbar bitmap, dialog templates, icons), registered under the module's
// handle at start-up.

#include "platform/system/Resources.h"

#include <span>

std::span<const ResourceEntry> DocketResources();
