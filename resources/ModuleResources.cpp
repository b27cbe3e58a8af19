#include "resources/ModuleResources.h"

#include "resources/EmbeddedData.h"

#include <array>

namespace {

// The dialog templates and icons join this table as they are made.
const std::array kResources = {
    ResourceEntry{RT_BITMAP, IDB_TOOLBAR, kToolbarBitmap, kToolbarBitmapSize},
};

}  // namespace

std::span<const ResourceEntry> DocketResources() { return kResources; }
