#pragma once
// CBitmap: a device-dependent bitmap that can be selected into a memory device context.

#include "platform/ui/CGdiObject.h"
#include "platform/ui/CSize.h"
#include "platform/ui/Gdi.h"

class CDC;

class CBitmap : public CGdiObject {
public:
    static CBitmap* FromHandle(HBITMAP handle) { return static_cast<CBitmap*>(CGdiObject::FromHandle(handle)); }
    bool CreateCompatibleBitmap(CDC* dc, int width, int height);
    // Loads the bitmap resource from the first module in the resource chain that holds it.
    bool LoadBitmap(UINT id);
    int GetBitmap(BITMAP* info) const { return GetObject(sizeof(BITMAP), info); }
    CSize GetBitmapDimension() const;
    operator HBITMAP() const { return m_hObject; }
};
