/*
 * Creates fonts from a LOGFONTW description and leaves ownership of the new handle to AttachNew.
 */
#include "platform/ui/CFont.h"

#include "platform/ui/CDC.h"
#include "platform/ui/SystemMetrics.h"

#include <algorithm>

bool CFont::CreateFontIndirect(const LOGFONTW* font)
{
    return AttachNew(::CreateFontIndirect(font));
}

bool CFont::CreatePointFont(int pointSize, LPCWSTR faceName, CDC* dc)
{
    LOGFONTW log;
    log.lfCharSet = DEFAULT_CHARSET;
    log.lfWeight = FW_NORMAL;
    const int dpi = dc ? dc->GetDeviceCaps(LOGPIXELSY) : AfxGetScreenDpi();
    // 720 is tenths of a point per inch: 90 at 96 dpi gives -12.
    log.lfHeight = -MulDiv(pointSize, dpi, 720);
    if (faceName) SetFaceName(log, faceName);
    return CreateFontIndirect(&log);
}
