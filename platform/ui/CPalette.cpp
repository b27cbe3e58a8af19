/*
 * Wraps palette creation and lookups, passing the held handle on to the drawing layer.
 */
#include "platform/ui/CPalette.h"

bool CPalette::CreatePalette(const LOGPALETTE* palette)
{
    return AttachNew(::CreatePalette(palette));
}

int CPalette::GetEntryCount() const
{
    // Stays 0 when the query fails, so a palette without a handle counts no entries.
    WORD count = 0;
    return GetObject(sizeof count, &count) ? count : 0;
}

UINT CPalette::GetPaletteEntries(UINT start, UINT count, PALETTEENTRY* entries) const
{
    return ::GetPaletteEntries(m_hObject, start, count, entries);
}

UINT CPalette::GetNearestPaletteIndex(COLORREF color) const
{
    return ::GetNearestPaletteIndex(m_hObject, color);
}
