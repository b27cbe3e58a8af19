/*
 * Keeps a table from module handle to that module's span of resource entries, which registration
 * fills and a lookup scans in order, returning a pointer into the module's own array.
 */
#include "platform/system/Resources.h"

#include "platform/system/ExtensionModule.h"

#include <map>

namespace {

std::map<HINSTANCE, std::span<const ResourceEntry>>& registry()
{
    static std::map<HINSTANCE, std::span<const ResourceEntry>> modules;
    return modules;
}

}  // namespace

void AfxRegisterResources(HINSTANCE module, std::span<const ResourceEntry> entries)
{
    // Registering a module again replaces its earlier span.
    registry()[module] = entries;
}

void AfxUnregisterResources(HINSTANCE module) { registry().erase(module); }

const ResourceEntry* AfxFindResource(HINSTANCE module, UINT id, UINT type)
{
    const auto found = registry().find(module);
    if (found == registry().end())
        return nullptr;
    for (const ResourceEntry& entry : found->second) {
        if (entry.id == id && entry.type == type)
            return &entry;
    }
    return nullptr;
}
