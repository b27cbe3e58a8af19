#pragma once
// The resource chain. A module registers its resources (bitmaps, dialog templates, icons) as data
// under its instance handle; lookups walk the registered extension modules, newest first.

#include "platform/base/Types.h"
#include "platform/system/WinDef.h"

#include <cstddef>
#include <span>

// Resource types, as the classic numbering has them.
inline constexpr UINT RT_BITMAP = 2;
inline constexpr UINT RT_ICON = 3;
inline constexpr UINT RT_DIALOG = 5;
inline constexpr UINT RT_GROUP_ICON = 14;

struct ResourceEntry {
    UINT type = 0;
    UINT id = 0;
    const void* data = nullptr;  // bytes for bitmaps and icons (BMP/PNG file), a template for dialogs
    std::size_t size = 0;
};

// Makes entries findable under module; the entries must outlive the registration.
void AfxRegisterResources(HINSTANCE module, std::span<const ResourceEntry> entries);
void AfxUnregisterResources(HINSTANCE module);

// The entry of exactly this module, or null.
const ResourceEntry* AfxFindResource(HINSTANCE module, UINT id, UINT type);

// The first module in the chain of registered extension modules that holds the resource, or null.
HINSTANCE AfxFindResourceHandle(UINT id, UINT type);
