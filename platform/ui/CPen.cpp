/*
 * Creates a pen through the drawing layer and hands the new handle to AttachNew.
 */
#include "platform/ui/CPen.h"

bool CPen::CreatePen(int style, int width, COLORREF color)
{
    return AttachNew(::CreatePen(style, width, color));
}
