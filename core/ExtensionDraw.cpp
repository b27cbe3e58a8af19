// The design-time placeholder on the host's canvas, and the toolbar bitmap.

#include "core/BrindleExtension.h"

#include "platform/system/Resources.h"
#include "platform/ui/CDC.h"
#include "platform/ui/CFont.h"
#include "platform/ui/Gdi.h"
#include "resources/ModuleResources.h"

void CBrindleExtension::Draw(HDC hDC, RECT* pRect)
{
    CDC* dc = CDC::FromHandle(hDC);
    if (!dc || !pRect)
        return;
    CRect rect(*pRect);

    // The frame only: the canvas shows through the inside.
    dc->Draw3dRect(&rect, m_crBorder, m_crBorder);

    // The stock font is only read for its description; the text is drawn with a private copy,
    // which can be deleted at the end.
    LOGFONT logFont;
    ::GetObject(::GetStockObject(DEFAULT_GUI_FONT), sizeof(LOGFONT), &logFont);
    CFont font;
    font.CreateFontIndirect(&logFont);
    CFont* previousFont = dc->SelectObject(&font);

    const COLORREF previousColor = dc->SetTextColor(m_crText);
    const int previousMode = dc->SetBkMode(TRANSPARENT);

    dc->DrawText(u"Docket", -1, &rect, DT_CENTER | DT_VCENTER | DT_SINGLELINE | DT_END_ELLIPSIS);

    dc->SetTextColor(previousColor);
    dc->SetBkMode(previousMode);
    // The old font goes back first, because GDI cannot delete a font that is still selected into a
    // device context.
    dc->SelectObject(previousFont);
    font.DeleteObject();
}

extern "C" HBITMAP GetToolbarBitmap()
{
    // The bitmap is looked for along the resource chain, and null is returned when no module has
    // it.
    HINSTANCE module = AfxFindResourceHandle(IDB_TOOLBAR, RT_BITMAP);
    if (!module)
        return nullptr;
    return ::LoadBitmap(module, IDB_TOOLBAR);
}
