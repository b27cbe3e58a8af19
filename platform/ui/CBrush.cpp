/*
 * Creates brushes through the global functions and stores the new handle with AttachNew, whose
 * result tells the caller whether it worked.
 */
#include "platform/ui/CBrush.h"

#include "platform/ui/SystemMetrics.h"

bool CBrush::CreateSolidBrush(COLORREF color)
{
    return AttachNew(::CreateSolidBrush(color));
}

bool CBrush::CreateBrushIndirect(const LOGBRUSH* brush)
{
    return AttachNew(::CreateBrushIndirect(brush));
}

bool CBrush::CreateSysColorBrush(int index)
{
    // Both ends of the range are valid; an index outside it fails before a brush is made.
    if (index < COLOR_SCROLLBAR || index > COLOR_MENUBAR)
        return false;
    return AttachNew(::CreateSolidBrush(GetSysColor(index)));
}
