#pragma once
// CGdiObject: owns one GDI object handle and deletes it when destroyed. FromHandle gives a
// wrapper for a handle that nobody wrapped (a stock object, the previous selection of a device
// context); such a wrapper belongs to the handle and never deletes it.

#include "platform/base/CObject.h"
#include "platform/system/WinDef.h"

class CGdiObject : public CObject {
public:
    CGdiObject() = default;
    CGdiObject(const CGdiObject&) = delete;
    CGdiObject& operator=(const CGdiObject&) = delete;
    ~CGdiObject() override;

    // Null for a null or dead handle.
    static CGdiObject* FromHandle(HGDIOBJ handle);

    HGDIOBJ GetSafeHandle() const { return m_hObject; }
    operator HGDIOBJ() const { return m_hObject; }

    // Takes ownership of a handle; false when this already holds one or the handle is dead.
    bool Attach(HGDIOBJ handle);
    HGDIOBJ Detach();
    bool DeleteObject();
    // Replaces the held object with the stock object.
    bool CreateStockObject(int index);

    int GetObject(int size, void* buffer) const;

    HGDIOBJ m_hObject = nullptr;

protected:
    // Attach for a handle that was just created: on failure the handle is deleted again.
    bool AttachNew(HGDIOBJ handle);
};
