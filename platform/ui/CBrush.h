/*
 * A typed layer over CGdiObject: the Create methods fill the object, and the conversions pass the
 * same handle in and out as an HBRUSH.
 */
#pragma once
// CBrush: a brush for fills.

#include "platform/ui/CGdiObject.h"
#include "platform/ui/Gdi.h"

class CBrush : public CGdiObject {
public:
    CBrush() = default;
    // A constructor has no result, so a caller that must know whether creation worked uses the
    // default constructor and then CreateSolidBrush.
    explicit CBrush(COLORREF color) { CreateSolidBrush(color); }

    static CBrush* FromHandle(HBRUSH handle) { return static_cast<CBrush*>(CGdiObject::FromHandle(handle)); }
    bool CreateSolidBrush(COLORREF color);
    bool CreateBrushIndirect(const LOGBRUSH* brush);
    bool CreateSysColorBrush(int index);
    int GetLogBrush(LOGBRUSH* brush) const { return GetObject(sizeof(LOGBRUSH), brush); }
    operator HBRUSH() const { return m_hObject; }
};
