#pragma once
// CPen: a pen for outlines and lines.

#include "platform/ui/CGdiObject.h"
#include "platform/ui/Gdi.h"

class CPen : public CGdiObject {
public:
    CPen() = default;
    // A failed creation leaves the pen empty.
    CPen(int style, int width, COLORREF color) { CreatePen(style, width, color); }

    static CPen* FromHandle(HPEN handle) { return static_cast<CPen*>(CGdiObject::FromHandle(handle)); }
    bool CreatePen(int style, int width, COLORREF color);
    int GetLogPen(LOGPEN* pen) const { return GetObject(sizeof(LOGPEN), pen); }
    operator HPEN() const { return m_hObject; }
};
