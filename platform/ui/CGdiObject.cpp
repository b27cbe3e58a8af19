/*
 * Links wrappers and GDI handles in both directions: the wrapper holds the handle in m_hObject,
 * and a non-stock handle points back through owner. FromHandle follows that link first and
 * otherwise caches a wrapper in the handle, so repeated calls return the same object.
 */
#include "platform/ui/CGdiObject.h"

#include "platform/ui/CBitmap.h"
#include "platform/ui/CBrush.h"
#include "platform/ui/CFont.h"
#include "platform/ui/CPalette.h"
#include "platform/ui/CPen.h"
#include "platform/ui/Gdi.h"
#include "platform/ui/GdiState.h"

CGdiObject::~CGdiObject()
{
    DeleteObject();
}

CGdiObject* CGdiObject::FromHandle(HGDIOBJ handle)
{
    if (!Gdi::IsLive(handle))
        return nullptr;
    if (handle->owner)
        return handle->owner;
    if (!handle->tempWrapper) {
        std::unique_ptr<CGdiObject> wrapper;
        // The class must match the kind, because callers such as CFont::FromHandle downcast the
        // result with static_cast.
        switch (handle->kind) {
        case GdiKind::Pen: wrapper = std::make_unique<CPen>(); break;
        case GdiKind::Brush: wrapper = std::make_unique<CBrush>(); break;
        case GdiKind::Font: wrapper = std::make_unique<CFont>(); break;
        case GdiKind::Bitmap: wrapper = std::make_unique<CBitmap>(); break;
        case GdiKind::Palette: wrapper = std::make_unique<CPalette>(); break;
        }
        // Set directly and not through Attach, so owner stays null and another wrapper can still
        // claim the handle.
        wrapper->m_hObject = handle;
        handle->tempWrapper = std::move(wrapper);
    }
    return handle->tempWrapper.get();
}

bool CGdiObject::Attach(HGDIOBJ handle)
{
    if (m_hObject || !Gdi::IsLive(handle) || (handle->owner && handle->owner != this))
        return false;
    m_hObject = handle;
    // Stock objects are shared: no wrapper may claim them.
    if (!handle->stock)
        handle->owner = this;
    return true;
}

bool CGdiObject::AttachNew(HGDIOBJ handle)
{
    if (!handle)
        return false;
    if (Attach(handle))
        return true;
    ::DeleteObject(handle);
    return false;
}

HGDIOBJ CGdiObject::Detach()
{
    HGDIOBJ handle = m_hObject;
    m_hObject = nullptr;
    if (Gdi::IsLive(handle) && handle->owner == this)
        handle->owner = nullptr;
    return handle;
}

bool CGdiObject::DeleteObject()
{
    if (!m_hObject)
        return false;
    // Detach clears both links before the handle is deleted, so a second call finds nothing and
    // returns false.
    return ::DeleteObject(Detach()) != FALSE;
}

bool CGdiObject::CreateStockObject(int index)
{
    HGDIOBJ stock = ::GetStockObject(index);
    if (!stock)
        return false;
    // The stock handle is fetched first, so a failed lookup keeps the held object; Attach then
    // needs m_hObject empty.
    DeleteObject();
    return Attach(stock);
}

int CGdiObject::GetObject(int size, void* buffer) const
{
    return ::GetObject(m_hObject, size, buffer);
}
