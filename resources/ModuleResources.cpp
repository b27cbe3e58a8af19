#include "resources/ModuleResources.h"

// The toolbar bitmap and the dialog templates join this table as they are made.
std::span<const ResourceEntry> DocketResources() { return {}; }
