#pragma once
// CFont: a font made from a LOGFONT description.

#include "platform/ui/CGdiObject.h"
#include "platform/ui/Gdi.h"

class CDC;

class CFont : public CGdiObject {
public:
    static CFont* FromHandle(HFONT handle) { return static_cast<CFont*>(CGdiObject::FromHandle(handle)); }
    bool CreateFontIndirect(const LOGFONTW* font);
    // Size in tenths of a point, converted with the resolution of dc (the screen when null).
    bool CreatePointFont(int pointSize, LPCWSTR faceName, CDC* dc = nullptr);
    int GetLogFont(LOGFONTW* font) const { return GetObject(sizeof(LOGFONTW), font); }
    operator HFONT() const { return m_hObject; }
};
