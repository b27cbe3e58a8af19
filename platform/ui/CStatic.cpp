/*
 * Creates static text windows through CWnd::CreateEx, with WS_CHILD always added.
 */
#include "platform/ui/CStatic.h"

#include "platform/ui/ControlClasses.h"

BOOL CStatic::Create(LPCWSTR text, DWORD style, const RECT& rect, CWnd* parent, UINT id)
{
    return CreateEx(0, kStaticClass, text, style | WS_CHILD, rect, parent, id);
}
