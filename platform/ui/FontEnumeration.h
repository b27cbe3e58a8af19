#pragma once
// Enumerating the installed fonts, as the font list of a device context. The font type tells
// TrueType fonts from raster and other outline fonts.

#include "platform/base/Types.h"
#include "platform/system/WinDef.h"
#include "platform/ui/Gdi.h"

inline constexpr DWORD RASTER_FONTTYPE = 0x0001;
inline constexpr DWORD DEVICE_FONTTYPE = 0x0002;
inline constexpr DWORD TRUETYPE_FONTTYPE = 0x0004;

// Text-metric pitch-and-family bits.
inline constexpr BYTE TMPF_FIXED_PITCH = 0x01;  // set for variable-pitch fonts, as the name does not say
inline constexpr BYTE TMPF_VECTOR = 0x02;
inline constexpr BYTE TMPF_TRUETYPE = 0x04;

// Called once per font; returning 0 stops the enumeration.
using FONTENUMPROCW = int (*)(const LOGFONTW* font, const TEXTMETRICW* metrics, DWORD fontType, LPARAM data);

// With a null face: one font for each installed typeface (its upright regular style where there is
// one), by name. With a face name: every style of that typeface. Returns the last value the
// callback returned, or 1 when it was never called.
int EnumFontsW(HDC dc, LPCWSTR face, FONTENUMPROCW proc, LPARAM data);
