#pragma once
// CPalette: a logical palette, selected and realised into a device context to draw with
// palette-relative colours.

#include "platform/ui/CGdiObject.h"
#include "platform/ui/Gdi.h"

class CPalette : public CGdiObject {
public:
    static CPalette* FromHandle(HPALETTE handle) { return static_cast<CPalette*>(CGdiObject::FromHandle(handle)); }
    bool CreatePalette(const LOGPALETTE* palette);
    int GetEntryCount() const;
    UINT GetPaletteEntries(UINT start, UINT count, PALETTEENTRY* entries) const;
    UINT GetNearestPaletteIndex(COLORREF color) const;
    operator HPALETTE() const { return m_hObject; }
};
