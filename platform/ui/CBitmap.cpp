/*
 * Each creating method gets a raw handle from the global function of the same name and returns
 * what AttachNew makes of it, while the free LoadBitmap finds a resource in one module and decodes
 * its bytes.
 */
#include "platform/ui/CBitmap.h"

#include "platform/system/Resources.h"
#include "platform/ui/CDC.h"

bool CBitmap::CreateCompatibleBitmap(CDC* dc, int width, int height)
{
    return AttachNew(::CreateCompatibleBitmap(dc ? dc->GetSafeHdc() : nullptr, width, height));
}

bool CBitmap::LoadBitmap(UINT id)
{
    HINSTANCE module = AfxFindResourceHandle(id, RT_BITMAP);
    if (!module)
        return false;
    return AttachNew(::LoadBitmap(module, id));
}

CSize CBitmap::GetBitmapDimension() const
{
    BITMAP info;
    if (!GetBitmap(&info))
        return {};
    return {info.bmWidth, info.bmHeight};
}

HBITMAP LoadBitmap(HINSTANCE module, UINT id)
{
    const ResourceEntry* entry = AfxFindResource(module, id, RT_BITMAP);
    // An entry without data counts as not found, so the decoder gets real bytes or isn't called.
    if (!entry || !entry->data)
        return nullptr;
    return CreateBitmapFromBmp(entry->data, entry->size);
}
