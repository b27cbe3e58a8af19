#pragma once
// Icons from the resource chain. An icon resource (RT_GROUP_ICON) holds an icon file with images
// of several sizes; loading picks the image for the size asked for.

#include "platform/base/Types.h"
#include "platform/system/WinDef.h"

struct HICON__;
using HICON = HICON__*;

inline constexpr UINT IMAGE_BITMAP = 0;
inline constexpr UINT IMAGE_ICON = 1;
inline constexpr UINT LR_DEFAULTCOLOR = 0x0000;
inline constexpr UINT LR_DEFAULTSIZE = 0x0040;
inline constexpr UINT LR_SHARED = 0x8000;

// A numeric resource id in the place of a name.
inline LPCWSTR MAKEINTRESOURCE(UINT id) { return reinterpret_cast<LPCWSTR>(static_cast<std::uintptr_t>(id & 0xFFFF)); }

// Loads icon `name` (MAKEINTRESOURCE) of module at cx × cy pixels (0: the largest image); null
// when there is no such resource or it holds no readable image. Release with DestroyIcon.
HICON LoadImageIcon(HINSTANCE module, LPCWSTR name, int cx, int cy, UINT flags = LR_DEFAULTCOLOR);
BOOL DestroyIcon(HICON icon);
// Size of the icon's image in pixels.
BOOL GetIconSize(HICON icon, SIZE* size);
